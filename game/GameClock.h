#pragma once

#include "GameState.h"

namespace board {

/// The game clock's arithmetic. A run's time is the number of tenth-of-a-second boundaries of the
/// local clock crossed since the start: the start's milliseconds fix where the boundaries lie, and
/// the time passed is taken from the monotonic clock, so that a change of the system time, a
/// daylight-saving change or midnight never moves the game clock.
namespace GameClock {

/// Notes the start of a run: the local time of the start and the monotonic clock's reading.
void beginRun(GameState& state, const platform::LocalTime& now, qint64 monotonicMs);

/// The run's time at a monotonic reading, in tenths of a second.
platform::Decimal measureRun(const GameState& state, qint64 monotonicMs);

/// ClockSetting - UsedBefore - RunElapsed.
platform::Decimal remaining(const GameState& state);

} // namespace GameClock

} // namespace board
