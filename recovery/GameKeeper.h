#pragma once

#include "StateFile.h"

#include <QObject>

#include <memory>

namespace board {
class Game;
}
namespace problems {
class ProblemReporter;
}

namespace recovery {

class GameLogKeeper;

/// Brings back the game's log kept beside the state file at `stateFilePath`, into the game; why
/// some or all of it is not brought back is reported.
void restoreLog(board::Game& game, const QString& stateFilePath, problems::ProblemReporter* problems);

/// Keeps the game in the state file, so that a run that ends any other way than normally (killed,
/// crashed, a power cut) gives the game back at the next start.
///
/// When attached it brings back an interrupted game from the file: scores, period, indicators, the
/// clock's setting and time left, with the clock stopped, and its log from the log file beside it
/// (a fresh game's start removes that file, so that it never gives another game's log). From then on it
/// writes the game after every change, and while the clock runs at least once a second (the time shown, not a
/// time of day); at the normal end of the program it marks the game finished, so that the next start is a
/// fresh game.
class GameKeeper : public QObject {
    Q_OBJECT

public:
    /// Attaches to the game (which owns the keeper) and brings back an interrupted game.
    /// Its problems (a saved game ignored, a write failed) are told through `problems` when given.
    GameKeeper(board::Game& game, const QString& path, problems::ProblemReporter* problems = nullptr);
    ~GameKeeper() override;

    /// The end of the game: marks it finished in the file and waits until that is written. After
    /// keepForNextStart() it writes the game unfinished instead.
    void finish();
    /// The program is ending, but not because the operator ends the game (a signal from a logout, a
    /// shutdown or a closed terminal): the game stays in the file for the next start.
    void keepForNextStart();

    /// The unfinished game in the state file at `path`, if there is one; why the file holds none is
    /// reported.
    static std::optional<SavedGame> readBack(const QString& path, problems::ProblemReporter* problems);

    /// Keeps the game's log in its file beside the state file (see GameLogKeeper), or no longer.
    void keepLog(bool on);
    /// The log's keeper while the log is kept.
    GameLogKeeper* logKeeper() const { return m_logKeeper; }

    StateFileWriter& writer() { return m_writer; }
    /// Number of games handed to the writer so far.
    int handedOver() const { return m_handedOver; }

private:
    void save();

    board::Game& m_game;
    StateFileWriter m_writer;
    problems::ProblemReporter* m_problems = nullptr;
    GameLogKeeper* m_logKeeper = nullptr;
    std::optional<SavedGame> m_lastPut; ///< the last game handed to the writer
    SavedGame m_latest;                 ///< the last game the game told of
    qint64 m_timeWrittenMs = 0;         ///< the monotonic clock when a game was last handed over
    bool m_finished = false;
    bool m_keep = false;
    int m_handedOver = 0;
};

/// The one call from the program's start-up: keeps the game in the default state file, claimed for
/// this copy of the program (see StateFileClaim). Without the claim the game is not kept and
/// nullptr is returned; with a claim but no lock (a full or read-only disk) the kept game is
/// brought back all the same, but not kept.
GameKeeper* keepGameSafe(board::Game& game, problems::ProblemReporter* problems = nullptr);

} // namespace recovery
