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

/// Reads a control page's command from a request body: a JSON object with "command" (a name) and
/// what that command needs, mapped straight to the game's command. The page builds a number on its
/// own keypad and sends it with its command, whole:
///
///   {"command":"clock"}   {"command":"bonus","side":"visitor"}
///   {"command":"home","op":"+","value":"2"}   {"command":"period","op":"=","value":"3"}
///   {"command":"setClock","value":"12.30"}   {"command":"foul","side":"home"}
///   {"command":"timeout","side":"visitor","op":"=","value":"2"}
///
/// "op" is "+", "-" or "="; "value" is digits with at most the periods the keypad gives. Anything
/// else is an error.
std::variant<board::GameCommand, CommandError> readCommand(QByteArrayView body);

} // namespace control
