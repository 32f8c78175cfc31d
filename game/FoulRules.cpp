#include "FoulRules.h"

#include "settings/FoulSettings.h"

#include <algorithm>

namespace board {

namespace {

TeamSide otherSide(TeamSide side) {
    return side == TeamSide::Home ? TeamSide::Visitor : TeamSide::Home;
}

bool lights(IndicatorSides bonus, TeamSide side) {
    const IndicatorSides own = side == TeamSide::Home ? IndicatorSides::Home : IndicatorSides::Visitor;
    return bonus == own || bonus == IndicatorSides::Both;
}

} // namespace

qint16 FoulRules::timeoutsLeft(const TeamFouls& fouls, TeamSide side) const {
    return qint16(
        std::clamp(m_settings.Timeouts - fouls.timeoutsTaken(side), 0, int(settings::MostTimeouts)));
}

qint16 FoulRules::periodSegment(qint16 period, bool byHalf) {
    return byHalf ? qint16((period + 1) / 2) : period;
}

IndicatorSides FoulRules::withBonus(IndicatorSides bonus, TeamSide side, bool on) {
    const bool home = side == TeamSide::Home ? on : lights(bonus, TeamSide::Home);
    const bool visitor = side == TeamSide::Visitor ? on : lights(bonus, TeamSide::Visitor);
    if (home && visitor) return IndicatorSides::Both;
    if (home) return IndicatorSides::Home;
    if (visitor) return IndicatorSides::Visitor;
    return IndicatorSides::None;
}

void FoulRules::foul(GameState& game, const command::Foul& c) const {
    if (!m_settings.FoulsOn) return;
    qint16& fouls = game.Fouls.fouls(c.side);
    const qint16 count = c.correction ? c.correction->applied(fouls, settings::MostFouls) : qint16(fouls + 1);
    const bool wasAtLimit = fouls >= m_settings.FoulLimit;
    fouls = std::clamp<qint16>(count, 0, settings::MostFouls);
    const bool atLimit = fouls >= m_settings.FoulLimit;
    if (atLimit != wasAtLimit) game.Bonus = withBonus(game.Bonus, otherSide(c.side), atLimit);
}

void FoulRules::recountBonus(GameState& game) const {
    if (!m_settings.FoulsOn) return;
    for (const TeamSide side : {TeamSide::Home, TeamSide::Visitor})
        game.Bonus = withBonus(game.Bonus, otherSide(side), game.Fouls.fouls(side) >= m_settings.FoulLimit);
}

bool FoulRules::timeout(GameState& game, const command::Timeout& c) const {
    if (!m_settings.TimeoutsOn) return true;
    const qint16 left = timeoutsLeft(game.Fouls, c.side);
    if (!c.correction && left == 0) return false;
    const qint16 newLeft =
        c.correction ? c.correction->applied(left, settings::MostTimeouts) : qint16(left - 1);
    game.Fouls.timeoutsTaken(c.side) = qint16(m_settings.Timeouts - newLeft);
    return true;
}

void FoulRules::periodChanged(GameState& game, qint16 before) const {
    const qint16 now = game.PeriodNumber;
    const bool byHalf = m_settings.FoulReset == settings::FoulReset::EveryHalf;
    if (m_settings.FoulsOn && periodSegment(before, byHalf) != periodSegment(now, byHalf)) {
        // A new period for the fouls: no team is in the bonus yet.
        game.Fouls.HomeFouls = 0;
        game.Fouls.VisitorFouls = 0;
        game.Bonus = IndicatorSides::None;
    }
    if (m_settings.TimeoutsOn && m_settings.TimeoutScope == settings::TimeoutScope::PerHalf &&
        periodSegment(before, true) != periodSegment(now, true)) {
        game.Fouls.HomeTimeoutsTaken = 0;
        game.Fouls.VisitorTimeoutsTaken = 0;
    }
}

} // namespace board
