#include "RuleSet.h"

namespace board {

const std::array<RuleSetRow, 6>& RuleSetTable() {
    // Each row's values in the order RuleValues declares them; those not named keep its defaults.
    using enum BonusEnd;
    using enum OvertimeFouls;
    static const std::array<RuleSetRow, 6> table{{
        {RuleSetId::Fiba,
         "fiba",
         "FIBA",
         "FIBA Official Basketball Rules 2024",
         {.Periods = 4,
          .PeriodLength = 600,
          .OvertimeLength = 300,
          .FoulLimit = 5,
          .Overtime = ContinueLast,
          .OvertimeFoulLimit = 5,
          .FirstHalfTimeouts = 2,
          .SecondHalfTimeouts = 3,
          .TimeoutsPerOvertime = 1,
          .LateTimeouts = 2,
          .LateWindow = 120,
          .ShotClockFull = 24,
          .ShotClockShort = 14,
          .Bonus = Fouling}},
        {RuleSetId::Nba,
         "nba",
         "NBA",
         "NBA Official Rules 2023-24",
         {.Periods = 4,
          .PeriodLength = 720,
          .OvertimeLength = 300,
          .FoulLimit = 5,
          .Overtime = NewCount,
          .OvertimeFoulLimit = 4,
          .LastTwoMinutes = true,
          .TimeoutsPerGame = 7,
          .TimeoutsPerOvertime = 2,
          .LastPeriodTimeouts = 4,
          .LateTimeouts = 2,
          .LateWindow = 180,
          .ShotClockFull = 24,
          .ShotClockShort = 14}},
        {RuleSetId::Nfhs,
         "nfhs",
         "NFHS",
         "NFHS Basketball Rules 2023-24",
         {.Periods = 4,
          .PeriodLength = 480,
          .OvertimeLength = 240,
          .FoulLimit = 5,
          .OvertimeFoulLimit = 5,
          .TimeoutsPerGame = 5,
          .TimeoutsPerOvertime = 1,
          .TimeoutsCarry = true,
          .ShotClockFull = 35,
          .ShotClockShort = 0}},
        // Each period is a half: the fouls count per period.
        {RuleSetId::NcaaMen,
         "ncaam",
         "NCAA men",
         "NCAA Men's Basketball Rules 2023-24",
         {.Periods = 2,
          .PeriodLength = 1200,
          .OvertimeLength = 300,
          .FoulLimit = 7,
          .OvertimeFoulLimit = 7,
          .DoubleBonusLimit = 10,
          .TimeoutsPerGame = 4,
          .SecondHalfCarry = 3,
          .TimeoutsPerOvertime = 1,
          .TimeoutsCarry = true,
          .ShotClockFull = 30,
          .ShotClockShort = 20}},
        {RuleSetId::NcaaWomen,
         "ncaaw",
         "NCAA women",
         "NCAA Women's Basketball Rules 2023-24",
         {.Periods = 4,
          .PeriodLength = 600,
          .OvertimeLength = 300,
          .FoulLimit = 5,
          .OvertimeFoulLimit = 5,
          .TimeoutsPerGame = 4,
          .SecondHalfCarry = 3,
          .TimeoutsPerOvertime = 1,
          .TimeoutsCarry = true,
          .ShotClockFull = 30,
          .ShotClockShort = 20}},
        // Custom starts from the simple board's values: five fouls a period, five timeouts a game.
        {RuleSetId::Custom, "custom", "Custom", "", {.TimeoutsPerGame = 5, .TimeoutsPerOvertime = 1}},
    }};
    return table;
}

const RuleSetRow* RuleSetRowOf(RuleSetId id) {
    for (const RuleSetRow& row : RuleSetTable())
        if (row.id == id) return &row;
    return nullptr;
}

std::optional<RuleSetId> RuleSetFromWord(const QString& word) {
    const QString w = word.trimmed().toLower();
    for (const RuleSetRow& row : RuleSetTable())
        if (w == QLatin1String(row.word)) return row.id;
    return std::nullopt;
}

} // namespace board
