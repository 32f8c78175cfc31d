#include "BoardKeys.h"

#include <QKeyEvent>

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
    case Qt::Key_F11:
        if (mods == Qt::NoModifier) return BoardCommand::ToggleFullScreen;
        break;
    default:
        break;
    }
    return std::nullopt;
}

} // namespace board
