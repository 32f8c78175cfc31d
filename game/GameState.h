#pragma once

#include "TeamFouls.h"
#include "platform/core/Decimal.h"
#include "platform/core/TimeSource.h"

#include <QString>
#include <QtGlobal>

namespace board {

/// What the command being typed acts on: set by the command keys, cleared by Enter and space.
enum class EntryMode { None, Home, Visitor, Period, SetClock, Bonus, Poss, Foul, Timeout };

/// How Enter applies the typed number: add it, subtract it, or take it as the new value.
enum class EntryOp { None, Plus, Minus, Equals };

/// The numbers the board shows in light cells, as DisplayNumber names them.
enum class NumberSide { Home, Visitor, Period };

/// Which sides an indicator (bonus, possession) lights. Possession never lights both.
enum class IndicatorSides { None, Home, Visitor, Both };

/// The board's record of one game: scores, period, the clock's timing values and the buzzer flag.
/// Everything starts at zero, false or empty. The entry being typed is the key interpreter's.
///
/// The remaining time on the clock is ClockSetting - UsedBefore - RunElapsed. Whether the clock
/// runs is not recorded here: it runs exactly while the board's clock timer is enabled.
struct GameState {
    qint16 HomeScore = 0;    ///< 0 to 199
    qint16 VisitorScore = 0; ///< 0 to 199
    qint16 PeriodNumber = 0; ///< 0 to 9
    /// From the start of the buzzer sound until the player reports its end; blocks a second buzz.
    bool Buzzing = false;
    /// The local date and time of the clock's last start, to the second, and its milliseconds.
    platform::LocalTime RunStartStamp;
    qint16 RunStartMillis = 0;
    /// The monotonic clock's reading at the last start: the run is measured on it, so that a change
    /// of the system time while the clock runs does not move the game clock.
    qint64 RunStartMonotonicMs = 0;
    /// Time run since the last start, as the last tick measured it (steps of 0.1 s).
    platform::Decimal RunElapsed;
    /// The time (whole seconds, 1 to 5999) the clock was last set to.
    qint16 ClockSetting = 0;
    /// Time used up by earlier runs since the clock was last set or reset.
    platform::Decimal UsedBefore;
    /// What the bonus and possession indicators show. Applying the colours turns both off.
    IndicatorSides Bonus = IndicatorSides::None;
    IndicatorSides Poss = IndicatorSides::None;
    /// Team fouls and timeouts taken; they stay at 0 while the features are off.
    TeamFouls Fouls;
};

} // namespace board
