#include "FeedServer.h"

#include <QFile>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QTcpServer>
#include <QTcpSocket>

#include <sys/socket.h>

namespace feed {

namespace {

using Status = QHttpServerResponder::StatusCode;

const QByteArray JsonType = QByteArrayLiteral("application/json");
const QByteArray HtmlType = QByteArrayLiteral("text/html; charset=utf-8");
const QByteArray TextType = QByteArrayLiteral("text/plain; charset=utf-8");

// One complete response with a length; a HEAD request gets the same head and no body.
void reply(QHttpServerResponder& responder, bool head, Status status, const QByteArray& type,
           const QByteArray& body, QHttpServerResponder::HeaderList extra = {}) {
    responder.writeStatusLine(status);
    responder.writeHeader("Content-Type", type);
    responder.writeHeader("Content-Length", QByteArray::number(body.size()));
    responder.writeHeader("Cache-Control", "no-store");
    responder.writeHeader("X-Content-Type-Options", "nosniff");
    responder.writeHeaders(extra);
    responder.writeBody(head ? QByteArray() : body);
}

QByteArray loadOverlay() {
    QFile page(QStringLiteral(":/feed/overlay.html"));
    return page.open(QIODevice::ReadOnly) ? page.readAll() : QByteArray();
}

} // namespace

// Hands every accepted socket to the feed before the HTTP server sees it, so that the feed's guard
// on its incoming bytes runs first, and turns connections beyond the limit away at once.
class FeedServer::Listener : public QTcpServer {
public:
    explicit Listener(FeedServer* feed) : m_feed(feed) {}

protected:
    void incomingConnection(qintptr descriptor) override {
        auto* socket = new QTcpSocket(this);
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            return;
        }
        if (m_feed->m_connections.size() >= MaxConnections) {
            m_feed->refuse(socket, 503, "Service Unavailable");
            return;
        }
        m_feed->adopt(socket);
        addPendingConnection(socket);
    }

private:
    FeedServer* m_feed;
};

FeedServer::FeedServer(QObject* parent) : QAbstractHttpServer(parent), m_overlay(loadOverlay()) {
    m_heartbeat.setInterval(HeartbeatMs);
    connect(&m_heartbeat, &QTimer::timeout, this, &FeedServer::heartbeat);
}

FeedServer::~FeedServer() {
    // The sockets go with the listener after this object's own members: they must not call back.
    for (auto it = m_connections.cbegin(); it != m_connections.cend(); ++it)
        disconnect(it.key(), nullptr, this, nullptr);
    m_connections.clear();
}

bool FeedServer::start(const QHostAddress& address, quint16 port, QString* error) {
    auto listener = std::make_unique<Listener>(this);
    if (!listener->listen(address, port)) {
        if (error) *error = listener->errorString();
        return false;
    }
    m_listener = listener.release();
    bind(m_listener);
    m_heartbeat.start();
    return true;
}

quint16 FeedServer::port() const {
    return m_listener ? m_listener->serverPort() : 0;
}

void FeedServer::publish(const FeedState& state) {
    if (m_version > 0 && state == m_state) return;
    m_state = state;
    ++m_version;
    m_json = stateJson(m_state, m_version);
    const QList<QTcpSocket*> sockets = m_connections.keys();
    for (QTcpSocket* socket : sockets)
        if (m_connections.value(socket).stream) writeEvent(socket);
}

void FeedServer::closeStreams() {
    for (auto it = m_connections.cbegin(); it != m_connections.cend(); ++it)
        if (it->stream) it.key()->disconnectFromHost();
}

int FeedServer::streamCount() const {
    return int(std::count_if(m_connections.cbegin(), m_connections.cend(),
                             [](const Connection& c) { return c.stream; }));
}

void FeedServer::adopt(QTcpSocket* socket) {
    Connection& connection = m_connections[socket];
    connection.idle = new QTimer(socket);
    connection.idle->setSingleShot(true);
    connection.idle->start(m_idleMs);
    connect(connection.idle, &QTimer::timeout, this, [this, socket] { drop(socket); });
    // Connected before the HTTP server's own reader, so it sees each piece of a request first.
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] { countBytes(socket); });
    connect(socket, &QObject::destroyed, this, [this, socket] {
        if (m_connections.take(socket).stream) emit streamsChanged();
    });
}

void FeedServer::countBytes(QTcpSocket* socket) {
    auto it = m_connections.find(socket);
    if (it == m_connections.end()) return;
    // The HTTP server reads a request within a transaction and takes only what is new each time.
    it->pendingBytes += socket->bytesAvailable();
    if (it->pendingBytes > MaxRequestBytes) refuse(socket, 413, "Payload Too Large");
}

