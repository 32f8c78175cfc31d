#include "RuleSet.h"

namespace board {

namespace {

RuleValues fiba() {
    RuleValues r;
    r.Periods = 4;
    r.PeriodLength = 600;
    r.OvertimeLength = 300;
    r.FoulLimit = 5;
    r.Segment = FoulSegment::Period;
    r.Overtime = OvertimeFouls::ContinueLast;
    r.OvertimeFoulLimit = 5;
    r.FirstHalfTimeouts = 2;
    r.SecondHalfTimeouts = 3;
    r.TimeoutsPerOvertime = 1;
    r.LateTimeouts = 2;
    r.LateWindow = 120;
    r.ShotClockFull = 24;
    r.ShotClockShort = 14;
    r.Bonus = BonusEnd::Fouling;
    return r;
}

RuleValues nba() {
    RuleValues r;
    r.Periods = 4;
    r.PeriodLength = 720;
    r.OvertimeLength = 300;
    r.FoulLimit = 5;
    r.Overtime = OvertimeFouls::NewCount;
    r.OvertimeFoulLimit = 4;
    r.LastTwoMinutes = true;
    r.TimeoutsPerGame = 7;
    r.TimeoutsPerOvertime = 2;
    r.LastPeriodTimeouts = 4;
    r.LateTimeouts = 2;
    r.LateWindow = 180;
    r.ShotClockFull = 24;
    r.ShotClockShort = 14;
    return r;
}

RuleValues nfhs() {
    RuleValues r;
    r.Periods = 4;
    r.PeriodLength = 480;
    r.OvertimeLength = 240;
    r.FoulLimit = 5;
    r.OvertimeFoulLimit = 5;
    r.TimeoutsPerGame = 5;
    r.TimeoutsPerOvertime = 1;
    r.TimeoutsCarry = true;
    r.ShotClockFull = 35;
    r.ShotClockShort = 0;
    return r;
}

RuleValues ncaaMen() {
    RuleValues r;
    r.Periods = 2;
    r.PeriodLength = 1200;
    r.OvertimeLength = 300;
    r.FoulLimit = 7;
    r.Segment = FoulSegment::Period; // each period is a half
    r.OvertimeFoulLimit = 7;
    r.DoubleBonusLimit = 10;
    r.TimeoutsPerGame = 4;
    r.SecondHalfCarry = 3;
    r.TimeoutsPerOvertime = 1;
    r.TimeoutsCarry = true;
    r.ShotClockFull = 30;
    r.ShotClockShort = 20;
    return r;
}

RuleValues ncaaWomen() {
    RuleValues r;
    r.Periods = 4;
    r.PeriodLength = 600;
    r.OvertimeLength = 300;
    r.FoulLimit = 5;
    r.OvertimeFoulLimit = 5;
    r.TimeoutsPerGame = 4;
    r.SecondHalfCarry = 3;
    r.TimeoutsPerOvertime = 1;
    r.TimeoutsCarry = true;
    r.ShotClockFull = 30;
    r.ShotClockShort = 20;
    return r;
}

// Custom starts from the simple board's values: five fouls a period, five timeouts a game.
RuleValues custom() {
    RuleValues r;
    r.TimeoutsPerGame = 5;
    r.TimeoutsPerOvertime = 1;
    return r;
}

} // namespace

const std::array<RuleSetRow, 6>& RuleSetTable() {
    static const std::array<RuleSetRow, 6> table{{
        {RuleSetId::Fiba, "fiba", "FIBA", "FIBA Official Basketball Rules 2024", fiba()},
        {RuleSetId::Nba, "nba", "NBA", "NBA Official Rules 2023-24", nba()},
        {RuleSetId::Nfhs, "nfhs", "NFHS", "NFHS Basketball Rules 2023-24", nfhs()},
        {RuleSetId::NcaaMen, "ncaam", "NCAA men", "NCAA Men's Basketball Rules 2023-24", ncaaMen()},
        {RuleSetId::NcaaWomen, "ncaaw", "NCAA women", "NCAA Women's Basketball Rules 2023-24", ncaaWomen()},
        {RuleSetId::Custom, "custom", "Custom", "", custom()},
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
