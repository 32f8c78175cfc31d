#pragma once

#include "StateFile.h"

#include <QObject>

#include <memory>

namespace board {
class frmTallyrun;
}

namespace recovery {

/// Keeps the board's game in the state file, so that a run that ends any other way than normally
/// (killed, crashed, a power cut) gives the game back at the next start.
///
/// When attached it brings back an interrupted game from the file: scores, period, indicators, the
/// clock's setting and time left, with the clock stopped. From then on it writes the game after
/// every change, and while the clock runs at least once a second (the time shown, not a time of
/// day); at the normal end of the program it marks the game finished, so that the next start is a
/// fresh game.
class GameKeeper : public QObject {
    Q_OBJECT

public:
    /// Attaches to the board (which owns the keeper) and brings back an interrupted game.
    GameKeeper(board::frmTallyrun& board, const QString& path);
    ~GameKeeper() override;

    /// Marks the game finished in the file and waits until that is written.
    void finish();

    StateFileWriter& writer() { return m_writer; }
    /// Number of games handed to the writer so far.
    int handedOver() const { return m_handedOver; }

private:
    void save();

    board::frmTallyrun& m_board;
    StateFileWriter m_writer;
    std::optional<SavedGame> m_lastPut; ///< the last game handed to the writer
    SavedGame m_latest;                 ///< the last game the board told of
    qint64 m_timeWrittenMs = 0;         ///< the monotonic clock when a game was last handed over
    bool m_finished = false;
    int m_handedOver = 0;
};

/// The one call from the program's start-up: keeps the board's game in the default state file,
/// claimed for this copy of the program (see StateFileClaim). Without the claim the game is not kept
/// and nullptr is returned.
GameKeeper* keepGameSafe(board::frmTallyrun& board);

} // namespace recovery
