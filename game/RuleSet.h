#pragma once

#include <QString>
#include <QtGlobal>

#include <array>
#include <optional>

namespace board {

/// The rules a game is played under: the periods, team fouls and the bonus, timeouts and the shot
/// clock of a competition, or the operator's own (Custom). None keeps the board's simple fouls and
/// timeouts settings.
enum class RuleSetId { None, Fiba, Nba, Nfhs, NcaaMen, NcaaWomen, Custom };

/// What the team fouls count over: each period, or each half of the regulation periods.
enum class FoulSegment { Period, Half };

/// What an overtime does to the team fouls: it goes on with the last segment's count, or starts a
/// count of its own with its own limit.
enum class OvertimeFouls { ContinueLast, NewCount };

/// Which end the bonus lights at: the team that shoots the free throws (it lights when the other
/// team's fouls reach the limit), or the team that fouls (it lights one foul earlier, when the team's
/// next foul is penalised, as a team foul marker is set).
enum class BonusEnd { Shooting, Fouling };

/// The values of a rule set. Times are whole seconds.
struct RuleValues {
    // Periods.
    qint16 Periods = 4;        ///< regulation periods: 2 (halves) or 4 (quarters), 1 to 9
    qint16 PeriodLength = 600; ///< seconds
    qint16 OvertimeLength = 300;

    // Team fouls.
    qint16 FoulLimit = 5; ///< the team foul from which free throws are given: 1 to 99
    FoulSegment Segment = FoulSegment::Period;
    OvertimeFouls Overtime = OvertimeFouls::ContinueLast;
    qint16 OvertimeFoulLimit = 5; ///< the limit of an overtime's own count
    qint16 DoubleBonusLimit = 0;  ///< a second limit (two shots instead of one and one); 0: none
    /// The last two minutes of a period: a team below the limit is penalised from its second foul.
    bool LastTwoMinutes = false;

    // Timeouts (each team).
    qint16 TimeoutsPerGame = 0; ///< the regulation's allotment; 0: by halves, as below
    qint16 FirstHalfTimeouts = 0;
    qint16 SecondHalfTimeouts = 0;
    /// Of a game's allotment, at most this many may be left into the second half; 0: no cap.
    qint16 SecondHalfCarry = 0;
    qint16 TimeoutsPerOvertime = 1;
    /// Whether unused timeouts carry into the next half (by halves) and into overtime.
    bool TimeoutsCarry = false;
    qint16 LastPeriodTimeouts = 0; ///< at most this many in the last regulation period; 0: no cap
    /// At most LateTimeouts with LateWindow seconds or less left in the last regulation period.
    qint16 LateTimeouts = 0;
    qint16 LateWindow = 0;

    // Shot clock.
    qint16 ShotClockFull = 24;
    qint16 ShotClockShort = 14; ///< 0: no short period

    BonusEnd Bonus = BonusEnd::Shooting;

    bool operator==(const RuleValues&) const = default;
};

/// One rule set's row of the table: its name as the settings store it, its name as the options
/// dialog shows it, where its values come from, and the values.
struct RuleSetRow {
    RuleSetId id;
    const char* word;
    const char* title;
    const char* source;
    RuleValues values;
};

/// Every rule set but None, in the order the options dialog offers them. Custom's values are the
/// ones a first choice of Custom starts from.
const std::array<RuleSetRow, 6>& RuleSetTable();

/// The row of a rule set; none for RuleSetId::None.
const RuleSetRow* RuleSetRowOf(RuleSetId id);

/// The rule set a stored word names ("fiba", "nba", "nfhs", "ncaam", "ncaaw", "custom"); none for
/// any other word.
std::optional<RuleSetId> RuleSetFromWord(const QString& word);

/// Where the periods stand under a rule set's values.
struct PeriodPlace {
    /// Whether `period` is an overtime (past the regulation periods).
    static bool overtime(const RuleValues& rules, qint16 period) { return period > rules.Periods; }
    /// The half of the regulation a period is in: 1 or 2 (period 0 counts with the first).
    static int half(const RuleValues& rules, qint16 period) { return period > rules.Periods / 2 ? 2 : 1; }
    /// The length of a period: the regulation's, or the overtime's past it.
    static qint16 length(const RuleValues& rules, qint16 period) {
        return overtime(rules, period) ? rules.OvertimeLength : rules.PeriodLength;
    }
};

} // namespace board
