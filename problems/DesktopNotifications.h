#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>

#include <optional>

namespace problems {

/// Shows a text as a notification of the desktop's (the freedesktop notification service on the
/// session bus), for a ProblemReporter's notifier. Without a bus or a notification service nothing
/// shows and nothing waits: the call is sent and never answered.
class DesktopNotifications : public QObject {
    Q_OBJECT

public:
    static constexpr const char* Service = "org.freedesktop.Notifications";
    static constexpr const char* Path = "/org/freedesktop/Notifications";

    /// Notifications on the session bus, reached at the first one (a run without problems never
    /// connects), or on `bus` when given.
    explicit DesktopNotifications(std::optional<QDBusConnection> bus = std::nullopt,
                                  QObject* parent = nullptr);

    /// Shows `text` with the program's name and icon. Safe to call from any thread: it is sent from
    /// this object's.
    void show(const QString& text);

private:
    void send(const QString& text);

    std::optional<QDBusConnection> m_bus;
};

} // namespace problems
