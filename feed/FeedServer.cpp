#include "FeedServer.h"

#include "remote/ControlGate.h"

#include <QFile>
#include <QTcpServer>

#include <microhttpd.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <vector>

namespace feed {

namespace {

const char* const JsonType = "application/json";
const char* const HtmlType = "text/html; charset=utf-8";
const char* const TextType = "text/plain; charset=utf-8";

// Memory per connection: about half of it holds the request, so requests much longer than
// MaxRequestBytes are refused by the library itself.
constexpr size_t ConnectionMemory = 2 * FeedServer::MaxRequestBytes;
// The kernel's buffer for an event stream's unsent bytes (it keeps twice this for itself).
constexpr int StreamSendBuffer = 16 * 1024;
// The board's own files (the state file, settings, the display and sound servers) keep at least half
// of the open files the process may have.
constexpr rlim_t FilesKeptForTheBoard = 2;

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
    };

    /// A command's request while its body comes in.
    struct CommandRequest {
        QByteArray body;
        bool tooLarge = false;
    };

    explicit Shared(FeedServer* owner)
        : owner(owner), overlay(loadPage(QStringLiteral(":/feed/overlay.html"))),
          controlPage(loadPage(QStringLiteral(":/control/control.html"))) {}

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
    static void reply(MHD_Connection* connection, unsigned status, const char* type, QByteArrayView body,
                      std::initializer_list<std::pair<const char*, const char*>> extra = {},
                      MHD_ResponseMemoryMode memory = MHD_RESPMEM_MUST_COPY) {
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
            if (length && std::strtoull(length, nullptr, 10) > MaxRequestBytes)
                reply(connection, MHD_HTTP_CONTENT_TOO_LARGE, TextType, "Payload Too Large\n");
            else if (self.gate && path == "/control/command")
                self.beginCommand(connection, method, seen);
            else if (!head && std::strcmp(method, MHD_HTTP_METHOD_GET) != 0)
                reply(connection, MHD_HTTP_METHOD_NOT_ALLOWED, TextType, "Read-only: GET or HEAD only.\n",
                      {{"Allow", "GET, HEAD"}});
            else
                *seen = &self; // answered at the request's end, so that the connection can serve the next
            return MHD_YES;
        }
        if (*seen != &refused && *seen != &self) {
            self.takeCommand(connection, *static_cast<CommandRequest*>(*seen), bodyPiece, bodyBytes);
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
        } else if (path == "/control.html" && self.gate) {
            // The page is not to be framed by another site (a tap could be stolen), and its address,
            // whose fragment may still hold the token, is sent to nobody.
            reply(connection, MHD_HTTP_OK, HtmlType, self.controlPage,
                  {{"Referrer-Policy", "no-referrer"},
                   {"X-Frame-Options", "DENY"},
                   {"Content-Security-Policy", "default-src 'self'; script-src 'unsafe-inline'; "
                                               "style-src 'unsafe-inline'; frame-ancestors 'none'"}},
                  MHD_RESPMEM_PERSISTENT);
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

    // The head of a request to /control/command: a request the gate refuses is answered at once and
    // its body never read; otherwise the body is read (takeCommand).
    void beginCommand(MHD_Connection* connection, const char* method, void** seen) {
        const char* authorization =
            MHD_lookup_connection_value(connection, MHD_HEADER_KIND, MHD_HTTP_HEADER_AUTHORIZATION);
        if (const auto refused =
                gate->refusal(peerOf(connection), method, authorization ? authorization : ""))
            return replyToCommand(connection, *refused);
        *seen = new CommandRequest; // freed when the request completes (completed())
    }

    // A piece of a command's body, or with none, its end: the command is handed to the board's
    // thread, after any before it.
    void takeCommand(MHD_Connection* connection, CommandRequest& request, const char* piece, size_t* bytes) {
        if (*bytes) {
            request.tooLarge = request.tooLarge || request.body.size() + qint64(*bytes) > MaxRequestBytes;
            if (!request.tooLarge) request.body.append(piece, qsizetype(*bytes));
            *bytes = 0;
            return;
        }
        const control::GateVerdict verdict =
            request.tooLarge
                ? control::GateVerdict{MHD_HTTP_CONTENT_TOO_LARGE, std::nullopt, "Payload Too Large"}
                : control::ControlGate::command(request.body);
        if (verdict.command)
            QMetaObject::invokeMethod(
                owner, [o = owner, c = *verdict.command] { emit o->commandReceived(c); },
                Qt::QueuedConnection);
        replyToCommand(connection, verdict);
    }

    static void replyToCommand(MHD_Connection* connection, const control::GateVerdict& verdict) {
        const QByteArray body = verdict.reason.isEmpty() ? QByteArray() : verdict.reason + '\n';
        if (verdict.status == MHD_HTTP_METHOD_NOT_ALLOWED)
            reply(connection, verdict.status, TextType, body, {{"Allow", "POST"}});
        else if (verdict.status == MHD_HTTP_UNAUTHORIZED)
            reply(connection, verdict.status, TextType, body, {{"WWW-Authenticate", "Bearer"}});
        else
            reply(connection, verdict.status, TextType, body);
    }

    static QString peerOf(MHD_Connection* connection) {
        const MHD_ConnectionInfo* info =
            MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CLIENT_ADDRESS);
        return info && info->client_addr ? QHostAddress(info->client_addr).toString() : QString();
    }

