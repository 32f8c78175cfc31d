#include "FeedServer.h"

#include <QFile>
#include <QTcpServer>

#include <microhttpd.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>
#include <vector>

namespace feed {

namespace {

const char* const JsonType = "application/json";
const char* const HtmlType = "text/html; charset=utf-8";
const char* const TextType = "text/plain; charset=utf-8";

using Clock = std::chrono::steady_clock;

// Memory per connection: about half of it holds the request, so requests much longer than
// MaxRequestBytes are refused by the library itself.
constexpr size_t ConnectionMemory = 2 * FeedServer::MaxRequestBytes;
// The kernel's buffer for an event stream's unsent bytes (it keeps twice this for itself).
constexpr int StreamSendBuffer = 16 * 1024;
// The board's own files (the state file, settings, the display and sound servers) keep at least half
// of the open files the process may have.
constexpr rlim_t FilesKeptForTheBoard = 2;
// With fewer connections than this free, one that holds its slot for the least is dropped, so that a
// newcomer always finds room.
constexpr size_t SpareConnections = 4;
constexpr auto RequestDeadline = std::chrono::milliseconds(FeedServer::RequestDeadlineMs);
constexpr auto StalledStream = std::chrono::milliseconds(FeedServer::StalledStreamMs);

QByteArray loadPage(const QString& resource) {
    QFile page(resource);
    return page.open(QIODevice::ReadOnly) ? page.readAll() : QByteArray();
}

// Servers commonly raise their soft limit on open files to the hard one; gives the soft limit now.
rlim_t raiseOpenFilesLimit() {
    rlimit files{};
    if (::getrlimit(RLIMIT_NOFILE, &files) != 0) return 1024;
    if (files.rlim_cur < files.rlim_max) {
        rlimit raised = files;
        raised.rlim_cur = files.rlim_max;
        if (::setrlimit(RLIMIT_NOFILE, &raised) == 0) files = raised;
    }
    return files.rlim_cur;
}

// A listening socket on the address, bound by Qt, whose reasons for failing read well; -1, with the
// reason in `error`, when the address cannot be had. `port` becomes the one bound.
int listenOn(const QHostAddress& address, quint16& port, QString* error) {
    QTcpServer server;
    // Room for a crowd of connections arriving at once: the library turns away those over its limits
    // at once, where a full queue would drop everybody's, a well-behaved client's too, for a second.
    server.setListenBacklogSize(SOMAXCONN);
    if (!server.listen(address, port)) {
        if (error) *error = server.errorString();
        return -1;
    }
    port = server.serverPort();
    // The library gets a socket of its own; Qt's closes with the server.
    const int fd = ::fcntl(int(server.socketDescriptor()), F_DUPFD_CLOEXEC, 0);
    if (fd < 0 && error) *error = QString::fromLocal8Bit(std::strerror(errno));
    return fd;
}

} // namespace

// What the HTTP library's thread and the board's thread share. The board's thread writes the newest
// state and wakes the streams; the library's thread answers from it. One mutex guards it all.
struct FeedServer::Shared {
    struct Stream {
        Shared* shared = nullptr;
        MHD_Connection* connection = nullptr;
        quint64 sent = 0;                       ///< the version last handed over
        QByteArray pending = "retry: 1000\n\n"; ///< what the library has not taken yet
        bool suspended = false;
        bool heartbeatDue = false;
        bool closing = false;
        Clock::time_point lastTaken = Clock::now(); ///< when the library last asked for more
    };

    /// What a client's connection is serving; a request to an added page or route makes it Added.
    enum class Use { Unknown, Feed, Added };

    /// One client connection, from its opening to its close (the library's notices).
    struct Connection {
        Shared* shared = nullptr;
        MHD_Connection* connection = nullptr;
        int fd = -1;
        Use use = Use::Unknown;
        /// While a request is awaited or coming in: since when (the opening, or the end of the answer
        /// before); nullopt while its answer goes out.
        std::optional<Clock::time_point> awaitedSince = Clock::now();
        Stream* stream = nullptr;
        bool dropped = false; ///< shut down by the server, waiting for the library to close it
    };

