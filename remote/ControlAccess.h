#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QtGlobal>

#include <deque>

namespace platform {
class TimeSource;
}

namespace control {

/// The secret that pairs a control page with the board: made afresh at every start, never stored.
class PairingToken {
public:
    /// 256 bits from the system's secure random source, as 43 characters of base64url.
    static PairingToken generate();
    /// A given token, for tests.
    explicit PairingToken(QByteArray text) : m_text(std::move(text)) {}

    const QByteArray& text() const { return m_text; }
    /// Whether `candidate` is the token. The time taken depends on the token's length only, never
    /// on how much of the candidate is right, so a guess learns nothing from the answer's timing.
    bool matches(QByteArrayView candidate) const;

private:
    QByteArray m_text;
};

/// The credentials of an "Authorization: Bearer <token>" header value; empty for no header or any
/// other scheme. The scheme's name is case-insensitive, as HTTP has it.
QByteArrayView bearerCredentials(QByteArrayView authorization);

/// Counts failed attempts per client address: an address that fails `MaxFailures` times within
/// `WindowMs` is locked out for `LockoutMs`, during which even a right token is refused, so that a
/// guesser gains nothing by going on. At most `MaxAddresses` addresses are tracked; past that the
/// one whose last failure is oldest is forgotten first.
class FailureLimiter {
public:
    static constexpr int MaxFailures = 10;
    static constexpr qint64 WindowMs = 60'000;
    static constexpr qint64 LockoutMs = 60'000;
    static constexpr qsizetype MaxAddresses = 4096;

    /// Reads the time from `time`, which must outlive the limiter.
    explicit FailureLimiter(const platform::TimeSource& time) : m_time(time) {}

    /// Whether `address` is locked out now.
    bool lockedOut(const QString& address);
    /// One more failure from `address`; the one that reaches the limit starts its lockout.
    void recordFailure(const QString& address);
    /// How many addresses are tracked.
    qsizetype trackedAddresses() const { return m_clients.size(); }

private:
    struct Client {
        std::deque<qint64> failures; ///< times of the failures within the window, oldest first
        qint64 lockedUntil = 0;      ///< 0 while not locked out
    };
    void forgetOldest();

    const platform::TimeSource& m_time;
    QHash<QString, Client> m_clients;
};

} // namespace control
