/*
 * Implements the basic controls: a label, a drawn shape, a picture panel and a text field that
 * only reports keys. For the painted ones, setters store a value and request a repaint, and
 * paintEvent draws everything afresh from the stored values. Most setters skip the repaint when
 * nothing changed. The text field leaves painting to QLineEdit and passes its key events through
 * the shared key translation.
 */
#include "StandardControls.h"

#include "Keys.h"
#include "Twips.h"
#include "platform/core/Numeric.h"

#include <QFocusEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// Stores a new value; false when it equals the old one, so that nothing needs repainting.
template <typename T, typename U> bool changeTo(T& member, const U& value) {
    // The value is converted before comparing, so the test is against what would really be stored.
    if (member == T(value)) return false;
    member = T(value);
    return true;
}

} // namespace

QFont designFont(const QString& family, double points, const QPaintDevice& device, bool bold) {
    QFont f(family);
    // Fractional sizes stay exact when scaled.
    const int dpi = device.logicalDpiY() > 0 ? device.logicalDpiY() : 96;
    // Qt multiplies the point size by the device's resolution again, so dividing by it here keeps
    // the pixel size constant. 8.25 points are 11 pixels: at 96 dpi that sets 8.25, at 192 dpi
    // 4.125, and both draw 11 pixels high.
    f.setPointSizeF(pointsToPixels(points) * 72.0 / dpi);
    f.setBold(bold);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

// ---------------------------------------------------------------------------------------------
// Label

Label::Label(QWidget* parent) : Control(parent) {
    setFocusPolicy(Qt::NoFocus);
}

void Label::setCaption(const QString& text) {
    if (changeTo(m_caption, text)) update();
}

void Label::setFontSize(double points) {
    // A font has a size of at least one point; the layout writes scaled sizes as they come.
    m_fontSize = std::max(1.0, points);
    update();
}

void Label::setFontName(const QString& name) {
    if (changeTo(m_fontName, name)) update();
}

void Label::setFontBold(bool bold) {
    if (changeTo(m_bold, bold)) update();
}

void Label::setAlignment(int alignment) {
    if (changeTo(m_alignment, alignment)) update();
}

void Label::setWordWrap(bool wrap) {
    if (changeTo(m_wordWrap, wrap)) update();
}

void Label::setForeColor(qint32 color) {
    if (changeTo(m_foreColor, color)) update();
}

void Label::setBackColor(qint32 color) {
    if (changeTo(m_backColor, color)) update();
}

void Label::setBackStyle(int style) {
    if (changeTo(m_backStyle, style)) update();
}

QFont Label::displayFont() const {
    return designFont(m_fontName, m_fontSize, *this, m_bold);
}

QSizeF Label::captionExtent() const {
    // Measured on this label, as paintEvent draws, so that the resolution the font is sized for is
    // the one it is measured at.
    const QFontMetricsF metrics(displayFont(), this);
    // Word wrap is not considered. An empty caption has no width but still the height of one line.
    return {twips(metrics.horizontalAdvance(m_caption)), twips(metrics.height())};
}

void Label::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // When the style is not Opaque nothing is filled, and what the container painted stays visible
    // behind the text.
    if (m_backStyle == Opaque) p.fillRect(rect(), toQColor(m_backColor));
    p.setFont(displayFont());
    p.setPen(toQColor(m_foreColor));
    int flags = Qt::AlignTop;
    // The setter stores any number, so values other than Center and RightJustify fall back to
    // left.
    flags |= m_alignment == Center         ? Qt::AlignHCenter
             : m_alignment == RightJustify ? Qt::AlignRight
                                           : Qt::AlignLeft;
    if (m_wordWrap) flags |= Qt::TextWordWrap;
    p.drawText(rect(), flags, m_caption);
}

void Label::mouseReleaseEvent(QMouseEvent* event) {
    // Qt sends the release to the widget that was pressed, even when the pointer has left it. The
    // bounds test lets the user cancel a click by dragging away.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit Click();
    // Let the container see the click too (a label is part of what lies beneath it).
    event->ignore();
}

// ---------------------------------------------------------------------------------------------
// Shape