    /// A page or a route added by another library.
    struct Added {
        QByteArray path;
        QByteArray page;
        std::vector<Header> headers;
        std::shared_ptr<Route> route; ///< nullptr for a page
    };

    /// A route's request while its body comes in.
    struct RouteBody {
        Route* route = nullptr;
        QByteArray body;
        bool tooLarge = false;
    };

    explicit Shared(FeedServer* owner)
        : owner(owner), overlay(loadPage(QStringLiteral(":/feed/overlay.html"))) {}

    ~Shared() {
        if (!daemon) return;
        {
            // The library may not stop with streams put aside: each is woken to end.
            std::lock_guard lock(mutex);
            stopping = true;
            for (Stream* s : streams)
                wake(*s);
        }
        MHD_stop_daemon(daemon);
    }

    // Lets a stream that waits for news run again; its reader decides what to send. Under the mutex.
    static void wake(Stream& s) {
        if (!s.suspended) return;
        s.suspended = false;
        MHD_resume_connection(s.connection);
    }

    void streamsChanged() {
        QMetaObject::invokeMethod(
            owner, [o = owner] { emit o->streamsChanged(); }, Qt::QueuedConnection);
    }

    // A complete answer; the library copies the body unless told that it outlives the answer.
    template <typename Headers = std::initializer_list<Header>>
    static void reply(MHD_Connection* connection, unsigned status, const char* type, QByteArrayView body,
                      const Headers& extra = {}, MHD_ResponseMemoryMode memory = MHD_RESPMEM_MUST_COPY) {
        answered(connection);
        MHD_Response* response =
            MHD_create_response_from_buffer(size_t(body.size()), const_cast<char*>(body.constData()), memory);
        MHD_add_response_header(response, "Content-Type", type);
        MHD_add_response_header(response, "Cache-Control", "no-store");
        MHD_add_response_header(response, "X-Content-Type-Options", "nosniff");
        for (const auto& [name, value] : extra)
            MHD_add_response_header(response, name, value);
        MHD_queue_response(connection, status, response);
        MHD_destroy_response(response);
    }

    // The library's call for a request: first once its head is in, then with each piece of a body,
    // then once more at its end.
    static MHD_Result answer(void* cls, MHD_Connection* connection, const char* url, const char* method,
                             const char*, const char* bodyPiece, size_t* bodyBytes, void** seen) {
        auto& self = *static_cast<Shared*>(cls);
        const bool head = std::strcmp(method, MHD_HTTP_METHOD_HEAD) == 0;
        const QByteArrayView path(url);
        if (!*seen) {
            // Refused at once, without reading the body; the library closes the connection after.
            const char* length =
                MHD_lookup_connection_value(connection, MHD_HEADER_KIND, MHD_HTTP_HEADER_CONTENT_LENGTH);
            *seen = &refused;
            const Added* added = self.addedAt(path);
            if (!self.admit(connection, added ? Use::Added : Use::Feed))
                reply(connection, MHD_HTTP_SERVICE_UNAVAILABLE, TextType,
                      "Busy: every connection of the feed is taken; try again.\n",
                      {{"Retry-After", "1"}, {"Connection", "close"}});
            else if (length && std::strtoull(length, nullptr, 10) > MaxRequestBytes)
                reply(connection, MHD_HTTP_CONTENT_TOO_LARGE, TextType, "Payload Too Large\n");
            else if (added && added->route)
                beginRoute(connection, *added->route, path, method, seen);
            else if (!head && std::strcmp(method, MHD_HTTP_METHOD_GET) != 0)
                reply(connection, MHD_HTTP_METHOD_NOT_ALLOWED, TextType, "Read-only: GET or HEAD only.\n",
                      {{"Allow", "GET, HEAD"}});
            else
                *seen = &self; // answered at the request's end, so that the connection can serve the next
            return MHD_YES;
        }
        if (*seen != &refused && *seen != &self) {
            takeBody(connection, *static_cast<RouteBody*>(*seen), path, method, bodyPiece, bodyBytes);
            return MHD_YES;
        }
        if (*bodyBytes || *seen == &refused) { // a body to a GET means nothing here
            *bodyBytes = 0;
            return MHD_YES;
        }
        if (path == "/state.json") {
            std::unique_lock lock(self.mutex);
            const QByteArray body = self.json + '\n';
            lock.unlock();
            reply(connection, MHD_HTTP_OK, JsonType, body, {{"Access-Control-Allow-Origin", "*"}});
        } else if (path == "/overlay.html") {
            reply(connection, MHD_HTTP_OK, HtmlType, self.overlay, {}, MHD_RESPMEM_PERSISTENT);
        } else if (const Added* page = self.addedAt(path); page && !page->route) {
            reply(connection, MHD_HTTP_OK, HtmlType, page->page, page->headers, MHD_RESPMEM_PERSISTENT);
        } else if (path == "/events" && head) {
            reply(connection, MHD_HTTP_OK, "text/event-stream", {}, {{"Access-Control-Allow-Origin", "*"}});
        } else if (path == "/events") {
            return self.openStream(connection);
        } else {
            reply(connection, MHD_HTTP_NOT_FOUND, TextType,
                  "Not found. The feed serves /overlay.html, /state.json and /events.\n");
        }
        return MHD_YES;
    }

