#pragma once

#include <QtGlobal>

namespace board {

/// A side of the game, as the arrows after the foul and timeout keys name it.
enum class TeamSide { Home, Visitor };

/// The team fouls of the period (or half) and the timeouts taken, for each side. A fresh game has
/// none of either.
///
/// Timeouts are kept as taken, not as left, so that a fresh game needs no settings and a change of
/// the number each team has shows at once; a correction may give a team more than it has (a
/// negative count taken).
struct TeamFouls {
    qint16 HomeFouls = 0;
    qint16 VisitorFouls = 0;
    qint16 HomeTimeoutsTaken = 0;
    qint16 VisitorTimeoutsTaken = 0;

    qint16& fouls(TeamSide side) { return side == TeamSide::Home ? HomeFouls : VisitorFouls; }
    qint16 fouls(TeamSide side) const { return side == TeamSide::Home ? HomeFouls : VisitorFouls; }
    qint16& timeoutsTaken(TeamSide side) {
        return side == TeamSide::Home ? HomeTimeoutsTaken : VisitorTimeoutsTaken;
    }
    qint16 timeoutsTaken(TeamSide side) const {
        return side == TeamSide::Home ? HomeTimeoutsTaken : VisitorTimeoutsTaken;
    }
    bool operator==(const TeamFouls&) const = default;
};

} // namespace board
