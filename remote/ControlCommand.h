#pragma once

#include "game/GameCommand.h"

#include <QByteArrayView>
#include <QString>

#include <variant>

namespace board {
class Game;
}

namespace control {

/// Why a command body was refused.
struct CommandError {
    QString reason;
};

/// One side's bonus light switched: lit when it is dark, put out when it is lit, the other side's
/// left as it is. It becomes the game's Bonus command only on the game as it stands when it is
/// carried out (commandOn), so that taps in quick succession each switch it once.
struct ToggleBonus {
    board::TeamSide side = board::TeamSide::Home;
    bool operator==(const ToggleBonus&) const = default;
};

/// A page's command as read: one of the game's commands, or a switch that becomes one on the game.
using PageCommand = std::variant<board::GameCommand, ToggleBonus>;

/// Reads a control page's command from a request body: a JSON object with "command" (a name) and
/// what that command needs, mapped straight to the game's command. The page builds a number on its
/// own keypad and sends it with its command, whole:
///
///   {"command":"clock"}   {"command":"bonus","side":"visitor"}
///   {"command":"home","op":"+","value":"2"}   {"command":"period","op":"=","value":"3"}
///   {"command":"setClock","value":"12.30"}   {"command":"foul","side":"home"}
///   {"command":"timeout","side":"visitor","op":"=","value":"2"}
///   {"command":"toggleBonus","side":"home"}   (a ToggleBonus)
///
/// "op" is "+", "-" or "="; "value" is digits with at most the periods the keypad gives. Anything
/// else is an error.
std::variant<board::GameCommand, ToggleBonus, CommandError> readCommand(QByteArrayView body);

/// The game's command that carries out `command` on `game` as it stands now.
board::GameCommand commandOn(const PageCommand& command, const board::GameState& game);

} // namespace control
