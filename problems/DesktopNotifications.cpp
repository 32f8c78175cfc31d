#include "DesktopNotifications.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QGuiApplication>
#include <QVariantMap>

namespace problems {

DesktopNotifications::DesktopNotifications(std::optional<QDBusConnection> bus, QObject* parent)
    : QObject(parent), m_bus(std::move(bus)) {}

void DesktopNotifications::show(const QString& text) {
    QMetaObject::invokeMethod(
        this, [this, text] { send(text); }, Qt::QueuedConnection);
}

void DesktopNotifications::send(const QString& text) {
    if (!m_bus) m_bus = QDBusConnection::sessionBus();
    if (!m_bus->isConnected()) return;
    QDBusMessage call =
        QDBusMessage::createMethodCall(QString::fromLatin1(Service), QString::fromLatin1(Path),
                                       QString::fromLatin1(Service), QStringLiteral("Notify"));
    const QString desktopEntry = QGuiApplication::desktopFileName();
    QVariantMap hints{{QStringLiteral("urgency"), QVariant::fromValue(uchar(2))}};
    if (!desktopEntry.isEmpty()) hints.insert(QStringLiteral("desktop-entry"), desktopEntry);
    // Notify(app_name, replaces_id, app_icon, summary, body, actions, hints, expire_timeout): critical,
    // so that it stays until the operator has seen it.
    call << QCoreApplication::applicationName() << 0u << desktopEntry << QCoreApplication::applicationName()
         << text << QStringList() << hints << -1;
    // No answer is awaited: without a notification service the error that comes back is dropped.
    call.setAutoStartService(true);
    m_bus->asyncCall(call);
}

} // namespace problems
