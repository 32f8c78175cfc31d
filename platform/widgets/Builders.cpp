/*
 * Turns design records into live widgets by two routes. Labels, shapes and picture panels are
 * constructed, moved to their place in twips and then given just the properties the design sets;
 * library controls come from ControlHost and receive only a position here. Qt's own widgets go
 * through place(), which converts to pixels once and keeps no twips. Widgets constructed here
 * become Qt children of the parent passed in, which then deletes them.
 */
#include "Builders.h"

#include "ControlRuntime.h"
#include "StandardControls.h"
#include "Twips.h"

#include <QLabel>
#include <QPushButton>

namespace platform {

namespace {

// Tells unset from zero: an alignment holding 0 still reaches setAlignment(0), while an empty
// optional makes no call. The setter runs before this returns, so the lambdas can capture the raw
// control pointer.
template <typename T, typename Set> void setIf(const std::optional<T>& value, Set set) {
    if (value) set(*value);
}

void moveTo(TwipsPlaced& control, const QRectF& twips) {
    control.Move(twips.x(), twips.y(), twips.width(), twips.height());
}

} // namespace

Label* makeLabel(QWidget* parent, const LabelDesign& design) {
    auto* l = new Label(parent);
    if (!design.name.isEmpty()) l->setObjectName(design.name);
    moveTo(*l, design.place);
    l->setCaption(design.caption);
    setIf(design.fontName, [l](const QString& v) { l->setFontName(v); });
    setIf(design.fontSize, [l](double v) { l->setFontSize(v); });
    setIf(design.alignment, [l](int v) { l->setAlignment(v); });
    setIf(design.wordWrap, [l](bool v) { l->setWordWrap(v); });
    setIf(design.backStyle, [l](int v) { l->setBackStyle(v); });
    setIf(design.foreColor, [l](OleColor v) { l->setForeColor(v); });
    return l;
}

Shape* makeShape(QWidget* parent, const ShapeDesign& design) {
    auto* s = new Shape(parent);
    moveTo(*s, design.place);
    setIf(design.kind, [s](int v) { s->setShapeKind(v); });
    setIf(design.borderWidth, [s](qint16 v) { s->setBorderWidth(v); });
    setIf(design.borderStyle, [s](int v) { s->setBorderStyle(v); });
    setIf(design.borderColor, [s](OleColor v) { s->setBorderColor(v); });
    setIf(design.fillStyle, [s](int v) { s->setFillStyle(v); });
    setIf(design.fillColor, [s](OleColor v) { s->setFillColor(v); });
    return s;
}

PictureBox* makePicture(QWidget* parent, const PictureDesign& design) {
    auto* p = new PictureBox(parent);
    if (!design.name.isEmpty()) p->setObjectName(design.name);
    moveTo(*p, design.place);
    setIf(design.borderStyle, [p](int v) { p->setBorderStyle(v); });
    setIf(design.focus, [p](Qt::FocusPolicy v) { p->setFocusPolicy(v); });
    setIf(design.backColor, [p](OleColor v) { p->setBackColor(v); });
    return p;
}

Control* makeLibraryControl(QWidget* parent, const QString& classId, const QPointF& topLeft,
                            const PropertyBag& stored) {
    // Passing the stored bag makes CreateControl call ReadProperties instead of InitProperties. It
    // swallows a ControlError from that read, so the control returned may hold just the values
    // taken before the failing one.
    Control* c = ControlHost::instance().CreateControl(classId, parent, &stored);
    if (!c) return nullptr;
    // Comes after the stored properties have been read, so the design's position has the last word
    // over theirs.
    c->setLeft(topLeft.x());
    c->setTop(topLeft.y());
    return c;
}

void setUpDialog(QWidget& dialog, const QString& caption, double widthTwips, double heightTwips) {
    dialog.setWindowTitle(caption);
    dialog.setFixedSize(pixels(widthTwips), pixels(heightTwips));
    // Child widgets without a font of their own inherit this one, which makePlainLabel relies on
    // when it gets no family.
    dialog.setFont(designFont(QStringLiteral("Arial"), 8.25, dialog));
}

void place(QWidget& widget, const QRectF& twips, QPoint origin) {
    widget.setGeometry(pixelRect(twips).translated(-origin));
}

QPushButton* makeButton(QWidget* parent, const QString& name, const QString& caption, const QRectF& twips,
                        QPoint origin) {
    auto* button = new QPushButton(caption, parent);
    if (!name.isEmpty()) button->setObjectName(name);
    place(*button, twips, origin);
    return button;
}

QLabel* makePlainLabel(QWidget* parent, const QString& name, const QRectF& twips, const QString& family,
                       double points, QPoint origin) {
    auto* label = new QLabel(parent);
    if (!name.isEmpty()) label->setObjectName(name);
    // By default QLabel guesses the format and would render text that looks like HTML as markup.
    label->setTextFormat(Qt::PlainText);
    if (!family.isEmpty()) label->setFont(designFont(family, points, *label));
    place(*label, twips, origin);
    return label;
}

void setSingleBorder(QLabel& label) {
    // QFrame draws this line inside the label's own rectangle, so the geometry set by place()
    // stays the same.
    label.setFrameStyle(QFrame::Box | QFrame::Plain);
    label.setLineWidth(1);
}

} // namespace platform
