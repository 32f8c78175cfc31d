#include "MqttLink.h"

#include <QCoreApplication>

#include <mosquitto.h>
#include <mqtt_protocol.h>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>

namespace publish {

struct MqttLink::Shared {
    LinkSettings settings;
    Report report;
    int wakeFd = -1; ///< an eventfd that ends the link's wait for its socket

    std::mutex mutex;
    std::condition_variable changed;
    QByteArray newest; ///< the newest state offered
    qint64 madeAtMs = 0;
    bool fresh = false; ///< newest has not been sent on this connection
    bool stop = false;
    bool finished = false;

    ~Shared() {
        if (wakeFd >= 0) ::close(wakeFd);
    }

    void wake() {
        const eventfd_t one = 1;
        eventfd_write(wakeFd, one);
        changed.notify_all();
    }
    bool stopping() {
        std::lock_guard lock(mutex);
        return stop;
    }
};

namespace {

using Clock = std::chrono::steady_clock;

// How long a broker may take to answer a connection before the link gives up on it and tries again.
constexpr auto AnswerTime = std::chrono::seconds(10);

QString tr(const char* text) {
    return QCoreApplication::translate("Publish", text);
}

// One run of the link on its thread: the client and what it knows of the connection now.
class Run {
public:
    explicit Run(std::shared_ptr<MqttLink::Shared> shared)
        : m_shared(std::move(shared)), m_settings(m_shared->settings),
          m_broker(QStringLiteral("%1:%2").arg(QString::fromUtf8(m_settings.host)).arg(m_settings.port)) {}

    void operator()() {
        m_client = mosquitto_new(m_settings.clientId.constData(), true, this);
        if (m_client && configure()) {
            int retryMs = m_settings.firstRetryMs;
            while (!m_shared->stopping()) {
                if (connection()) retryMs = m_settings.firstRetryMs;
                if (m_shared->stopping()) break;
                waitMs(retryMs);
                retryMs = std::min(retryMs * 2, m_settings.lastRetryMs);
            }
        } else {
            say(tr("cannot set up the MQTT client for %1; the board runs without publishing").arg(m_broker));
        }
        if (m_client) mosquitto_destroy(m_client);
        std::lock_guard lock(m_shared->mutex);
        m_shared->finished = true;
        m_shared->changed.notify_all();
    }

private:
    enum class Phase { Connecting, Accepted, Refused };

    bool configure() {
        mosquitto_int_option(m_client, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V5);
        if (!m_settings.user.isEmpty() &&
            mosquitto_username_pw_set(
                m_client, m_settings.user.constData(),
                m_settings.password.isNull() ? nullptr : m_settings.password.constData()) != MOSQ_ERR_SUCCESS)
            return false;
        if (m_settings.tls) {
            // The system's certificate authorities, as every other program on the machine trusts them.
            mosquitto_int_option(m_client, MOSQ_OPT_TLS_USE_OS_CERTS, 1);
            if (mosquitto_tls_set(m_client, nullptr, "/etc/ssl/certs", nullptr, nullptr, nullptr) !=
                MOSQ_ERR_SUCCESS)
                return false;
        }
        static constexpr char Offline[] = "offline";
        if (mosquitto_will_set_v5(m_client, m_settings.statusTopic.constData(), int(sizeof Offline - 1),
                                  Offline, 1, true, nullptr) != MOSQ_ERR_SUCCESS)
            return false;
        mosquitto_connect_v5_callback_set(
            m_client, [](mosquitto*, void* run, int reason, int, const mosquitto_property*) {
                auto* self = static_cast<Run*>(run);
                self->m_phase = reason == 0 ? Phase::Accepted : Phase::Refused;
                self->m_refusal = reason;
            });
        mosquitto_publish_v5_callback_set(
            m_client, [](mosquitto*, void* run, int mid, int reason, const mosquitto_property*) {
                static_cast<Run*>(run)->published(mid, reason);
            });
        return true;
    }