    // The page or route added at `path`; nullptr for the feed's own paths and unknown ones. Read
    // without the mutex: the added ones are set before the library starts.
    const Added* addedAt(QByteArrayView path) const {
        for (const Added& a : added)
            if (QByteArrayView(a.path) == path) return &a;
        return nullptr;
    }

    // The head of a request to a route: an answer at once, its body never read; or else the body is
    // read (takeBody) and the route answers at its end.
    static void beginRoute(MHD_Connection* connection, Route& route, QByteArrayView path, const char* method,
                           void** seen) {
        if (const auto now = route.head(requestOf(connection, path, method)))
            return replyWith(connection, *now);
        *seen = new RouteBody{&route}; // freed when the request completes (completed())
    }

    // A piece of a route's body, or with none, its end: the route answers then.
    static void takeBody(MHD_Connection* connection, RouteBody& request, QByteArrayView path,
                         const char* method, const char* piece, size_t* bytes) {
        if (*bytes) {
            request.tooLarge = request.tooLarge || request.body.size() + qint64(*bytes) > MaxRequestBytes;
            if (!request.tooLarge) request.body.append(piece, qsizetype(*bytes));
            *bytes = 0;
            return;
        }
        if (request.tooLarge)
            return reply(connection, MHD_HTTP_CONTENT_TOO_LARGE, TextType, "Payload Too Large\n");
        replyWith(connection, request.route->whole(requestOf(connection, path, method), request.body));
    }

    static RouteRequest requestOf(MHD_Connection* connection, QByteArrayView path, const char* method) {
        return {path, QByteArrayView(method), peerOf(connection), [connection](const char* name) {
                    return QByteArrayView(MHD_lookup_connection_value(connection, MHD_HEADER_KIND, name));
                }};
    }

    static void replyWith(MHD_Connection* connection, const RouteAnswer& answer) {
        reply(connection, unsigned(answer.status), answer.type, answer.body, answer.headers);
    }

    static QString peerOf(MHD_Connection* connection) {
        const MHD_ConnectionInfo* info =
            MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CLIENT_ADDRESS);
        return info && info->client_addr ? QHostAddress(info->client_addr).toString() : QString();
    }

    // The library is done with a request: a route's request that was being read is freed.
    static void completed(void* cls, MHD_Connection* connection, void** seen, MHD_RequestTerminationCode) {
        if (*seen && *seen != &refused && *seen != cls) delete static_cast<RouteBody*>(*seen);
        *seen = nullptr;
        // A connection kept open awaits its next request from now on.
        if (Connection* c = recordOf(connection)) {
            std::lock_guard lock(static_cast<Shared*>(cls)->mutex);
            c->awaitedSince = Clock::now();
        }
    }

