#pragma once

#include "ControlAccess.h"
#include "ControlCommand.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QMutex>
#include <QString>

#include <optional>

namespace platform {
class TimeSource;
}

namespace control {

/// The answer to a request for a command: the HTTP status, and the command to carry out if any.
struct GateVerdict {
    int status = 0;
    std::optional<PageCommand> command;
    /// A short reason for a refusal, for the answer's body.
    QByteArray reason;
};

/// Decides on the requests that would run the board. Called from the feed server's thread; safe to
/// call from any thread. It never touches the game: a command it lets through is carried out by the
/// game's own thread.
///
/// A page pairs with a one-time pairing code, which the board shows in its address: the page trades
/// it for the token (pair), and the code is then spent, so that an address kept in a browser's history
/// is of no use. A code is good for one use within PairingCodeLifetimeMs; a new one is made after
/// each use and when it expires.
///
/// Requests that another web page in the operator's browser could make are refused without counting
/// against the operator's address: one with an Origin that is not the board's own (403), and one
/// without any credentials (401). Only a wrong token or code counts as a guess.
class ControlGate {
public:
    static constexpr qint64 PairingCodeLifetimeMs = 5 * 60'000;

    /// Lets through requests that carry `token`; reads the time from `time`, which must outlive it.
    ControlGate(PairingToken token, const platform::TimeSource& time);

    /// A request to carry out a command, from the client at `peer`:
    ///   405  for any method but POST;
    ///   429  while `peer` is locked out for failing too often (FailureLimiter);
    ///   401  without "Authorization: Bearer" and the token (a failure that counts);
    ///   400  for a body that is no command (readCommand);
    ///   202  with the command otherwise: it is carried out after those before it, in order.
    GateVerdict decide(const QString& peer, QByteArrayView method, QByteArrayView authorization,
                       QByteArrayView body);

    /// The first part of decide, on the request's head alone, so that a refused request's body is
    /// never read: the refusal (405, 403, 429 or 401), or nullopt for a request whose body is to be
    /// read. `origin` and `host` are the request's Origin and Host headers (empty when absent).
    std::optional<GateVerdict> refusal(const QString& peer, QByteArrayView method,
                                       QByteArrayView authorization, QByteArrayView origin = {},
                                       QByteArrayView host = {});
    /// The second part, on the body of a request that was not refused: 400 or 202.
    static GateVerdict command(QByteArrayView body);

    /// A request to trade a pairing code for the token, with "Authorization: Pairing <code>": 405,
    /// 403, 401 (no code: not counted), 429, 401 (a wrong or spent code: counted), or 200 with the
    /// token as {"token": ...}. The code is spent then, and a new one made.
    GateVerdict pair(const QString& peer, QByteArrayView method, QByteArrayView authorization,
                     QByteArrayView origin = {}, QByteArrayView host = {});

    /// The pairing code to show now; a new one is made once it has been used (pair) or has expired
    /// (renewExpiredCode).
    QByteArray pairingCode() const;
    /// Makes a new code if the one shown has expired; true when it did.
    bool renewExpiredCode();

    const PairingToken& token() const { return m_token; }

private:
    /// 405 or 403: a request that is no guess, refused before the lockout is looked at. Unlocked.
    static std::optional<GateVerdict> notFromThePage(QByteArrayView method, QByteArrayView origin,
                                                     QByteArrayView host);
    void makeCode();          ///< under the mutex
    bool codeExpired() const; ///< under the mutex

    const PairingToken m_token;
    const platform::TimeSource& m_time;
    mutable QMutex m_mutex; ///< guards the limiter and the pairing code
    FailureLimiter m_limiter;
    PairingToken m_code{QByteArray()};
    qint64 m_codeMadeMs = 0;
};

} // namespace control
