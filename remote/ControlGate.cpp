#include "ControlGate.h"

#include <QMutexLocker>

namespace control {

ControlGate::ControlGate(PairingToken token, const platform::TimeSource& time)
    : m_token(std::move(token)), m_limiter(time) {}

GateVerdict ControlGate::decide(const QString& peer, QByteArrayView method, QByteArrayView authorization,
                                QByteArrayView body) {
    if (auto refused = refusal(peer, method, authorization)) return *refused;
    return command(body);
}

std::optional<GateVerdict> ControlGate::refusal(const QString& peer, QByteArrayView method,
                                                QByteArrayView authorization) {
    if (method != "POST") return GateVerdict{405, std::nullopt, "commands are sent with POST"};
    const QMutexLocker lock(&m_mutex);
    if (m_limiter.lockedOut(peer))
        return GateVerdict{429, std::nullopt, "too many failed attempts; wait a minute"};
    if (!m_token.matches(bearerCredentials(authorization))) {
        m_limiter.recordFailure(peer);
        return GateVerdict{401, std::nullopt, "pair with the address the board shows"};
    }
    return std::nullopt;
}

GateVerdict ControlGate::command(QByteArrayView body) {
    const auto read = readCommand(body);
    if (const auto* error = std::get_if<CommandError>(&read))
        return {400, std::nullopt, error->reason.toUtf8()};
    return {202, std::get<board::GameCommand>(read), {}};
}

} // namespace control
