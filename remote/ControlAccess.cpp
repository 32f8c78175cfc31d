#include "ControlAccess.h"

#include "platform/core/TimeSource.h"

#include <QRandomGenerator>

#include <algorithm>
#include <array>

namespace control {

PairingToken PairingToken::generate() {
    std::array<quint32, 8> bits{};
    QRandomGenerator::system()->fillRange(bits.data(), bits.size());
    const QByteArray raw(reinterpret_cast<const char*>(bits.data()), qsizetype(sizeof bits));
    return PairingToken(raw.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

bool PairingToken::matches(QByteArrayView candidate) const {
    // Every byte of the token is compared, whatever the candidate holds; a difference anywhere,
    // including in the length, leaves bits in `difference`.
    unsigned difference = candidate.size() == m_text.size() ? 0u : 1u;
    for (qsizetype i = 0; i < m_text.size(); ++i) {
        const unsigned char given = i < candidate.size() ? uchar(candidate[i]) : 0;
        difference |= unsigned(given ^ uchar(m_text[i]));
    }
    return !m_text.isEmpty() && difference == 0;
}

QByteArrayView bearerCredentials(QByteArrayView authorization) {
    static constexpr QByteArrayView scheme = "bearer ";
    if (authorization.size() <= scheme.size()) return {};
    if (authorization.first(scheme.size()).toByteArray().toLower() != scheme) return {};
    return authorization.sliced(scheme.size()).trimmed();
}

bool FailureLimiter::lockedOut(const QString& address) {
    const auto it = m_clients.find(address);
    if (it == m_clients.end() || it->lockedUntil == 0) return false;
    if (m_time.monotonicMs() < it->lockedUntil) return true;
    m_clients.erase(it);
    return false;
}

void FailureLimiter::recordFailure(const QString& address) {
    const qint64 now = m_time.monotonicMs();
    if (!m_clients.contains(address) && m_clients.size() >= MaxAddresses) forgetOldest();
    Client& client = m_clients[address];
    if (client.lockedUntil != 0) return;
    while (!client.failures.empty() && now - client.failures.front() >= WindowMs)
        client.failures.pop_front();
    client.failures.push_back(now);
    if (qsizetype(client.failures.size()) >= MaxFailures) {
        client.failures.clear();
        client.lockedUntil = now + LockoutMs;
    }
}

void FailureLimiter::forgetOldest() {
    const auto lastSeen = [](const Client& c) {
        return c.failures.empty() ? c.lockedUntil - LockoutMs : c.failures.back();
    };
    const auto oldest =
        std::min_element(m_clients.begin(), m_clients.end(),
                         [&](const Client& a, const Client& b) { return lastSeen(a) < lastSeen(b); });
    if (oldest != m_clients.end()) m_clients.erase(oldest);
}

} // namespace control
