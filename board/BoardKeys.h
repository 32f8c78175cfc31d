#pragma once

#include <optional>

class QKeyEvent;

namespace board {

/// Commands of the board window itself, outside the keyboard command language: they are taken
/// where keys enter the board and never reach the interpreter as characters.
enum class BoardCommand { Undo, Redo, NewGame, ToggleFullScreen };

/// The board command a key press or release stands for: Ctrl+Z undo, Ctrl+Shift+Z and Ctrl+Y redo,
/// Ctrl+N a fresh game, F11 full screen. nullopt for every other key.
std::optional<BoardCommand> boardCommandOf(const QKeyEvent& event);

} // namespace board
