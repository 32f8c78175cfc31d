#pragma once

#include "GameCommand.h"
#include "GameState.h"
#include "TeamFouls.h"

#include <QtGlobal>

#include <utility>

namespace settings {
struct FoulSettingsRecord;
}

namespace board {

struct RuleValues;

/// Team fouls with the automatic bonus, and timeouts: the commands that count them and what a new
/// period does to them, each only while its feature is switched on. The counts are the game's
/// (GameState::Fouls); the rules are this class's, under the settings it is given, which must
/// outlive it (they may be replaced in place).
///
/// Without a rule set the counts are the simple board's: one limit, fouls and timeouts started
/// again as the settings say. Under a rule set every foul and timeout is kept on the period's line
/// of a sheet (TeamFouls' PeriodCounts), and the counts shown are worked out from it: a correction
/// of the period shows that period's counts again.
class FoulRules {
public:
    explicit FoulRules(const settings::FoulSettingsRecord& settings) : m_settings(settings) {}

    /// A foul added to a side, or its count corrected (0 to 99), and the bonus as the automatic rule
    /// then sets it: when the side's fouls reach the limit, or fall below it again, the other side's
    /// bonus light follows; every other light stays as it was (the operator's choice wins until the
    /// next such change). Nothing while fouls are not counted.
    void foul(GameState& game, const command::Foul& c) const;
    /// The bonus worked out again from the counts, as the automatic rule has it: each side's light
    /// on exactly when the other side's fouls have reached the limit (under a rule set, the bonus
    /// and double bonus as its limits give them, and the counts shown for the segment). Nothing
    /// while neither fouls nor timeouts are counted.
    void recountBonus(GameState& game) const;
    /// A timeout taken by a side, or its timeouts left corrected (0 to 9). False, with nothing
    /// changed, when the side has none left to take. Nothing while timeouts are not counted.
    bool timeout(GameState& game, const command::Timeout& c) const;
    /// What a change of the period from `before` does, after the period is set: the fouls start again
    /// and the bonus goes off when the period enters another period (or half) for the fouls; the
    /// timeouts are given again when it enters another half and they are counted per half. Under a
    /// rule set, the counts of the new period's segment are shown and the lights follow them.
    void periodChanged(GameState& game, qint16 before) const;

    /// Whether the game, at its period, goes into or out of the closing minutes in which its rule set
    /// caps the timeouts as its time left moves from `before` to `after`: the timeouts left shown
    /// then change with the time alone. False without a rule set or while timeouts are not counted.
    bool timeoutCapTurns(const GameState& game, platform::Decimal before, platform::Decimal after) const;
    /// Whether the rules in force cap the timeouts in a period's closing minutes at all: without,
    /// timeoutCapTurns is always false, and a tick need not measure the time for it.
    bool watchesTimeoutCaps() const;
    /// Under a rule set, the counts shown worked out again from the sheet, the lights as they are.
    void refreshCounts(GameState& game) const;

    /// The timeouts a side has left: the number each team has, less those taken, within 0 to 9.
    /// Under a rule set: its allotments, carry-over and caps at the game's period and time left.
    qint16 timeoutsLeft(const GameState& game, TeamSide side) const;
    /// The same without a rule set, where the counts alone tell it.
    qint16 timeoutsLeft(const TeamFouls& fouls, TeamSide side) const;

    /// The part of the game a count belongs to under a reset rule: the period itself, or its half
    /// (periods 1 and 2 give 1, 3 and 4 give 2, ...; period 0 gives 0).
    static qint16 periodSegment(qint16 period, bool byHalf);

    /// Sets the lights of `bonus` for `side` on or off, the other side's as they are.
    static IndicatorSides withBonus(IndicatorSides bonus, TeamSide side, bool on);

    /// The periods whose fouls make up the count at `period` under `rules`: first and last.
    static std::pair<qint16, qint16> foulSegment(const RuleValues& rules, qint16 period);

private:
    void ruledFoul(const RuleValues& rules, GameState& game, const command::Foul& c) const;
    bool ruledTimeout(const RuleValues& rules, GameState& game, const command::Timeout& c) const;
    /// The counts shown, worked out again from the sheet.
    void showCounts(const RuleValues& rules, GameState& game) const;
    /// The fouls shown put on the current period's line for a side whose segment has none there.
    void carrySimpleFouls(const RuleValues& rules, GameState& game) const;
    /// The counts shown and both lights worked out again from the sheet under `rules`.
    void followCounts(const RuleValues& rules, GameState& game) const;

    const settings::FoulSettingsRecord& m_settings;
};

} // namespace board
