#include "BoardKeys.h"

#include "game/Game.h"

#include <QKeyEvent>
#include <QWidget>

namespace board {

std::optional<BoardCommand> boardCommandOf(const QKeyEvent& event) {
    const Qt::KeyboardModifiers mods =
        event.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    switch (event.key()) {
    case Qt::Key_Z:
        if (mods == Qt::ControlModifier) return BoardCommand::Undo;
        if (mods == (Qt::ControlModifier | Qt::ShiftModifier)) return BoardCommand::Redo;
        break;
    case Qt::Key_Y:
        if (mods == Qt::ControlModifier) return BoardCommand::Redo;
        break;
    case Qt::Key_N:
        if (mods == Qt::ControlModifier) return BoardCommand::NewGame;
        break;
    case Qt::Key_P:
        if (mods == Qt::ControlModifier) return BoardCommand::WriteReport;
        break;
    case Qt::Key_F11:
        if (mods == Qt::NoModifier) return BoardCommand::ToggleFullScreen;
        break;
    default:
        break;
    }
    return std::nullopt;
}

bool takeBoardCommand(const QEvent& event, Game& game, QWidget& window) {
    if (event.type() != QEvent::KeyPress && event.type() != QEvent::KeyRelease) return false;
    const auto command = boardCommandOf(static_cast<const QKeyEvent&>(event));
    if (!command) return false;
    if (event.type() != QEvent::KeyPress) return true;
    switch (*command) {
    case BoardCommand::Undo:
        game.apply(command::Undo{});
        break;
    case BoardCommand::Redo:
        game.apply(command::Redo{});
        break;
    case BoardCommand::NewGame:
        game.apply(command::NewGame{});
        break;
    case BoardCommand::WriteReport:
        game.apply(command::WriteReport{});
        break;
    case BoardCommand::ToggleFullScreen:
        toggleFullScreen(window);
        break;
    }
    return true;
}

void toggleFullScreen(QWidget& window) {
    window.setWindowState(window.windowState() ^ Qt::WindowFullScreen);
}

} // namespace board