    // The library is done with a request: a command's request that was being read is freed.
    static void completed(void* cls, MHD_Connection*, void** seen, MHD_RequestTerminationCode) {
        if (*seen && *seen != &refused && *seen != cls) delete static_cast<CommandRequest*>(*seen);
        *seen = nullptr;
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
        }
        delete s;
        self.streamsChanged();
    }

    /// What a request that is answered already, or whose body means nothing, is marked with.
    static inline char refused = 0;

    FeedServer* const owner;
    const QByteArray overlay; ///< served straight from here, never copied
    const QByteArray controlPage;
    std::shared_ptr<control::ControlGate> gate; ///< set before the library starts, if at all
    MHD_Daemon* daemon = nullptr;

    std::mutex mutex;
    QByteArray json;
    quint64 version = 0;
    std::vector<Stream*> streams;
    bool stopping = false;
};

FeedServer::FeedServer(QObject* parent) : QObject(parent), m_shared(std::make_unique<Shared>(this)) {
    // Once a second the streams put aside are looked at, so that a client that has gone is let go;
    // every HeartbeatMs they get a comment that keeps proxies from closing them.
    m_tick.setInterval(1000);
    connect(&m_tick, &QTimer::timeout, this, [this] {
        const bool heartbeat = ++m_ticks % (HeartbeatMs / 1000) == 0;
        std::lock_guard lock(m_shared->mutex);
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
    const bool v6 = address.protocol() == QAbstractSocket::IPv6Protocol;
    // poll(), not epoll: with epoll, the library (0.9.75) served nobody again once a flood had filled
    // every connection (feed_hostile's flood).
    m_shared->daemon = MHD_start_daemon(
        MHD_USE_POLL_INTERNAL_THREAD | MHD_ALLOW_SUSPEND_RESUME | (v6 ? MHD_USE_IPv6 : MHD_NO_FLAG), 0,
        nullptr, nullptr, &Shared::answer, m_shared.get(), MHD_OPTION_LISTEN_SOCKET, fd,
        MHD_OPTION_CONNECTION_LIMIT, limit, MHD_OPTION_PER_IP_CONNECTION_LIMIT,
        unsigned(MaxConnectionsPerAddress), MHD_OPTION_CONNECTION_TIMEOUT, m_idleSeconds,
        MHD_OPTION_CONNECTION_MEMORY_LIMIT, ConnectionMemory, MHD_OPTION_NOTIFY_COMPLETED, &Shared::completed,
        m_shared.get(), MHD_OPTION_END);
    if (!m_shared->daemon) {
        ::close(fd);
        if (error) *error = QStringLiteral("the HTTP server did not start");
        return false;
    }
    m_port = port;
    m_tick.start();
    return true;
}

void FeedServer::acceptControl(std::shared_ptr<control::ControlGate> gate) {
    Q_ASSERT(!m_shared->daemon);
    m_shared->gate = std::move(gate);
}

const control::ControlGate* FeedServer::controlGate() const {
    return m_shared->gate.get();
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
