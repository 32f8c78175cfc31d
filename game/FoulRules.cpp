#include "FoulRules.h"

#include "settings/FoulSettings.h"

#include <algorithm>

namespace board::foulRules {

namespace {

TeamSide otherSide(TeamSide side) {
    return side == TeamSide::Home ? TeamSide::Visitor : TeamSide::Home;
}

bool lights(IndicatorSides bonus, TeamSide side) {
    const IndicatorSides own = side == TeamSide::Home ? IndicatorSides::Home : IndicatorSides::Visitor;
    return bonus == own || bonus == IndicatorSides::Both;
}

} // namespace

qint16 timeoutsLeft(const TeamFouls& fouls, TeamSide side, const settings::FoulSettingsRecord& settings) {
    return qint16(std::clamp(settings.Timeouts - fouls.timeoutsTaken(side), 0, int(settings::MostTimeouts)));
}

qint16 periodSegment(qint16 period, bool byHalf) {
    return byHalf ? qint16((period + 1) / 2) : period;
}

IndicatorSides withBonus(IndicatorSides bonus, TeamSide side, bool on) {
    const bool home = side == TeamSide::Home ? on : lights(bonus, TeamSide::Home);
    const bool visitor = side == TeamSide::Visitor ? on : lights(bonus, TeamSide::Visitor);
    if (home && visitor) return IndicatorSides::Both;
    if (home) return IndicatorSides::Home;
    if (visitor) return IndicatorSides::Visitor;
    return IndicatorSides::None;
}

void setFouls(GameState& state, TeamSide side, qint16 count, const settings::FoulSettingsRecord& settings) {
    qint16& fouls = state.Fouls.fouls(side);
    const bool wasAtLimit = fouls >= settings.FoulLimit;
    fouls = std::clamp<qint16>(count, 0, settings::MostFouls);
    const bool atLimit = fouls >= settings.FoulLimit;
    if (atLimit != wasAtLimit) state.Bonus = withBonus(state.Bonus, otherSide(side), atLimit);
}

void periodChanged(GameState& state, qint16 before, const settings::FoulSettingsRecord& settings) {
    const qint16 now = state.PeriodNumber;
    const bool byHalf = settings.FoulReset == settings::FoulReset::EveryHalf;
    if (settings.FoulsOn && periodSegment(before, byHalf) != periodSegment(now, byHalf)) {
        // A new period for the fouls: no team is in the bonus yet.
        state.Fouls.HomeFouls = 0;
        state.Fouls.VisitorFouls = 0;
        state.Bonus = IndicatorSides::None;
    }
    if (settings.TimeoutsOn && settings.TimeoutScope == settings::TimeoutScope::PerHalf &&
        periodSegment(before, true) != periodSegment(now, true)) {
        state.Fouls.HomeTimeoutsTaken = 0;
        state.Fouls.VisitorTimeoutsTaken = 0;
    }
}

} // namespace board::foulRules