    // One connection, from the attempt to its end; true when the broker had accepted it.
    bool connection() {
        m_phase = Phase::Connecting;
        m_stateMid = 0;
        errno = 0;
        const int rc = mosquitto_connect_async(m_client, m_settings.host.constData(), m_settings.port,
                                               m_settings.keepAliveSeconds);
        if (rc != MOSQ_ERR_SUCCESS) {
            say(connectProblem(rc));
            return false;
        }
        {
            // Every connection starts with the newest state: the broker may have lost it meanwhile.
            std::lock_guard lock(m_shared->mutex);
            m_shared->fresh = !m_shared->newest.isNull();
        }
        const Clock::time_point deadline = Clock::now() + AnswerTime;
        bool accepted = false;
        while (true) {
            if (m_shared->stopping()) {
                if (accepted) goOffline();
                mosquitto_disconnect(m_client);
                return accepted;
            }
            const int step = awaitSocket();
            if (m_phase == Phase::Refused) {
                say(tr("the broker at %1 refused the board: %2")
                        .arg(m_broker, QString::fromUtf8(mosquitto_reason_string(m_refusal))));
                mosquitto_disconnect(m_client);
                return false;
            }
            if (step != MOSQ_ERR_SUCCESS) {
                // Before its answer a broker that closes the connection is seen as an end of the
                // stream or, when our CONNECT was still unread, as a reset: both are the same refusal.
                const bool closed =
                    (step == MOSQ_ERR_CONN_LOST && errno == 0) ||
                    ((step == MOSQ_ERR_CONN_LOST || step == MOSQ_ERR_ERRNO) && errno == ECONNRESET);
                say(accepted ? tr("lost the connection to the broker at %1; trying again").arg(m_broker)
                    : closed ? tr("the broker at %1 closed the connection before answering").arg(m_broker)
                             : connectProblem(step));
                mosquitto_disconnect(m_client);
                return accepted;
            }
            if (m_phase == Phase::Connecting && Clock::now() > deadline) {
                say(tr("the broker at %1 did not answer within %2 s").arg(m_broker).arg(AnswerTime.count()));
                mosquitto_disconnect(m_client);
                return false;
            }
            if (m_phase == Phase::Accepted) {
                if (!accepted) {
                    accepted = true;
                    say(m_said.isEmpty() ? tr("publishing to %1 at %2")
                                               .arg(m_broker, QString::fromUtf8(m_settings.stateTopic))
                                         : tr("publishing to %1 again").arg(m_broker));
                    static constexpr char Online[] = "online";
                    mosquitto_publish_v5(m_client, &m_statusMid, m_settings.statusTopic.constData(),
                                         int(sizeof Online - 1), Online, 1, true, nullptr);
                }
                if (m_stateMid == 0) sendNewest();
            }
        }
    }

    // Waits for the socket, a new state or the end, and lets the client do its part; gives the
    // client's result.
    int awaitSocket() {
        pollfd fds[2] = {
            {mosquitto_socket(m_client), short(POLLIN | (mosquitto_want_write(m_client) ? POLLOUT : 0)), 0},
            {m_shared->wakeFd, POLLIN, 0}};
        if (::poll(fds, 2, 500) < 0 && errno != EINTR) return MOSQ_ERR_ERRNO;
        if (fds[1].revents & POLLIN) {
            eventfd_t count;
            eventfd_read(m_shared->wakeFd, &count);
        }
        errno = 0;
        int rc = MOSQ_ERR_SUCCESS;
        if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) rc = mosquitto_loop_read(m_client, 1);
        if (rc == MOSQ_ERR_SUCCESS && (fds[0].revents & POLLOUT)) rc = mosquitto_loop_write(m_client, 1);
        if (rc == MOSQ_ERR_SUCCESS) rc = mosquitto_loop_misc(m_client);
        return rc;
    }

