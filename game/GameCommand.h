#pragma once

#include "Entry.h"
#include "GameState.h"

#include <variant>

namespace board {

/// The commands an operator can give the game, whoever gives them (the keyboard through the key
/// interpreter, a control page through its route). Each is a small value; Game::apply takes any of
/// them through the game's one change path. A new command is one more struct here and one more
/// handler in Game: std::visit makes a command without a handler a compile error.
namespace command {

/// A number the operator typed and how it applies: added, subtracted or taken as the new value.
struct Typed {
    EntryOp op = EntryOp::Equals;
    EntryNumber number;

    /// The count `now` worked out from the number as a score is, within 0 to `hi`.
    qint16 applied(qint16 now, qint16 hi) const { return limitTo(DoCalc(now, op, number), 0, hi); }
    bool operator==(const Typed&) const = default;
};

/// A team's score worked out from the typed number, within 0 to 199.
struct Score {
    TeamSide side = TeamSide::Home;
    Typed value;
    bool operator==(const Score&) const = default;
};
/// The period worked out from the typed number, within 0 to 9.
struct Period {
    Typed value;
    bool operator==(const Period&) const = default;
};
/// The next period, with the clock stopped at the period's length (the overtime's past the
/// regulation periods); only while a rule set is chosen.
struct NextPeriod {
    bool operator==(const NextPeriod&) const = default;
};
/// Which sides the bonus lights.
struct Bonus {
    IndicatorSides sides = IndicatorSides::None;
    bool operator==(const Bonus&) const = default;
};
/// Which side has possession; never both.
struct Possession {
    IndicatorSides sides = IndicatorSides::None;
    bool operator==(const Possession&) const = default;
};
/// Starts the clock when it stands, stops it when it runs.
struct StartStopClock {
    bool operator==(const StartStopClock&) const = default;
};
/// Stops the clock and sets it to a typed time of minutes and seconds ("12", "20.30", ".05"); a time
/// out of range changes nothing.
struct SetClock {
    EntryNumber time;
    bool operator==(const SetClock&) const = default;
};
/// Stops the clock at the time it was last set to.
struct ResetClock {
    bool operator==(const ResetClock&) const = default;
};
/// Sounds the buzzer (unless it sounds already).
struct Buzzer {
    bool operator==(const Buzzer&) const = default;
};
/// One foul more for a side, or its count corrected; only while team fouls are counted.
struct Foul {
    TeamSide side = TeamSide::Home;
    std::optional<Typed> correction;
    bool operator==(const Foul&) const = default;
};
/// A timeout taken by a side (refused when it has none left), or its timeouts left corrected; only
/// while timeouts are counted.
struct Timeout {
    TeamSide side = TeamSide::Home;
    std::optional<Typed> correction;
    bool operator==(const Timeout&) const = default;
};
/// The shot clock back to its full or its short period; only while the shot clock is on.
struct ShotClockReset {
    using To = ShotClockPeriod;
    To to = To::Full;
    bool operator==(const ShotClockReset&) const = default;
};
/// The shot clock dark, or lit again; only while the shot clock is on.
struct ShotClockDark {
    bool operator==(const ShotClockDark&) const = default;
};
struct Undo {
    bool operator==(const Undo&) const = default;
};
struct Redo {
    bool operator==(const Redo&) const = default;
};
/// The game's report written to files: the game itself does not change.
struct WriteReport {
    bool operator==(const WriteReport&) const = default;
};
/// A fresh game: scores and period 0, the indicators off, the clock stopped at 10:00. Undoable.
struct NewGame {
    bool operator==(const NewGame&) const = default;
};

/// The settings have been applied to the running game (the options dialog has closed): every bonus
/// and possession light goes dark, as applying the colours turns them off, and while team fouls are
/// counted the bonus is worked out again from the counts. Undoable in one step.
struct ApplySettings {
    bool operator==(const ApplySettings&) const = default;
};
/// The shot clock's own start and stop; only while the shot clock is on. It counts only while it
/// and the game clock both run.
struct ShotClockStartStop {
    bool operator==(const ShotClockStartStop&) const = default;
};
/// The shot clock set to a typed time in seconds ("10", "4.5"), or a typed time added or taken off;
/// only while the shot clock is on.
struct ShotClockSet {
    Typed value;
    bool operator==(const ShotClockSet&) const = default;
};
/// Sounds the shot clock's horn (while it is on and lit).
struct ShotClockHorn {
    bool operator==(const ShotClockHorn&) const = default;
};

} // namespace command

using GameCommand =
    std::variant<command::Score, command::Period, command::NextPeriod, command::Bonus, command::Possession,
                 command::StartStopClock, command::SetClock, command::ResetClock, command::Buzzer,
                 command::Foul, command::Timeout, command::ShotClockReset, command::ShotClockDark,
                 command::Undo, command::Redo, command::NewGame, command::WriteReport, command::ApplySettings,
                 command::ShotClockStartStop, command::ShotClockSet, command::ShotClockHorn>;

} // namespace board