    // The library's notices of a connection's opening and closing. The record goes before the
    // library closes the socket, so a socket shut down under the mutex is always still this one.
    static void noticeConnection(void* cls, MHD_Connection* connection, void** context,
                                 MHD_ConnectionNotificationCode code) {
        auto& self = *static_cast<Shared*>(cls);
        std::lock_guard lock(self.mutex);
        if (code == MHD_CONNECTION_NOTIFY_STARTED) {
            auto* c = new Connection{&self, connection, socketOf(connection)};
            *context = c;
            self.connections.push_back(c);
            // Nearly full: room is made for the next newcomers before they come.
            if (self.connections.size() + SpareConnections > self.limit) self.dropOneFor(c);
        } else if (auto* c = static_cast<Connection*>(*context)) {
            std::erase(self.connections, c);
            delete c;
            *context = nullptr;
        }
    }

    static Connection* recordOf(MHD_Connection* connection) {
        const MHD_ConnectionInfo* info =
            MHD_get_connection_info(connection, MHD_CONNECTION_INFO_SOCKET_CONTEXT);
        return info ? static_cast<Connection*>(info->socket_context) : nullptr;
    }

    // The request on `connection` has come in whole and is being answered (by `stream`, if it is one).
    static void answered(MHD_Connection* connection, Stream* stream = nullptr) {
        Connection* c = recordOf(connection);
        if (!c) return;
        std::lock_guard lock(c->shared->mutex);
        c->awaitedSince.reset();
        c->stream = stream;
    }

    // Whether the connection may serve a request of this use: the feed's requests take at most
    // FeedConnections connections, so that the added pages and routes always have some of their own.
    bool admit(MHD_Connection* connection, Use use) {
        Connection* c = recordOf(connection);
        std::lock_guard lock(mutex);
        if (!c || c->use == use || use == Use::Added) {
            if (c) c->use = use;
            return true;
        }
        const auto feeds = std::count_if(connections.begin(), connections.end(),
                                         [](const Connection* o) { return o->use == Use::Feed; });
        if (size_t(feeds) >= feedLimit) return false;
        c->use = use;
        return true;
    }

    // Shuts a connection down; the library sees its end and closes it. Under the mutex.
    static void drop(Connection& c) {
        c.dropped = true;
        ::shutdown(c.fd, SHUT_RDWR);
        // A stream put aside is not watched by the library until it runs again.
        if (c.stream) {
            c.stream->closing = true;
            wake(*c.stream);
        }
    }

    // Makes room, under pressure, by dropping the connection that holds a slot for the least: the one
    // whose request has been coming in for the longest, or else the stream that has taken nothing for
    // the longest (at least StalledStreamMs). Never `newcomer`. Under the mutex.
    void dropOneFor(const Connection* newcomer) {
        const auto now = Clock::now();
        Connection* slowest = nullptr;
        Connection* stalled = nullptr;
        for (Connection* c : connections) {
            if (c == newcomer || c->dropped) continue;
            if (c->awaitedSince && (!slowest || *c->awaitedSince < *slowest->awaitedSince)) slowest = c;
            if (c->stream && !c->stream->suspended && now - c->stream->lastTaken >= StalledStream &&
                (!stalled || c->stream->lastTaken < stalled->stream->lastTaken))
                stalled = c;
        }
        if (Connection* victim = slowest ? slowest : stalled) drop(*victim);
    }

    // Drops every connection whose request has not come in whole within RequestDeadline of its
    // opening or of the answer before it, however it trickles. Under the mutex.
    void dropLateRequests() {
        const auto tooEarly = Clock::now() - RequestDeadline;
        for (Connection* c : connections)
            if (!c->dropped && c->awaitedSince && *c->awaitedSince < tooEarly) drop(*c);
    }

    MHD_Result openStream(MHD_Connection* connection) {
        // A small send buffer: a client that stops reading fills it soon, and then the idle timeout
        // lets it go; until then it holds no more than this and the newest state.
        ::setsockopt(socketOf(connection), SOL_SOCKET, SO_SNDBUF, &StreamSendBuffer, sizeof StreamSendBuffer);
        auto* s = new Stream{this, connection};
        MHD_Response* response = MHD_create_response_from_callback(
            MHD_SIZE_UNKNOWN, 1024, &Shared::readStream, s, &Shared::endStream);
        // Sent until the connection closes: no length and no chunks around the events.
        MHD_add_response_header(response, "Content-Type", "text/event-stream");
        MHD_add_response_header(response, "Cache-Control", "no-store");
        MHD_add_response_header(response, "Access-Control-Allow-Origin", "*");
        MHD_add_response_header(response, "Connection", "close");
        bool stopped = false;
        {
            std::lock_guard lock(mutex);
            stopped = stopping;
            if (!stopped) streams.push_back(s);
        }
        if (stopped) {
            MHD_destroy_response(response); // ends the stream, with the mutex free
            return MHD_NO;
        }
        answered(connection, s);
        MHD_queue_response(connection, MHD_HTTP_OK, response);
        MHD_destroy_response(response);
        streamsChanged();
        return MHD_YES;
    }

