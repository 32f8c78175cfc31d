#pragma once

#include "FeedState.h"
#include "ServeOptions.h"
#include "game/GameCommand.h"

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace control {
class ControlGate;
} // namespace control

namespace feed {

/// The live feed: a read-only HTTP server that publishes the game to stream overlays.
///
///   GET /state.json    the game now, as JSON (stateJson)
///   GET /events        the same JSON as Server-Sent Events: the state at once, then every change
///   GET /overlay.html  a self-contained scoreboard page that follows /events
///
/// HEAD works on all three. Other methods get 405, other paths 404, a body over MaxRequestBytes 413;
/// a request line or headers too long for a connection's memory get 414 or 431 from the HTTP library.
///
/// With control accepted (acceptControl) it also serves
///
///   GET  /control.html     the control page
///   POST /control/pair     a pairing code traded for the token (ControlGate::pair)
///   POST /control/command  a command, as the control gate decides (ControlGate::decide)
///
/// and these carry no cross-origin headers: no other site's page may read or send them.
///
/// The HTTP library serves from a thread of its own and keeps the limits: MaxConnections in all and
/// MaxConnectionsPerAddress from one address (more are closed at once), a connection that sends or
/// takes nothing for the idle timeout is closed, and a connection's memory is bounded. On top of these
/// this server
///   - closes a connection whose request has not come in whole within RequestDeadlineMs, however
///     it trickles;
///   - lets feed requests take MaxFeedConnections connections at most (more get 503), so that the
///     control page always has ControlConnections of its own;
///   - when fewer than a handful of connections are free, drops the one that holds its slot for the
///     least, so that a newcomer always finds room: the one whose request has been coming in for the
///     longest, or else the event stream that has taken nothing for the longest (StalledStreamMs or
///     more).
/// That thread never touches the game: this object, in the board's thread, hands it each new state,
/// and an event stream that has fallen behind skips to the newest state instead of queueing the
/// others.
class FeedServer : public QObject {
    Q_OBJECT

public:
    static constexpr qint64 MaxRequestBytes = 8 * 1024;
    /// Connections that serve the feed, and more that only the control page may use.
    static constexpr int MaxFeedConnections = 256;
    static constexpr int ControlConnections = 16;
    static constexpr int MaxConnections = MaxFeedConnections + ControlConnections;
    static constexpr int MaxConnectionsPerAddress = 8;
    /// A request must have come in whole this long after the connection opened or the answer before
    /// it went, however slowly it trickles.
    static constexpr int RequestDeadlineMs = 10'000;
    /// Under pressure, an event stream that has taken nothing for this long may be dropped.
    static constexpr int StalledStreamMs = 2'000;
    static constexpr int HeartbeatMs = 15'000;

    explicit FeedServer(QObject* parent = nullptr);
    ~FeedServer() override;

    /// How long a connection may send or take nothing before it is closed (DefaultIdleTimeoutMs unless
    /// set), in whole seconds rounded up; set before start().
    void setIdleTimeout(int ms) { m_idleSeconds = unsigned(std::max(1, (ms + 999) / 1000)); }

    /// Lets paired pages run the board through `gate`; set before start(). Each command the gate lets
    /// through reaches this object's thread as commandReceived, in the order the commands came.
    void acceptControl(std::shared_ptr<control::ControlGate> gate);
    /// The gate of a feed that accepts control; nullptr otherwise.
    const control::ControlGate* controlGate() const;

    /// Starts listening. False, with the reason in `error`, when the address cannot be had.
    bool start(const QHostAddress& address, quint16 port, QString* error = nullptr);
    /// The port listened on (useful after asking for port 0); 0 before a successful start.
    quint16 port() const { return m_port; }

    /// Makes `state` the one served, and pushes it to every event stream if it differs from the last.
    void publish(const FeedState& state);
    /// The change counter of the state served: 0 before the first publish, then one more per change.
    quint64 version() const { return m_version; }
    /// The JSON served at /state.json now.
    const QByteArray& json() const { return m_json; }
    /// Ends every event stream once the newest state is out; the clients reconnect by themselves.
    void closeStreams();
    /// How many event streams are open.
    int streamCount() const;
    /// How many client connections the server holds, streams included.
    int connectionCount() const;

signals:
    /// An event stream has been opened or has gone.
    void streamsChanged();
    /// A paired page has sent a command, to carry out now.
    void commandReceived(const board::GameCommand& command);
    /// The pairing code has been used or has expired: the board shows the new one
    /// (ControlGate::pairingCode).
    void pairingCodeChanged();

private:
    struct Shared;

    std::unique_ptr<Shared> m_shared;
    FeedState m_state;
    quint64 m_version = 0;
    QByteArray m_json;
    quint16 m_port = 0;
    unsigned m_idleSeconds = DefaultIdleTimeoutMs / 1000;
    QTimer m_tick;
    int m_ticks = 0;
};

/// The message for a feed that could not start, for standard error.
QString cannotServeMessage(const QHostAddress& address, quint16 port, const QString& reason);

} // namespace feed