bool FeedServer::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) {
    auto it = m_connections.find(socket);
    if (it != m_connections.end()) {
        it->pendingBytes = 0;
        it->idle->start(m_idleMs);
    }
    QHttpServerResponder responder = makeResponder(request, socket);
    const auto method = request.method();
    const bool head = method == QHttpServerRequest::Method::Head;
    const QString path = request.url().path();
    bool streaming = false;
    if (method != QHttpServerRequest::Method::Get && !head) {
        reply(responder, false, Status::MethodNotAllowed, TextType, "Read-only: GET or HEAD only.\n",
              {{"Allow", "GET, HEAD"}});
    } else if (path == u"/state.json") {
        reply(responder, head, Status::Ok, JsonType, m_json + '\n', {{"Access-Control-Allow-Origin", "*"}});
    } else if (path == u"/overlay.html") {
        reply(responder, head, Status::Ok, HtmlType, m_overlay);
    } else if (path == u"/events") {
        responder.writeStatusLine(Status::Ok);
        responder.writeHeader("Content-Type", "text/event-stream");
        responder.writeHeader("Cache-Control", "no-store");
        responder.writeHeader("Access-Control-Allow-Origin", "*");
        if (head) {
            responder.writeHeader("Content-Length", "0");
            responder.writeBody(QByteArray());
        } else {
            responder.writeHeader("Connection", "close");
            responder.writeBody(QByteArrayLiteral("retry: 1000\n\n"));
            openStream(socket);
            streaming = true;
        }
    } else {
        reply(responder, head, Status::NotFound, TextType,
              "Not found. The feed serves /overlay.html, /state.json and /events.\n");
    }
    // A client that says it is done gets the connection closed once the answer is out.
    if (!streaming && request.value("connection").compare("close", Qt::CaseInsensitive) == 0)
        socket->disconnectFromHost();
    return true;
}

void FeedServer::missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) {
    QHttpServerResponder responder = makeResponder(request, socket);
    reply(responder, false, Status::NotFound, TextType, "Not found.\n");
}

void FeedServer::openStream(QTcpSocket* socket) {
    auto it = m_connections.find(socket);
    if (it == m_connections.end()) return;
    it->stream = true;
    it->idle->stop();
    // A stream only listens from now on: whatever its client still sends is read and dropped.
    disconnect(socket, &QTcpSocket::readyRead, nullptr, nullptr);
    connect(socket, &QTcpSocket::readyRead, socket, [socket] { socket->readAll(); });
    writeEvent(socket);
    emit streamsChanged();
}

void FeedServer::writeEvent(QTcpSocket* socket) {
    if (socket->bytesToWrite() > MaxBacklogBytes) {
        drop(socket);
        return;
    }
    socket->write("id: " + QByteArray::number(m_version) + "\ndata: " + m_json + "\n\n");
}

void FeedServer::heartbeat() {
    const QList<QTcpSocket*> sockets = m_connections.keys();
    for (QTcpSocket* socket : sockets) {
        if (!m_connections.value(socket).stream) continue;
        if (socket->bytesToWrite() > MaxBacklogBytes)
            drop(socket);
        else
            socket->write(":\n\n");
    }
}

void FeedServer::refuse(QTcpSocket* socket, int status, const QByteArray& reason) {
    // The HTTP server reads nothing more from this client; what still comes is read and dropped.
    disconnect(socket, &QTcpSocket::readyRead, nullptr, nullptr);
    if (socket->isTransactionStarted()) socket->commitTransaction();
    socket->readAll();
    connect(socket, &QTcpSocket::readyRead, socket, [socket] { socket->readAll(); });
    const QByteArray body = reason + '\n';
    socket->write("HTTP/1.1 " + QByteArray::number(status) + ' ' + reason +
                  "\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: " +
                  QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
    // Close the sending side once the answer is out, so the client reads it to the end before the
    // connection goes; a client that does not close its side in time is cut off.
    connect(socket, &QTcpSocket::bytesWritten, socket, [socket] {
        if (socket->bytesToWrite() == 0) ::shutdown(int(socket->socketDescriptor()), SHUT_WR);
    });
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    auto it = m_connections.find(socket);
    if (it != m_connections.end())
        it->idle->start(2000);
    else
        QTimer::singleShot(2000, socket, [this, socket] { drop(socket); });
}

void FeedServer::drop(QTcpSocket* socket) {
    socket->abort();
    socket->deleteLater();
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
