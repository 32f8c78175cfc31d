#include "FoulRules.h"

#include "RuleSet.h"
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

// The last two minutes of a period, in which a team below the limit has one foul to give.
const platform::Decimal LastMinutes(120);

bool inLastMinutes(const GameState& game) {
    return game.timeLeft() <= LastMinutes;
}

bool inLateWindow(const RuleValues& rules, qint16 period, platform::Decimal timeLeft) {
    return rules.LateTimeouts > 0 && period == rules.Periods &&
           timeLeft <= platform::Decimal(rules.LateWindow);
}

bool inLateWindow(const RuleValues& rules, const GameState& game) {
    return inLateWindow(rules, game.PeriodNumber, game.timeLeft());
}

qint16 sum(const PeriodCounts& counts, TeamSide side, std::pair<qint16, qint16> periods) {
    int total = 0;
    for (qint16 p = periods.first; p <= periods.second; ++p)
        total += counts.at(side, p);
    return qint16(total);
}

qint16 limitAt(const RuleValues& rules, qint16 period) {
    return PeriodPlace::overtime(rules, period) && rules.Overtime == OvertimeFouls::NewCount
               ? rules.OvertimeFoulLimit
               : rules.FoulLimit;
}

// What a side's fouls earn the other side at the game's period and time: the bonus, and the double
// bonus where the rules have one. A light at the fouling team's end comes one foul earlier: it says
// that the team's next foul is penalised.
struct Penalties {
    bool bonus = false;
    bool doubleBonus = false;
};

Penalties penaltiesOf(const RuleValues& rules, const GameState& game, TeamSide side) {
    const qint16 early = rules.Bonus == BonusEnd::Fouling ? 1 : 0;
    const qint16 count = sum(game.Fouls.PeriodFouls, side, FoulRules::foulSegment(rules, game.PeriodNumber));
    const qint16 late = game.Fouls.LateFouls.at(side, game.PeriodNumber);
    Penalties p;
    p.bonus =
        count >= limitAt(rules, game.PeriodNumber) - early || (rules.LastTwoMinutes && late >= 2 - early);
    p.doubleBonus = rules.DoubleBonusLimit > 0 && count >= rules.DoubleBonusLimit - early;
    return p;
}

TeamSide lightSide(const RuleValues& rules, TeamSide fouling) {
    return rules.Bonus == BonusEnd::Fouling ? fouling : otherSide(fouling);
}

} // namespace

qint16 FoulRules::timeoutsLeft(const TeamFouls& fouls, TeamSide side) const {
    return qint16(
        std::clamp(m_settings.Timeouts - fouls.timeoutsTaken(side), 0, int(settings::MostTimeouts)));
}

qint16 FoulRules::timeoutsLeft(const GameState& game, TeamSide side) const {
    const RuleValues* rules = m_settings.rules();
    if (!rules) return timeoutsLeft(game.Fouls, side);
    const RuleValues& r = *rules;
    const qint16 now = game.PeriodNumber;
    const PeriodCounts& taken = game.Fouls.PeriodTimeouts;
    const int secondHalf = r.Periods / 2 + 1;
    int left = r.TimeoutsPerGame > 0 ? r.TimeoutsPerGame : r.FirstHalfTimeouts;
    for (qint16 p = 0; p <= now; ++p) {
        if (r.Periods >= 2 && p == secondHalf) {
            if (r.TimeoutsPerGame > 0)
                left = r.SecondHalfCarry > 0 ? std::min<int>(left, r.SecondHalfCarry) : left;
            else
                left = r.SecondHalfTimeouts + (r.TimeoutsCarry ? left : 0);
        }
        if (PeriodPlace::overtime(r, p)) left = r.TimeoutsPerOvertime + (r.TimeoutsCarry ? left : 0);
        left -= taken.at(side, p);
    }
    if (now == r.Periods && r.LastPeriodTimeouts > 0)
        left = std::min(left, r.LastPeriodTimeouts - taken.at(side, now));
    if (inLateWindow(r, game)) left = std::min(left, r.LateTimeouts - game.Fouls.LateTimeouts.at(side, now));
    return qint16(std::clamp(left, 0, int(settings::MostTimeouts)));
}

