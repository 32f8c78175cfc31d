/*
 * Keeps a control's geometry as a twips rectangle and derives the widget's pixel geometry from it.
 * Each setter changes m_twips and then calls applyGeometry, so a property reads back in twips
 * without pixel rounding. Key events go through shared delivery helpers, which get a lambda that
 * emits the matching signal. The free kindName names any object, and the member of the same name
 * forwards to it.
 */
#include "Control.h"

#include "Keys.h"
#include "Twips.h"
#include "TypeInfo.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMetaClassInfo>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTimer>

#include <cmath>

namespace platform {

Control::Control(QWidget* parent) : QWidget(parent) {}

Control::~Control() = default;

QString Control::kindName() const {
    return platform::kindName(this);
}

const InterfaceInfo* Control::automationInterface() const {
    const ClassInfo* info = classInfo();
    return info ? &info->defaultInterface : nullptr;
}

void Control::setLeft(double twips) {
    m_twips.moveLeft(twips);
    applyGeometry();
}

void Control::setTop(double twips) {
    m_twips.moveTop(twips);
    applyGeometry();
}

void Control::setWidth(double twips) {
    // A negative width becomes 0, so the stored rectangle never has its right edge left of its
    // left edge.
    m_twips.setWidth(std::max(0.0, twips));
    applyGeometry();
}

void Control::setHeight(double twips) {
    m_twips.setHeight(std::max(0.0, twips));
    applyGeometry();
}

void Control::Move(double left, double top, double width, double height) {
    m_twips = QRectF(left, top, std::max(0.0, width), std::max(0.0, height));
    applyGeometry();
}

void Control::applyGeometry() {
    // Rounding the edges can make the pixel size differ from the rounded width: left 20 and width
    // 20 give edges 1 and 3, so 2 pixels, though 20 twips alone round to 1.
    setGeometry(pixelRect(m_twips));
}

void Control::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored; they do not count as the container showing the control.
    if (!event->spontaneous()) Show();
}

void Control::keyPressEvent(QKeyEvent* event) {
    deliverKeyPress(event, [this](qint16 ascii) { emit KeyPress(ascii); });
}

void Control::keyReleaseEvent(QKeyEvent* event) {
    deliverKeyRelease(event, [this](qint16 code, qint16& shift) { emit KeyUp(code, shift); });
}

QString kindName(const QObject* object) {
    if (!object) return {};
    const QMetaObject* mo = object->metaObject();
    const int i = mo->indexOfClassInfo("Kind");
    // Declared class info comes before the widget tests below, so a class can override the name
    // its Qt base would give it.
    if (i >= 0) return QString::fromLatin1(mo->classInfo(i).value());
    if (qobject_cast<const QLineEdit*>(object) || qobject_cast<const QPlainTextEdit*>(object))
        return QStringLiteral("TextBox");
    if (qobject_cast<const QAbstractButton*>(object)) return QStringLiteral("CommandButton");
    if (qobject_cast<const QGroupBox*>(object)) return QStringLiteral("Frame");
    if (qobject_cast<const QTabWidget*>(object)) return QStringLiteral("SSTab");
    if (qobject_cast<const QTimer*>(object)) return QStringLiteral("Timer");
    return QString::fromLatin1(mo->className());
}

} // namespace platform
