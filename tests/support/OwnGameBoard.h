#pragma once

#include "board/frmTallyrun.h"
#include "game/Game.h"
#include "settings/modGrabKeys.h"

namespace testsupport {

// Comes first among the bases, so that the game is made before the window that shows it and
// outlives it.
struct GameHolder {
    explicit GameHolder(const settings::BoardSettingsRecord& settings) : m_ownGame(settings) {}
    board::Game m_ownGame;
};

} // namespace testsupport

/// A board window with a game of its own, paired as the program pairs them, for tests, benchmarks
/// and tools that want one board and nothing else of the program.
class OwnGameBoard : private testsupport::GameHolder, public board::frmTallyrun {
public:
    explicit OwnGameBoard(settings::modGrabKeys& shared, QWidget* parent = nullptr)
        : GameHolder(shared.BoardSettings), frmTallyrun(m_ownGame, parent) {}
};
