#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

/// A notification service of the tests' own: takes the name org.freedesktop.Notifications on a bus
/// and records every notification it is sent.
class NotificationRecorder : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    struct Notification {
        QString application;
        QString summary;
        QString body;
        QVariantMap hints;
    };

    /// Serves on `bus`; false when the name or the path could not be had.
    bool serveOn(QDBusConnection bus);

    const QList<Notification>& received() const { return m_received; }
    /// The bodies received, in order.
    QStringList bodies() const;

signals:
    void notified(const QString& body);

public slots:
    uint Notify(const QString& application, uint replacesId, const QString& icon, const QString& summary,
                const QString& body, const QStringList& actions, const QVariantMap& hints, int timeout);
    QStringList GetCapabilities() { return {QStringLiteral("body")}; }

private:
    QList<Notification> m_received;
};
