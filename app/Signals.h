#pragma once

#include <QObject>

namespace app {

/// Tells that a signal has come to end the program, before its windows close.
class SignalWatch : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

signals:
    /// SIGTERM, SIGINT or SIGHUP: the program ends, and it is not the operator who ends it.
    void received(int signal);
};

/// Lets SIGTERM, SIGINT and SIGHUP end the program the way closing its windows does: the watch says
/// so first, then every window is closed (the board closes its media player) and the event loop
/// ends. The signal handler only writes to a pipe that the event loop watches. Call once, after the
/// application object exists; the watch belongs to the application.
SignalWatch* endOnSignals();

} // namespace app
