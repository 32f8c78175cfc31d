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
    std::optional<board::GameCommand> command;
    /// A short reason for a refusal, for the answer's body.
    QByteArray reason;
};

/// Decides on the requests that would run the board. Called from the feed server's thread; safe to
/// call from any thread. It never touches the game: a command it lets through is carried out by the
/// game's own thread.
class ControlGate {
public:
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
    /// never read: the refusal (405, 429 or 401), or nullopt for a request whose body is to be read.
    std::optional<GateVerdict> refusal(const QString& peer, QByteArrayView method,
                                       QByteArrayView authorization);
    /// The second part, on the body of a request that was not refused: 400 or 202.
    static GateVerdict command(QByteArrayView body);

    const PairingToken& token() const { return m_token; }

private:
    const PairingToken m_token;
    QMutex m_mutex; ///< guards the limiter
    FailureLimiter m_limiter;
};

} // namespace control
