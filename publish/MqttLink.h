#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <thread>

namespace publish {

/// What a link needs to reach its broker: where, as whom, and its two topics.
struct LinkSettings {
    QByteArray host;
    int port = 1883;
    bool tls = false;
    QByteArray user;
    QByteArray password;
    QByteArray clientId;
    QByteArray stateTopic;  ///< the state, retained, QoS 1
    QByteArray statusTopic; ///< "online" at every connection; "offline" as the last will
    int keepAliveSeconds = 20;
    int firstRetryMs = 500; ///< the wait before the first retry; it doubles up to lastRetryMs
    int lastRetryMs = 2000;
};

/// A connection to an MQTT broker (libmosquitto) in a thread of its own, so that no broker, down,
/// slow, refusing or unreachable, ever holds up the caller. offer() hands it a state and returns at
/// once; the link keeps only the newest state not yet sent and publishes it, retained at QoS 1,
/// when the broker has taken the one before. It connects again after any failure, waiting a little
/// longer each time up to a limit, and then sends the newest state again.
///
/// `report` gets what the operator should know (a broker that cannot be reached, a refused login,
/// a topic the broker does not allow, and being back), each once until something else happens. It
/// is called on the link's thread.
class MqttLink {
public:
    using Report = std::function<void(const QString& message)>;

    MqttLink(LinkSettings settings, Report report);
    /// Marks the court offline if connected, and ends the thread (at most about two seconds).
    ~MqttLink();
    MqttLink(const MqttLink&) = delete;
    MqttLink& operator=(const MqttLink&) = delete;

    /// The newest state, with the time it was made (milliseconds since the epoch, sent along as the
    /// message's user property "sent").
    void offer(const QByteArray& state, qint64 madeAtMs);

    struct Shared;

private:
    std::shared_ptr<Shared> m_shared;
    std::thread m_thread;
};

} // namespace publish
