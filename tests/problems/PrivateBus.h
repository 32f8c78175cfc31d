#pragma once

#include <QProcess>
#include <QString>

/// A session bus of the test's own: a dbus-daemon started for it and ended with it.
class PrivateBus {
public:
    PrivateBus();
    ~PrivateBus();

    /// The bus's address; empty when the daemon did not start.
    const QString& address() const { return m_address; }

private:
    QProcess m_daemon;
    QString m_address;
};
