/*
 * Speaks HTTP over plain sockets, driven by the event loop. One-off requests run a local loop
 * until the reply is complete, the server closes, an error occurs or time runs out; the event
 * client stays connected and cuts its stream into events as bytes arrive. Both gather bytes in a
 * buffer and try the shared head parser again until the blank line has come.
 */
#include "RawHttp.h"

#include <QEventLoop>
#include <QTimer>

namespace rawhttp {

namespace {

// Splits a response head into its status and lower-case headers; false while it is incomplete.
bool parseHead(const QByteArray& data, Reply& reply, qsizetype& bodyStart) {
    const qsizetype end = data.indexOf("\r\n\r\n");
    if (end < 0) return false;
    // Splitting at the line feed leaves a carriage return on each line, which trimming removes.
    const QList<QByteArray> lines = data.left(end).split('\n');
    const QList<QByteArray> statusLine = lines.first().trimmed().split(' ');
    reply.status = statusLine.size() > 1 ? statusLine[1].toInt() : 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0)
            reply.headers[lines[i].left(colon).trimmed().toLower()] = lines[i].mid(colon + 1).trimmed();
    }
    bodyStart = end + 4;
    return true;
}

} // namespace

QByteArray get(const QByteArray& path, const QByteArray& method) {
    return method + ' ' + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
}

Reply exchange(quint16 port, const QByteArray& request, bool head, int timeoutMs) {
    Reply reply;
    QTcpSocket socket;
    QByteArray data;
    // Declared after the socket so that it is destroyed first: as context of the connections it
    // takes the handlers with it before the socket closes.
    QEventLoop loop;
    bool done = false;
    const auto check = [&] {
        data += socket.readAll();
        qsizetype bodyStart = 0;
        if (!parseHead(data, reply, bodyStart)) return;
        reply.body = data.mid(bodyStart);
        const bool hasLength = reply.headers.contains("content-length");
        // A server that announces it closes is read until it has.
        const bool closing = reply.headers.value("connection").compare("close", Qt::CaseInsensitive) == 0;
        // An answer to a HEAD request may announce a length but carries no body, so its head alone
        // completes it.
        if (head ||
            (hasLength && !closing && reply.body.size() >= reply.headers["content-length"].toLongLong())) {
            done = true;
            loop.quit();
        }
    };
    QObject::connect(&socket, &QTcpSocket::connected, &loop, [&] { socket.write(request); });
    QObject::connect(&socket, &QTcpSocket::readyRead, &loop, check);
    QObject::connect(&socket, &QTcpSocket::disconnected, &loop, [&] {
        // Bytes that came just before the close may still be unread.
        check();
        reply.closedByServer = true;
        loop.quit();
    });
    QObject::connect(&socket, &QTcpSocket::errorOccurred, &loop, [&](QAbstractSocket::SocketError e) {
        if (e == QAbstractSocket::RemoteHostClosedError) {
            check();
            reply.closedByServer = true;
        }
        loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    socket.connectToHost(QHostAddress::LocalHost, port);
    loop.exec();
    // A reply cut off by the timeout may already have a parsed status; it is reset to 0, though
    // headers and body stay.
    if (!done && !reply.closedByServer) reply.status = 0;
    return reply;
}

EventClient::EventClient(quint16 port, const QHostAddress& from, QObject* parent) : QObject(parent) {
    connect(&m_socket, &QTcpSocket::connected, this, [this] { m_socket.write(get("/events")); });
    connect(&m_socket, &QTcpSocket::readyRead, this, &EventClient::read);
    m_socket.bind(from);
    m_socket.connectToHost(QHostAddress::LocalHost, port);
}

void EventClient::read() {
    m_buffer += m_socket.readAll();
    if (!m_headDone) {
        Reply head;
        qsizetype bodyStart = 0;
        if (!parseHead(m_buffer, head, bodyStart)) return;
        m_status = head.status;
        m_buffer.remove(0, bodyStart);
        m_headDone = true;
    }
    qsizetype end;
    // One read can bring several events or part of one: "data: a\n\ndata: b" yields a, and the
    // rest waits in the buffer for its blank line.
    while ((end = m_buffer.indexOf("\n\n")) >= 0) {
        const QByteArray block = m_buffer.left(end);
        m_buffer.remove(0, end + 2);
        for (const QByteArray& line : block.split('\n')) {
            // Other lines, such as comments or event names, are dropped; 6 is the length of the
            // prefix.
            if (!line.startsWith("data: ")) continue;
            m_events << line.mid(6);
            emit eventReceived(m_events.last());
        }
    }
}

} // namespace rawhttp
