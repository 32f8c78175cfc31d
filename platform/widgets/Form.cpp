/*
 * Turns Qt's window events into the Form_ hooks that subclasses override, and converts between
 * Qt's client pixels and outer sizes in twips. The event handlers let QWidget act first, then call
 * the hook. Added controls are held by weak pointers, so one may be destroyed before the window.
 * Termination runs once, guarded by a flag.
 */
#include "Form.h"

#include "Keys.h"
#include "Twips.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPainter>

#include <cmath>

namespace platform {

Form::Form(QWidget* parent) : QWidget(parent, Qt::Window) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
}

Form::~Form() {
    terminate();
}

// Virtual calls from ~Form no longer reach a subclass, so an override of Form_Terminate runs only
// if the subclass's own destructor calls this first. The flag then makes the call from ~Form do
// nothing.
void Form::terminate() {
    if (m_terminated) return;
    m_terminated = true;
    Form_Terminate();
}

namespace {

// Qt reads "[*]" in a window title as the place of its modified marker and shows a doubled one as
// a single "[*]".
constexpr QLatin1StringView ModifiedMarker("[*]");
constexpr QLatin1StringView EscapedMarker("[*][*]");

} // namespace

QString Form::Caption() const {
    return windowTitle().replace(EscapedMarker, ModifiedMarker);
}

void Form::setCaption(const QString& caption) {
    // "a[*]b" is stored as "a[*][*]b", and Caption() turns it back.
    setWindowTitle(QString(caption).replace(ModifiedMarker, EscapedMarker));
}

void Form::setBackColor(qint32 color) {
    m_backColor = color;
    update();
}

double Form::OuterWidth() const {
    return twips(width()) + FrameLeft + FrameRight;
}
double Form::OuterHeight() const {
    return twips(height()) + FrameTop + FrameBottom;
}
double Form::ScaleWidth() const {
    return twips(width());
}
double Form::ScaleHeight() const {
    return twips(height());
}

void Form::setOuterSize(double widthTwips, double heightTwips) {
    // The frame is taken off before converting: 6000 twips of width leave 5880 for the client.
    // Sizes smaller than the frame end at one pixel.
    resize(std::max(1, pixels(widthTwips - FrameLeft - FrameRight)),
           std::max(1, pixels(heightTwips - FrameTop - FrameBottom)));
}

void Form::setRedraw(bool on) {
    // Updates must be enabled first, because Qt ignores update() while they are off.
    setUpdatesEnabled(on);
    if (on) update();
}

void Form::addControl(QObject* control) {
    m_controls.append(control);
}

QList<QObject*> Form::Controls() const {
    QList<QObject*> out;
    for (const auto& c : m_controls)
        if (c) out << c.data();
    return out;
}

bool Form::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate) {
        const bool handled = QWidget::event(event);
        Form_Activate();
        return handled;
    }
    return QWidget::event(event);
}

void Form::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Form_Resize();
}

void Form::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Restoring a minimised window brings no resize event when its size is unchanged, but its
    // layout may have been skipped while minimised.
    if (event->type() == QEvent::WindowStateChange && !isMinimized()) Form_Resize();
}

void Form::closeEvent(QCloseEvent* event) {
    // The hook returns nothing and the event is accepted afterwards, so Form_Unload cannot keep
    // the window open.
    Form_Unload();
    event->accept();
}

void Form::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), toQColor(m_backColor));
}

void Form::keyPressEvent(QKeyEvent* event) {
    deliverKeyPress(event, [this](qint16 ascii) { emit KeyPress(ascii); });
}

void Form::keyReleaseEvent(QKeyEvent* event) {
    deliverKeyRelease(event, [this](qint16 code, qint16& shift) { emit KeyUp(code, shift); });
}

} // namespace platform
