/*
 * Runs a dbus-daemon as a child process and keeps the first line it prints as the bus address.
 */
#include "PrivateBus.h"

PrivateBus::PrivateBus() {
    m_daemon.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                                   QStringLiteral("--print-address")});
    // The daemon prints its address once it listens.
    while (m_daemon.waitForReadyRead(30'000)) {
        // An incomplete line is left for the next wait.
        if (m_daemon.canReadLine()) {
            m_address = QString::fromLocal8Bit(m_daemon.readLine()).trimmed();
            break;
        }
    }
}

PrivateBus::~PrivateBus() {
    m_daemon.terminate();
    m_daemon.waitForFinished(10'000);
}