Shape::Shape(QWidget* parent) : Control(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

void Shape::setShapeKind(int kind) {
    if (changeTo(m_kind, kind)) update();
}

void Shape::setBorderWidth(qint16 pixels) {
    // The minimum is applied before comparing, so 0 and negative widths become 1. Only the border
    // style can remove the border.
    if (changeTo(m_borderWidth, std::max<qint16>(1, pixels))) update();
}

void Shape::setBorderWidthValue(const QVariant& pixels) {
    // The conversion comes first, so a value it rejects leaves the old width in place. 2.5 rounds
    // to 2, and 0.4 rounds to 0, which the setter then raises to 1.
    setBorderWidth(toInt16(pixels));
}

void Shape::setBorderColor(qint32 color) {
    if (changeTo(m_borderColor, color)) update();
}

void Shape::setBorderStyle(int style) {
    if (changeTo(m_borderStyle, style)) update();
}

void Shape::setFillColor(qint32 color) {
    if (changeTo(m_fillColor, color)) update();
}

void Shape::setFillStyle(int style) {
    if (changeTo(m_fillStyle, style)) update();
}

void Shape::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QRectF bounds = rect();
    // These kinds use the largest centred square: in 100 by 60 pixels the side is 60 and the left
    // edge lies at 50 - 30 = 20.
    if (m_kind == Square || m_kind == Circle || m_kind == RoundedSquare) {
        const double side = std::min(bounds.width(), bounds.height());
        bounds = QRectF(bounds.center().x() - side / 2, bounds.center().y() - side / 2, side, side);
    }
    const bool border = m_borderStyle != BorderTransparent;
    // The border lies inside the bounds: the pen is centred on a path inset by half its width.
    const double pen =
        border ? std::min<double>(m_borderWidth, std::min(bounds.width(), bounds.height()) / 2) : 0;
    // The pen was limited to half the shorter side, as a very thick one would give the path a
    // negative width. With a 10-pixel side, a border of 8 becomes 5 and the path is inset by 2.5,
    // so the two edges meet in the middle and cover the fill.
    const QRectF path = bounds.adjusted(pen / 2, pen / 2, -pen / 2, -pen / 2);
    // A missing border needs NoPen, because Qt draws a pen of width 0 as a one-pixel line.
    p.setPen(border ? QPen(toQColor(m_borderColor), pen) : QPen(Qt::NoPen));
    p.setBrush(m_fillStyle == FillSolid ? QBrush(toQColor(m_fillColor)) : QBrush(Qt::NoBrush));
    switch (m_kind) {
    case Oval:
    case Circle:
        p.drawEllipse(path);
        break;
    case RoundedRectangle:
    case RoundedSquare: {
        // The radius comes from the bounds, not the inset path, so a thicker border does not
        // change it: a shorter side of 60 gives 10.
        const double radius = std::min(bounds.width(), bounds.height()) / 6.0;
        p.drawRoundedRect(path, radius, radius);
        break;
    }
    // Takes rectangles, squares (already cut down above) and any unknown kind.
    default:
        p.drawRect(path);
        break;
    }
}

// ---------------------------------------------------------------------------------------------
// PictureBox

PictureBox::PictureBox(QWidget* parent) : Control(parent) {
    // Qt then skips erasing the background, so paintEvent has to fill the whole area before
    // drawing the picture.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::ClickFocus);
}

void PictureBox::setBackColor(qint32 color) {
    if (changeTo(m_backColor, color)) update();
}

void PictureBox::setBorderStyle(int style) {
    if (changeTo(m_borderStyle, style)) update();
}

void PictureBox::setPicture(const QImage& picture) {
    // Stored without a comparison, since comparing images can mean going through their pixels. A
    // null image removes the picture.
    m_picture = picture;
    update();
}

void PictureBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), toQColor(m_backColor));
    if (!m_picture.isNull()) p.drawImage(QPointF(0, 0), m_picture);
    if (m_borderStyle != 0) {
        p.setPen(palette().color(QPalette::Shadow));
        // A one-pixel outline extends one pixel past the rectangle's size, so without the
        // adjustment the right and bottom edges would be cut off. It is drawn last to stay above
        // the picture.
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

void PictureBox::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit Click();
    // Unlike a label, the panel keeps the event, so its container does not see the click.
    event->accept();
}

// ---------------------------------------------------------------------------------------------
// TextBox

TextBox::TextBox(QWidget* parent) : QLineEdit(parent), TwipsPlaced(this) {}

void TextBox::keyPressEvent(QKeyEvent* event) {
    // QLineEdit's own handler is deliberately not called, as it would edit the text.
    deliverKeyPress(event, [this](qint16 ascii) { emit KeyPress(ascii); });
}

void TextBox::keyReleaseEvent(QKeyEvent* event) {
    // A handler may write to shift, but it is a local copy that is dropped after the call.
    deliverKeyRelease(event, [this](qint16 code, qint16& shift) { emit KeyUp(code, shift); });
}

void TextBox::focusOutEvent(QFocusEvent* event) {
    // QLineEdit finishes its own focus handling before listeners are told.
    QLineEdit::focusOutEvent(event);
    emit LostFocus();
}

} // namespace platform