    // The newest state, if it has not gone out on this connection; one at a time, so that a slow
    // broker never has more than one old state queued for it.
    void sendNewest() {
        QByteArray state;
        qint64 madeAtMs = 0;
        {
            std::lock_guard lock(m_shared->mutex);
            if (!m_shared->fresh) return;
            m_shared->fresh = false;
            state = m_shared->newest;
            madeAtMs = m_shared->madeAtMs;
        }
        mosquitto_property* properties = nullptr;
        mosquitto_property_add_string_pair(&properties, MQTT_PROP_USER_PROPERTY, "sent",
                                           QByteArray::number(madeAtMs).constData());
        int mid = 0;
        if (mosquitto_publish_v5(m_client, &mid, m_settings.stateTopic.constData(), int(state.size()),
                                 state.constData(), 1, true, properties) == MOSQ_ERR_SUCCESS)
            m_stateMid = mid;
        mosquitto_property_free_all(&properties);
    }

    void published(int mid, int reason) {
        if (mid == m_stateMid) m_stateMid = 0;
        if (reason >= 0x80)
            say(tr("the broker at %1 does not let this board publish to %2: %3")
                    .arg(m_broker,
                         QString::fromUtf8(mid == m_statusMid ? m_settings.statusTopic
                                                              : m_settings.stateTopic),
                         QString::fromUtf8(mosquitto_reason_string(reason))));
    }

    // A board that ends in order marks its court offline as a dying one would: by its last will.
    void goOffline() {
        mosquitto_disconnect_v5(m_client, MQTT_RC_DISCONNECT_WITH_WILL_MSG, nullptr);
        for (int i = 0; i < 10 && mosquitto_want_write(m_client); ++i) {
            pollfd fd{mosquitto_socket(m_client), POLLOUT, 0};
            if (::poll(&fd, 1, 100) <= 0 || mosquitto_loop_write(m_client, 1) != MOSQ_ERR_SUCCESS) break;
        }
    }

    QString connectProblem(int rc) const {
        if (rc == MOSQ_ERR_EAI)
            return tr("cannot find the broker's host '%1'").arg(QString::fromUtf8(m_settings.host));
        const QString why = rc == MOSQ_ERR_ERRNO || (rc == MOSQ_ERR_CONN_LOST && errno != 0)
                                ? QString::fromLocal8Bit(std::strerror(errno))
                                : QString::fromUtf8(mosquitto_strerror(rc));
        return tr("cannot reach the broker at %1: %2").arg(m_broker, why);
    }

    void waitMs(int ms) {
        std::unique_lock lock(m_shared->mutex);
        m_shared->changed.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_shared->stop; });
    }

    // Each thing once, until something else has happened; nothing once the link is being ended, so
    // that a report never reaches an owner that has gone.
    void say(const QString& message) {
        if (message == m_said) return;
        m_said = message;
        std::lock_guard lock(m_shared->mutex);
        if (!m_shared->stop) m_shared->report(message);
    }

    std::shared_ptr<MqttLink::Shared> m_shared;
    const LinkSettings& m_settings;
    const QString m_broker;
    mosquitto* m_client = nullptr;
    Phase m_phase = Phase::Connecting;
    int m_refusal = 0;
    int m_stateMid = 0; ///< the state the broker has not yet taken; 0 when none
    int m_statusMid = 0;
    QString m_said;
};

} // namespace

MqttLink::MqttLink(LinkSettings settings, Report report) : m_shared(std::make_shared<Shared>()) {
    static std::once_flag initialised;
    std::call_once(initialised, [] { mosquitto_lib_init(); });
    m_shared->settings = std::move(settings);
    m_shared->report = std::move(report);
    m_shared->wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    m_thread = std::thread(Run(m_shared));
}

MqttLink::~MqttLink() {
    std::unique_lock lock(m_shared->mutex);
    m_shared->stop = true;
    lock.unlock();
    m_shared->wake();
    lock.lock();
    // A host name still being looked up cannot be interrupted: the thread is left to end on its own
    // rather than hold up the end of the program.
    if (m_shared->changed.wait_for(lock, std::chrono::seconds(2), [this] { return m_shared->finished; })) {
        lock.unlock();
        m_thread.join();
    } else {
        lock.unlock();
        m_thread.detach();
    }
}

void MqttLink::offer(const QByteArray& state, qint64 madeAtMs) {
    {
        std::lock_guard lock(m_shared->mutex);
        m_shared->newest = state;
        m_shared->madeAtMs = madeAtMs;
        m_shared->fresh = true;
    }
    m_shared->wake();
}

} // namespace publish
