#pragma once

#include "game/GameHistory.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace recovery {

/// One game as the state file keeps it: what the board showed, whether its clock ran, and whether
/// the program ended normally after it (a finished game is not brought back).
struct SavedGame {
    board::GameSnapshot game;
    bool clockRunning = false;
    bool finished = false;

    bool operator==(const SavedGame&) const = default;
};

/// The state file's text: a header line, one "name value" line per field, and a last line with a
/// checksum of everything before it, so that a torn or edited file is recognised.
QByteArray serialise(const SavedGame& saved);

/// The result of reading a state file: the game, or why the text is not one.
struct ParsedGame {
    std::optional<SavedGame> saved;
    QString error;
};

/// Reads what serialise wrote. Anything else (empty, cut short, edited, another file's text, values
/// out of their ranges) gives an error and no game.
ParsedGame parse(const QByteArray& text);

} // namespace recovery
