#include "ControlGate.h"

#include "platform/core/TimeSource.h"

#include <QMutexLocker>

namespace control {

namespace {
const QByteArray NotPaired = "pair with the address the board shows";
} // namespace

ControlGate::ControlGate(PairingToken token, const platform::TimeSource& time)
    : m_token(std::move(token)), m_time(time), m_limiter(time) {
    const QMutexLocker lock(&m_mutex);
    makeCode();
}

GateVerdict ControlGate::decide(const QString& peer, QByteArrayView method, QByteArrayView authorization,
                                QByteArrayView body) {
    if (auto refused = refusal(peer, method, authorization)) return *refused;
    return command(body);
}

std::optional<GateVerdict> ControlGate::notFromThePage(QByteArrayView method, QByteArrayView origin,
                                                       QByteArrayView host) {
    if (method != "POST") return GateVerdict{405, std::nullopt, "commands are sent with POST"};
    // A browser names the page a request comes from; the control page's own origin is the board's
    // address as the browser reached it. Another page (or a sandboxed one, "null") is turned away
    // before its request could count against the operator's device.
    if (!origin.isEmpty() && origin.toByteArray().toLower() != "http://" + host.toByteArray().toLower())
        return GateVerdict{403, std::nullopt, "commands come from the board's own control page"};
    return std::nullopt;
}

std::optional<GateVerdict> ControlGate::refusal(const QString& peer, QByteArrayView method,
                                                QByteArrayView authorization, QByteArrayView origin,
                                                QByteArrayView host) {
    if (auto refused = notFromThePage(method, origin, host)) return refused;
    const QByteArrayView credentials = bearerCredentials(authorization);
    // No credentials at all is no guess: a page of another site can send that much.
    if (credentials.isEmpty()) return GateVerdict{401, std::nullopt, NotPaired};
    const QMutexLocker lock(&m_mutex);
    if (m_limiter.lockedOut(peer))
        return GateVerdict{429, std::nullopt, "too many failed attempts; wait a minute"};
    if (!m_token.matches(credentials)) {
        m_limiter.recordFailure(peer);
        return GateVerdict{401, std::nullopt, NotPaired};
    }
    return std::nullopt;
}

GateVerdict ControlGate::command(QByteArrayView body) {
    const auto read = readCommand(body);
    if (const auto* error = std::get_if<CommandError>(&read))
        return {400, std::nullopt, error->reason.toUtf8()};
    if (const auto* toggle = std::get_if<ToggleBonus>(&read)) return {202, PageCommand(*toggle), {}};
    return {202, PageCommand(std::get<board::GameCommand>(read)), {}};
}

GateVerdict ControlGate::pair(const QString& peer, QByteArrayView method, QByteArrayView authorization,
                              QByteArrayView origin, QByteArrayView host) {
    if (auto refused = notFromThePage(method, origin, host)) return *refused;
    const QByteArrayView code = pairingCredentials(authorization);
    if (code.isEmpty()) return {401, std::nullopt, NotPaired};
    const QMutexLocker lock(&m_mutex);
    if (m_limiter.lockedOut(peer)) return {429, std::nullopt, "too many failed attempts; wait a minute"};
    if (codeExpired()) makeCode();
    if (!m_code.matches(code)) {
        m_limiter.recordFailure(peer);
        return {401, std::nullopt, "this pairing code is used or expired; scan the one the board shows now"};
    }
    makeCode(); // spent
    return {200, std::nullopt, "{\"token\":\"" + m_token.text() + "\"}"};
}

QByteArray ControlGate::pairingCode() const {
    const QMutexLocker lock(&m_mutex);
    return m_code.text();
}

bool ControlGate::renewExpiredCode() {
    const QMutexLocker lock(&m_mutex);
    if (!codeExpired()) return false;
    makeCode();
    return true;
}

void ControlGate::makeCode() {
    m_code = PairingToken::generate();
    m_codeMadeMs = m_time.monotonicMs();
}

bool ControlGate::codeExpired() const {
    return m_time.monotonicMs() - m_codeMadeMs >= PairingCodeLifetimeMs;
}

} // namespace control
