#pragma once

#include "GameState.h"
#include "TeamFouls.h"

#include <QtGlobal>

namespace settings {
struct FoulSettingsRecord;
}

namespace board {

/// The rules of team fouls, the automatic bonus and timeouts, as plain functions of the game and
/// the settings; the game applies them in its one change path.
namespace foulRules {

/// The timeouts a side has left: the number each team has, less those taken, within 0 to 9.
qint16 timeoutsLeft(const TeamFouls& fouls, TeamSide side, const settings::FoulSettingsRecord& settings);

/// The part of the game a count belongs to under a reset rule: the period itself, or its half
/// (periods 1 and 2 give 1, 3 and 4 give 2, ...; period 0 gives 0).
qint16 periodSegment(qint16 period, bool byHalf);

/// A foul added to `side`, or its count set to `count` (0 to 99), and the bonus as the automatic
/// rule then sets it: when the side's fouls reach the limit, or fall below it again, the other
/// side's bonus light follows; every other light stays as it was (the operator's choice wins until
/// the next such change).
void setFouls(GameState& state, TeamSide side, qint16 count, const settings::FoulSettingsRecord& settings);

/// What a change of the period from `before` does, after the period is set: the fouls start again
/// and the bonus goes off when the period enters another period (or half) for the fouls; the
/// timeouts are given again when it enters another half and they are counted per half. Only the
/// features switched on do anything.
void periodChanged(GameState& state, qint16 before, const settings::FoulSettingsRecord& settings);

/// Sets the lights of `bonus` for `side` on or off, the other side's as they are.
IndicatorSides withBonus(IndicatorSides bonus, TeamSide side, bool on);

} // namespace foulRules

} // namespace board
