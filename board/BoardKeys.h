#pragma once

#include <optional>

class QEvent;
class QKeyEvent;
class QWidget;

namespace board {

/// Commands of the board window itself, outside the keyboard command language: they are taken
/// where keys enter the board and never reach the interpreter as characters.
enum class BoardCommand { Undo, Redo, NewGame, WriteReport, ToggleFullScreen };

/// The board command a key press or release stands for: Ctrl+Z undo, Ctrl+Shift+Z and Ctrl+Y redo,
/// Ctrl+N a fresh game, Ctrl+P the game's report, F11 full screen. nullopt for every other key.
std::optional<BoardCommand> boardCommandOf(const QKeyEvent& event);

class Game;

/// Carries out the board command a key event of `window` stands for: undo, redo, a fresh game and the
/// report on the game, full screen on the window. True when the event is such a key, press or release alike:
/// it is then taken, and the command language never sees it.
bool takeBoardCommand(const QEvent& event, Game& game, QWidget& window);

/// Full screen on the display the window is on, or back (F11): the one toggle of every window.
void toggleFullScreen(QWidget& window);

} // namespace board
