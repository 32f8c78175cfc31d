/*
 * Joins a QWidget to twips placement and to the hooks its container drives. Qt's show and key
 * events become the Show() hook and the KeyPress and KeyUp signals, with the key handling left to
 * the deliver functions. The free kindName() names controls and plain Qt objects alike.
 */
#include "Control.h"

#include "Keys.h"
#include "platform/core/TypeInfo.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMetaClassInfo>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTimer>

namespace platform {

Control::Control(QWidget* parent) : QWidget(parent), TwipsPlaced(this) {}

Control::~Control() = default;

QString Control::kindName() const {
    return platform::kindName(this);
}

const InterfaceInfo* Control::automationInterface() const {
    const ClassInfo* info = classInfo();
    return info ? &info->defaultInterface : nullptr;
}

void Control::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Spontaneous shows come from the window system, such as a minimised window being restored,
    // and do not run the hook.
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
    // The search goes from the most derived class up through its bases, so a subclass's own Kind
    // wins.
    const int i = mo->indexOfClassInfo("Kind");
    if (i >= 0) return QString::fromLatin1(mo->classInfo(i).value());
    if (qobject_cast<const QLineEdit*>(object) || qobject_cast<const QPlainTextEdit*>(object))
        return QStringLiteral("TextBox");
    // Subclasses match too: a QCheckBox without a Kind also yields "CommandButton".
    if (qobject_cast<const QAbstractButton*>(object)) return QStringLiteral("CommandButton");
    if (qobject_cast<const QGroupBox*>(object)) return QStringLiteral("Frame");
    if (qobject_cast<const QTabWidget*>(object)) return QStringLiteral("SSTab");
    if (qobject_cast<const QTimer*>(object)) return QStringLiteral("Timer");
    return QString::fromLatin1(mo->className());
}

} // namespace platform
