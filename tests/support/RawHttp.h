#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QTcpSocket>

/// An HTTP client for tests that writes exactly the bytes it is given and reads the answer without
/// blocking the thread, so that a server in the same thread keeps running.
namespace rawhttp {

struct Reply {
    int status = 0;                       ///< 0 when no status line came
    QMap<QByteArray, QByteArray> headers; ///< names in lower case
    QByteArray body;
    bool closedByServer = false;
};

/// Sends `request` to 127.0.0.1:`port` and reads one response: its head, then Content-Length bytes
/// of body, or everything until the server closes when there is no length. Gives up after `timeoutMs`.
Reply exchange(quint16 port, const QByteArray& request, bool head = false, int timeoutMs = 5000);

/// "GET /path HTTP/1.1" with a Host header.
QByteArray get(const QByteArray& path, const QByteArray& method = "GET");

/// A client of /events that keeps the stream open and collects its events' data lines; it connects
/// from the loopback address `from` (the feed takes only so many connections from one address).
class EventClient : public QObject {
    Q_OBJECT
public:
    explicit EventClient(quint16 port, const QHostAddress& from = QHostAddress(QHostAddress::LocalHost),
                         QObject* parent = nullptr);
    /// The data of every event received so far, in order.
    const QList<QByteArray>& events() const { return m_events; }
    int status() const { return m_status; }
    QTcpSocket& socket() { return m_socket; }

signals:
    void eventReceived(const QByteArray& data);

private:
    void read();
    QTcpSocket m_socket;
    QByteArray m_buffer;
    bool m_headDone = false;
    int m_status = 0;
    QList<QByteArray> m_events;
};

} // namespace rawhttp
