#pragma once

#include "FeedState.h"
#include "ServeOptions.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHostAddress>
#include <QObject>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace feed {

/// A response header: name and value, texts that outlive the server (literals).
using Header = std::pair<const char*, const char*>;

/// A request to a path that another library serves on the feed's server (FeedServer::addRoute), as
/// far as the route needs to know it. Valid during the call it is handed to.
struct RouteRequest {
    QByteArrayView path;
    QByteArrayView method;
    /// The client's address.
    QString peer;
    /// A header of the request by its name; empty when absent.
    std::function<QByteArrayView(const char* name)> header;
};

/// A route's answer.
struct RouteAnswer {
    int status = 0;
    const char* type = "text/plain; charset=utf-8";
    QByteArray body;
    std::vector<Header> headers;
};

/// What answers a path that another library adds to the feed's server (the control page's requests).
/// Called from the server's own thread, never the board's: a route does not touch the game, and hands
/// what it takes to the board's thread itself.
class Route {
public:
    virtual ~Route() = default;
    /// The request's head is in: an answer at once (its body is then never read), or nullopt to have
    /// the body read and the request answered by whole().
    virtual std::optional<RouteAnswer> head(const RouteRequest& request) = 0;
    /// The request with its body (at most MaxRequestBytes: a longer one gets 413 without this call).
    /// Never called for a route whose head() answers every request.
    virtual RouteAnswer whole(const RouteRequest& request, const QByteArray& body);
};

/// The live feed: a read-only HTTP server that publishes the game to stream overlays.
///
///   GET /state.json    the game now, as JSON (stateJson)
///   GET /events        the same JSON as Server-Sent Events: the state at once, then every change
///   GET /overlay.html  a self-contained scoreboard page that follows /events
///
/// HEAD works on all three. Other methods get 405, other paths 404, a body over MaxRequestBytes 413;
/// a request line or headers too long for a connection's memory get 414 or 431 from the HTTP library.
///
/// Another library may serve paths of its own on the same server, added before it starts: pages
/// (addPage), served as the overlay is, and routes (addRoute), which answer any method (the control
/// page and its requests). These carry no cross-origin headers, and have connections of their own.
///
/// The HTTP library serves from a thread of its own and keeps the limits: MaxConnections in all and
/// MaxConnectionsPerAddress from one address (more are closed at once), a connection that sends or
/// takes nothing for the idle timeout is closed, and a connection's memory is bounded. On top of these
/// this server
///   - closes a connection whose request has not come in whole within RequestDeadlineMs, however
///     it trickles;
///   - lets feed requests take MaxFeedConnections connections at most (more get 503), so that the
///     added pages and routes (the control page) always have ControlConnections of their own;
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
    /// Connections that serve the feed, and more that only the added pages and routes (the control
    /// page) may use.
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

    /// Serves the HTML page of the Qt resource `resource` at `path` as the overlay is served (GET and
    /// HEAD), with `headers` besides the server's own; set before start().
    void addPage(const QByteArray& path, const QString& resource, std::vector<Header> headers);
    /// Hands every request to `path` to `route`, whatever its method; set before start().
    void addRoute(const QByteArray& path, std::shared_ptr<Route> route);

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
