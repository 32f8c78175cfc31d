#pragma once

#include "game/GameState.h"

#include <QByteArrayView>
#include <QString>
#include <QtGlobal>

#include <variant>

namespace board {
class Game;
}

namespace control {

/// What a control page can ask of the board: the board's commands by name, and the keys of its
/// keypad. Each is carried out as the key (or keys) the keyboard would give for it, so the page and
/// the keyboard take the same path through the game.
struct ControlCommand {
    enum class Action {
        StartStopClock,
        SetClock,
        ResetClock,
        Period,
        Home,
        Visitor,
        Buzzer,
        Bonus,      ///< with `side`
        Possession, ///< with `side`
        Undo,
        Redo,
        Foul,           ///< with `side`; only while team fouls are counted
        Timeout,        ///< with `side`; only while timeouts are counted
        ShotClockFull,  ///< only while the shot clock is on
        ShotClockShort, ///< only while the shot clock is on
        ShotClockDark,  ///< dark or lit; only while the shot clock is on
        Key,            ///< a keypad key: `key` is a digit, ".", "+", "-", "=", Enter or space (clear)
    };
    Action action = Action::Key;
    board::IndicatorSides side = board::IndicatorSides::None;
    qint16 key = 0;

    bool operator==(const ControlCommand&) const = default;
};

/// Why a command body was refused.
struct CommandError {
    QString reason;
};

/// Reads a command from a request body: a JSON object with either "command" (a name, and for
/// "bonus", "possession", "foul" and "timeout" a "side") or "key" (a keypad key). Anything else is
/// an error.
///
///   {"command":"clock"}   {"command":"bonus","side":"visitor"}   {"key":"7"}   {"key":"enter"}
std::variant<ControlCommand, CommandError> readCommand(QByteArrayView body);

/// Carries out `command` on the game as the keyboard would: the binding of the named command, then
/// the arrow that picks a side, or the keypad's key. A command of a feature that is off does
/// nothing: its key may then be another command's.
void carryOut(board::Game& game, const ControlCommand& command);

} // namespace control
