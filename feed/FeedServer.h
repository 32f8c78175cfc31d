#pragma once

#include "FeedState.h"

#include <QAbstractHttpServer>
#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QTimer>

class QTcpSocket;

namespace feed {

/// The live feed: a read-only HTTP server that publishes the game to stream overlays.
///
///   GET /state.json    the game now, as JSON (stateJson)
///   GET /events        the same JSON as Server-Sent Events: the state at once, then every change
///   GET /overlay.html  a self-contained scoreboard page that follows /events
///
/// HEAD works on all three. Other methods get 405, other paths 404. The server runs in the board's
/// thread and never waits on a client: a request longer than MaxRequestBytes is refused with 413, a
/// connection that has not finished a request in time (setIdleTimeout) is closed, and an event stream whose
/// client falls more than MaxBacklogBytes behind is dropped.
class FeedServer : public QAbstractHttpServer {
    Q_OBJECT

public:
    static constexpr qint64 MaxRequestBytes = 8 * 1024;
    static constexpr qint64 MaxBacklogBytes = 256 * 1024;
    static constexpr int MaxConnections = 256;
    /// How long a connection may take to finish a request, unless set otherwise.
    static constexpr int DefaultIdleMs = 10'000;
    static constexpr int HeartbeatMs = 15'000;

    explicit FeedServer(QObject* parent = nullptr);
    ~FeedServer() override;

    /// How long a connection may take to send a complete request, from its start or the last one.
    void setIdleTimeout(int ms) { m_idleMs = ms; }

    /// Starts listening. False, with the reason in `error`, when the address cannot be had.
    bool start(const QHostAddress& address, quint16 port, QString* error = nullptr);
    /// The port listened on (useful after asking for port 0); 0 before a successful start.
    quint16 port() const;

    /// Makes `state` the one served, and pushes it to every event stream if it differs from the last.
    void publish(const FeedState& state);
    /// The change counter of the state served: 0 before the first publish, then one more per change.
    quint64 version() const { return m_version; }
    /// The JSON served at /state.json now.
    const QByteArray& json() const { return m_json; }
    /// Ends every event stream once what was written to it is out; the clients reconnect by themselves.
    void closeStreams();
    /// How many event streams are open.
    int streamCount() const;
    /// How many client connections the server holds, streams included.
    int connectionCount() const { return int(m_connections.size()); }

signals:
    /// An event stream has been opened (its first event written) or has gone.
    void streamsChanged();

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
    class Listener;
    struct Connection {
        qint64 pendingBytes = 0; ///< bytes received since the last complete request
        bool stream = false;
        QTimer* idle = nullptr;
    };

    void adopt(QTcpSocket* socket);
    void countBytes(QTcpSocket* socket);
    void openStream(QTcpSocket* socket);
    void writeEvent(QTcpSocket* socket);
    void heartbeat();
    void refuse(QTcpSocket* socket, int status, const QByteArray& reason);
    void drop(QTcpSocket* socket);

    Listener* m_listener = nullptr;
    QHash<QTcpSocket*, Connection> m_connections;
    FeedState m_state;
    quint64 m_version = 0;
    QByteArray m_json;
    QByteArray m_overlay;
    QTimer m_heartbeat;
    int m_idleMs = DefaultIdleMs;
};

/// The message for a feed that could not start, for standard error.
QString cannotServeMessage(const QHostAddress& address, quint16 port, const QString& reason);

} // namespace feed
