#pragma once

#include <QtGlobal>

#include <array>

namespace board {

/// A side of the game, as the arrows after the foul and timeout keys name it.
enum class TeamSide { Home, Visitor };

/// A count kept for each period (0 to 9) and each side, as a scorer's sheet keeps it.
struct PeriodCounts {
    static constexpr int Periods = 10;
    std::array<qint16, Periods> Home{};
    std::array<qint16, Periods> Visitor{};

    qint16& at(TeamSide side, qint16 period) {
        return (side == TeamSide::Home ? Home : Visitor)[std::size_t(qBound(0, int(period), Periods - 1))];
    }
    qint16 at(TeamSide side, qint16 period) const {
        return const_cast<PeriodCounts*>(this)->at(side, period);
    }
    bool operator==(const PeriodCounts&) const = default;
};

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
    /// Under a rule set, the sheet the counts above are worked out from: each period's fouls, those
    /// of its last two minutes, its timeouts taken and those taken late in the last regulation period.
    PeriodCounts PeriodFouls;
    PeriodCounts LateFouls;
    PeriodCounts PeriodTimeouts;
    PeriodCounts LateTimeouts;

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