    // The library asks for more of a stream whenever the socket can take it. A stream only ever
    // needs the newest state: one that has fallen behind gets that and skips what came between.
    static ssize_t readStream(void* cls, uint64_t, char* buffer, size_t max) {
        Stream& s = *static_cast<Stream*>(cls);
        Shared& self = *s.shared;
        std::lock_guard lock(self.mutex);
        s.lastTaken = Clock::now();
        if (s.pending.isEmpty() && s.sent != self.version) {
            s.pending = "id: " + QByteArray::number(self.version) + "\ndata: " + self.json + "\n\n";
            s.sent = self.version;
        } else if (s.pending.isEmpty() && s.heartbeatDue) {
            s.pending = ":\n\n";
        }
        s.heartbeatDue = false;
        if (s.pending.isEmpty()) {
            if (s.closing || self.stopping || clientLeft(s.connection))
                return MHD_CONTENT_READER_END_OF_STREAM;
            // Put aside until there is news; the library does not look at it meanwhile.
            s.suspended = true;
            MHD_suspend_connection(s.connection);
            return 0;
        }
        const size_t n = std::min(max, size_t(s.pending.size()));
        std::memcpy(buffer, s.pending.constData(), n);
        s.pending.remove(0, qsizetype(n));
        return ssize_t(n);
    }

    // A stream put aside is not watched by the library: a client that has gone is found here.
    static bool clientLeft(MHD_Connection* connection) {
        char byte;
        return ::recv(socketOf(connection), &byte, 1, MSG_PEEK | MSG_DONTWAIT) == 0;
    }

    static int socketOf(MHD_Connection* connection) {
        const MHD_ConnectionInfo* info =
            MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD);
        return info ? info->connect_fd : -1;
    }

    static void endStream(void* cls) {
        auto* s = static_cast<Stream*>(cls);
        Shared& self = *s->shared;
        {
            std::lock_guard lock(self.mutex);
            std::erase(self.streams, s);
            for (Connection* c : self.connections)
                if (c->stream == s) c->stream = nullptr;
        }
        delete s;
        self.streamsChanged();
    }

    /// What a request that is answered already, or whose body means nothing, is marked with.
    static inline char refused = 0;

    FeedServer* const owner;
    const QByteArray overlay; ///< served straight from here, never copied
    /// Pages and routes of other libraries, a handful; set before the library starts. A page is served
    /// straight from here.
    std::vector<Added> added;
    MHD_Daemon* daemon = nullptr;

    std::mutex mutex;
    QByteArray json;
    quint64 version = 0;
    std::vector<Stream*> streams;
    std::vector<Connection*> connections;
    size_t limit = MaxConnections;         ///< connections in all, as the library holds them
    size_t feedLimit = MaxFeedConnections; ///< connections serving the feed (the rest: the added ones)
    bool stopping = false;
};

FeedServer::FeedServer(QObject* parent) : QObject(parent), m_shared(std::make_unique<Shared>(this)) {
    // Once a second the streams put aside are looked at, so that a client that has gone is let go;
    // every HeartbeatMs they get a comment that keeps proxies from closing them. Requests that have
    // not come in whole in time are dropped.
    m_tick.setInterval(1000);
    connect(&m_tick, &QTimer::timeout, this, [this] {
        const bool heartbeat = ++m_ticks % (HeartbeatMs / 1000) == 0;
        std::lock_guard lock(m_shared->mutex);
        m_shared->dropLateRequests();
        for (Shared::Stream* s : m_shared->streams) {
            s->heartbeatDue = s->heartbeatDue || heartbeat;
            Shared::wake(*s);
        }
    });
}

FeedServer::~FeedServer() = default;

