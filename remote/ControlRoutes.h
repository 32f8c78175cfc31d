#pragma once

#include "ControlGate.h"

#include <QObject>
#include <QTimer>

#include <memory>

namespace board {
class Game;
}
namespace feed {
class FeedServer;
}
namespace platform {
class TimeSource;
}

namespace control {

/// The control page on the feed's server: the page itself and its two routes, added to the server
/// before it starts, with a gate that has a new pairing token (it lives in memory only).
///
///   GET  /control.html     the control page
///   POST /control/pair     a pairing code traded for the token (ControlGate::pair)
///   POST /control/command  a command, as the control gate decides (ControlGate::refusal, command)
///
/// These carry no cross-origin headers: no other site's page may read or send them. The routes are
/// answered in the server's thread; a command the gate lets through reaches this object's thread (the
/// board's) as commandReceived, in the order the commands came. The object is the server's child.
class ControlRoutes : public QObject {
    Q_OBJECT

public:
    /// Adds the page and the routes to `server`, which has not started yet.
    static ControlRoutes* addTo(feed::FeedServer& server, const platform::TimeSource& time);

    const ControlGate& gate() const { return *m_gate; }

signals:
    /// A paired page has sent a command, to carry out now (commandOn gives the game's command).
    void commandReceived(const control::PageCommand& command);
    /// The pairing code has been used or has expired: the board shows the new one
    /// (ControlGate::pairingCode).
    void pairingCodeChanged();

private:
    ControlRoutes(std::shared_ptr<ControlGate> gate, QObject* parent);

    const std::shared_ptr<ControlGate> m_gate;
    /// Looks once a second whether the pairing code has expired.
    QTimer m_renewal;
};

/// Lets paired pages run `game` through `server`, which has not started yet: the page's commands are
/// applied to the game as the keyboard's are.
ControlRoutes* acceptControl(feed::FeedServer& server, board::Game& game);

} // namespace control