bool FoulRules::timeoutCapTurns(const GameState& game, platform::Decimal before,
                                platform::Decimal after) const {
    const RuleValues* rules = m_settings.rules();
    return watchesTimeoutCaps() &&
           inLateWindow(*rules, game.PeriodNumber, before) != inLateWindow(*rules, game.PeriodNumber, after);
}

bool FoulRules::watchesTimeoutCaps() const {
    const RuleValues* rules = m_settings.rules();
    return rules && m_settings.TimeoutsOn && rules->LateTimeouts > 0;
}

void FoulRules::refreshCounts(GameState& game) const {
    if (const RuleValues* rules = m_settings.rules(); rules && (m_settings.FoulsOn || m_settings.TimeoutsOn))
        showCounts(*rules, game);
}

qint16 FoulRules::periodSegment(qint16 period, bool byHalf) {
    return byHalf ? qint16((period + 1) / 2) : period;
}

std::pair<qint16, qint16> FoulRules::foulSegment(const RuleValues& rules, qint16 period) {
    const qint16 secondHalf = qint16(rules.Periods / 2 + 1);
    const auto start = [&](qint16 p) -> qint16 {
        if (rules.Segment == FoulSegment::Period || p == 0) return p;
        return p >= secondHalf ? secondHalf : qint16(1);
    };
    if (!PeriodPlace::overtime(rules, period)) return {start(period), period};
    // Overtime: its own count, or the last segment of the regulation going on.
    if (rules.Overtime == OvertimeFouls::NewCount) return {period, period};
    return {start(rules.Periods), period};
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
    if (const RuleValues* rules = m_settings.rules()) return ruledFoul(*rules, game, c);
    qint16& fouls = game.Fouls.fouls(c.side);
    const qint16 count = c.correction ? c.correction->applied(fouls, settings::MostFouls) : qint16(fouls + 1);
    const bool wasAtLimit = fouls >= m_settings.FoulLimit;
    fouls = std::clamp<qint16>(count, 0, settings::MostFouls);
    const bool atLimit = fouls >= m_settings.FoulLimit;
    if (atLimit != wasAtLimit) game.Bonus = withBonus(game.Bonus, otherSide(c.side), atLimit);
}

void FoulRules::recountBonus(GameState& game) const {
    if (const RuleValues* rules = m_settings.rules()) {
        carrySimpleFouls(*rules, game);
        return followCounts(*rules, game);
    }
    if (!m_settings.FoulsOn) return;
    for (const TeamSide side : {TeamSide::Home, TeamSide::Visitor})
        game.Bonus = withBonus(game.Bonus, otherSide(side), game.Fouls.fouls(side) >= m_settings.FoulLimit);
}

void FoulRules::ruledFoul(const RuleValues& rules, GameState& game, const command::Foul& c) const {
    const qint16 period = game.PeriodNumber;
    const auto segment = foulSegment(rules, period);
    const qint16 count = sum(game.Fouls.PeriodFouls, c.side, segment);
    const qint16 wanted = c.correction ? c.correction->applied(count, settings::MostFouls)
                                       : qint16(std::min<int>(count + 1, settings::MostFouls));
    if (wanted == count) return;
    const Penalties before = penaltiesOf(rules, game, c.side);
    if (wanted > count) {
        game.Fouls.PeriodFouls.at(c.side, period) += qint16(wanted - count);
        if (!c.correction && inLastMinutes(game)) ++game.Fouls.LateFouls.at(c.side, period);
    } else {
        // Fewer: taken off the latest periods of the segment first, none below 0.
        qint16 less = qint16(count - wanted);
        for (qint16 p = segment.second; p >= segment.first && less > 0; --p) {
            qint16& n = game.Fouls.PeriodFouls.at(c.side, p);
            const qint16 off = std::min(n, less);
            n = qint16(n - off);
            less = qint16(less - off);
        }
        qint16& late = game.Fouls.LateFouls.at(c.side, period);
        late = std::min(late, game.Fouls.PeriodFouls.at(c.side, period));
    }
    showCounts(rules, game);
    const Penalties after = penaltiesOf(rules, game, c.side);
    const TeamSide at = lightSide(rules, c.side);
    if (after.bonus != before.bonus) game.Bonus = withBonus(game.Bonus, at, after.bonus);
    if (after.doubleBonus != before.doubleBonus)
        game.DoubleBonus = withBonus(game.DoubleBonus, at, after.doubleBonus);
}

