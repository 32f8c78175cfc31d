/*
 * Answers desktop notification calls on D-Bus by appending each one to a list and then emitting
 * its body.
 */
#include "NotificationRecorder.h"

bool NotificationRecorder::serveOn(QDBusConnection bus) {
    // The object comes first, so whoever sees the name can already call it.
    return bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), this,
                              QDBusConnection::ExportAllSlots) &&
           bus.registerService(QStringLiteral("org.freedesktop.Notifications"));
}

QStringList NotificationRecorder::bodies() const {
    QStringList all;
    for (const Notification& n : m_received)
        all << n.body;
    return all;
}

uint NotificationRecorder::Notify(const QString& application, uint, const QString&, const QString& summary,
                                  const QString& body, const QStringList&, const QVariantMap& hints, int) {
    m_received.append({application, summary, body, hints});
    emit notified(body);
    // Taken after appending, so ids start at 1.
    return uint(m_received.size());
}