bool FeedServer::start(const QHostAddress& address, quint16 port, QString* error) {
    const rlim_t files = raiseOpenFilesLimit();
    const int fd = listenOn(address, port, error);
    if (fd < 0) return false;
    const unsigned limit = unsigned(std::clamp<rlim_t>(files / FilesKeptForTheBoard, 1, MaxConnections));
    m_shared->limit = limit;
    m_shared->feedLimit = std::max(1u, std::min(unsigned(MaxFeedConnections),
                                                limit - std::min(limit / 2, unsigned(ControlConnections))));
    const bool v6 = address.protocol() == QAbstractSocket::IPv6Protocol;
    // poll(), not epoll: with epoll, the library (0.9.75) served nobody again once a flood had filled
    // every connection (feed_hostile's flood).
    m_shared->daemon = MHD_start_daemon(
        MHD_USE_POLL_INTERNAL_THREAD | MHD_ALLOW_SUSPEND_RESUME | (v6 ? MHD_USE_IPv6 : MHD_NO_FLAG), 0,
        nullptr, nullptr, &Shared::answer, m_shared.get(), MHD_OPTION_LISTEN_SOCKET, fd,
        MHD_OPTION_CONNECTION_LIMIT, limit, MHD_OPTION_PER_IP_CONNECTION_LIMIT,
        unsigned(MaxConnectionsPerAddress), MHD_OPTION_CONNECTION_TIMEOUT, m_idleSeconds,
        MHD_OPTION_CONNECTION_MEMORY_LIMIT, ConnectionMemory, MHD_OPTION_NOTIFY_COMPLETED, &Shared::completed,
        m_shared.get(), MHD_OPTION_NOTIFY_CONNECTION, &Shared::noticeConnection, m_shared.get(),
        MHD_OPTION_END);
    if (!m_shared->daemon) {
        ::close(fd);
        if (error) *error = QStringLiteral("the HTTP server did not start");
        return false;
    }
    m_port = port;
    m_tick.start();
    return true;
}

void FeedServer::addPage(const QByteArray& path, const QString& resource, std::vector<Header> headers) {
    Q_ASSERT(!m_shared->daemon);
    m_shared->added.push_back(Shared::Added{path, loadPage(resource), std::move(headers), nullptr});
}

void FeedServer::addRoute(const QByteArray& path, std::shared_ptr<Route> route) {
    Q_ASSERT(!m_shared->daemon);
    m_shared->added.push_back(Shared::Added{path, QByteArray(), {}, std::move(route)});
}

RouteAnswer Route::whole(const RouteRequest&, const QByteArray&) {
    return {500, "text/plain; charset=utf-8", "The route took no body.\n", {}};
}

void FeedServer::publish(const FeedState& state) {
    if (m_version > 0 && state == m_state) return;
    m_state = state;
    ++m_version;
    m_json = stateJson(m_state, m_version);
    std::lock_guard lock(m_shared->mutex);
    m_shared->json = m_json;
    m_shared->version = m_version;
    for (Shared::Stream* s : m_shared->streams)
        Shared::wake(*s);
}

void FeedServer::closeStreams() {
    std::lock_guard lock(m_shared->mutex);
    for (Shared::Stream* s : m_shared->streams) {
        s->closing = true;
        Shared::wake(*s);
    }
}

int FeedServer::streamCount() const {
    std::lock_guard lock(m_shared->mutex);
    return int(m_shared->streams.size());
}

int FeedServer::connectionCount() const {
    const MHD_DaemonInfo* info =
        m_shared->daemon ? MHD_get_daemon_info(m_shared->daemon, MHD_DAEMON_INFO_CURRENT_CONNECTIONS)
                         : nullptr;
    return info ? int(info->num_connections) : 0;
}

QString cannotServeMessage(const QHostAddress& address, quint16 port, const QString& reason) {
    const QString host = address.protocol() == QAbstractSocket::IPv6Protocol
                             ? QStringLiteral("[%1]").arg(address.toString())
                             : address.toString();
    return QStringLiteral("tallyrun: the live feed cannot listen on %1:%2 (%3); the board runs without it.")
        .arg(host)
        .arg(port)
        .arg(reason);
}

} // namespace feed