bool FoulRules::timeout(GameState& game, const command::Timeout& c) const {
    if (!m_settings.TimeoutsOn) return true;
    if (const RuleValues* rules = m_settings.rules()) return ruledTimeout(*rules, game, c);
    const qint16 left = timeoutsLeft(game, c.side);
    if (!c.correction && left == 0) return false;
    const qint16 newLeft =
        c.correction ? c.correction->applied(left, settings::MostTimeouts) : qint16(left - 1);
    game.Fouls.timeoutsTaken(c.side) = qint16(m_settings.Timeouts - newLeft);
    return true;
}

bool FoulRules::ruledTimeout(const RuleValues& rules, GameState& game, const command::Timeout& c) const {
    const qint16 left = timeoutsLeft(game, c.side);
    if (!c.correction && left == 0) return false;
    const qint16 newLeft =
        c.correction ? c.correction->applied(left, settings::MostTimeouts) : qint16(left - 1);
    // Taken in this period; in the last period's closing minutes also against their cap, so that a
    // correction moves every count the side's timeouts left are the least of.
    const qint16 more = qint16(left - newLeft);
    game.Fouls.PeriodTimeouts.at(c.side, game.PeriodNumber) += more;
    if (inLateWindow(rules, game)) game.Fouls.LateTimeouts.at(c.side, game.PeriodNumber) += more;
    showCounts(rules, game);
    return true;
}

void FoulRules::showCounts(const RuleValues& rules, GameState& game) const {
    for (const TeamSide side : {TeamSide::Home, TeamSide::Visitor}) {
        const qint16 fouls = sum(game.Fouls.PeriodFouls, side, foulSegment(rules, game.PeriodNumber));
        game.Fouls.fouls(side) = std::clamp<qint16>(fouls, 0, settings::MostFouls);
        // The timeouts shown are worked out in timeoutsLeft; the count kept beside them is what
        // the most a team can have less those left, so that a change of it is a change of the
        // timeouts shown, and the log's difference is the number taken.
        game.Fouls.timeoutsTaken(side) = qint16(settings::MostTimeouts - timeoutsLeft(game, side));
    }
}

void FoulRules::carrySimpleFouls(const RuleValues& rules, GameState& game) const {
    if (!m_settings.FoulsOn) return;
    // A rule set chosen mid-game finds the sheet empty: the fouls the board shows were counted
    // without it, and go on the current period's line, so that the board keeps showing them. Under a
    // rule set the count shown is the segment's sum, so a segment with fouls on its lines keeps them.
    const auto segment = foulSegment(rules, game.PeriodNumber);
    for (const TeamSide side : {TeamSide::Home, TeamSide::Visitor})
        if (sum(game.Fouls.PeriodFouls, side, segment) == 0)
            game.Fouls.PeriodFouls.at(side, game.PeriodNumber) = game.Fouls.fouls(side);
}

void FoulRules::followCounts(const RuleValues& rules, GameState& game) const {
    if (m_settings.FoulsOn || m_settings.TimeoutsOn) showCounts(rules, game);
    if (!m_settings.FoulsOn) return;
    // The lights follow the counts of the period's segment (and its own last minutes).
    for (const TeamSide side : {TeamSide::Home, TeamSide::Visitor}) {
        const Penalties p = penaltiesOf(rules, game, side);
        game.Bonus = withBonus(game.Bonus, lightSide(rules, side), p.bonus);
        game.DoubleBonus = withBonus(game.DoubleBonus, lightSide(rules, side), p.doubleBonus);
    }
}

void FoulRules::periodChanged(GameState& game, qint16 before) const {
    const qint16 now = game.PeriodNumber;
    if (const RuleValues* rules = m_settings.rules()) {
        followCounts(*rules, game);
        return;
    }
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
