#include "GameKeeper.h"

#include "GameLogFile.h"
#include "RegularFile.h"

#include "game/Game.h"
#include "platform/core/TimeSource.h"
#include "problems/ProblemReporter.h"

#include <QCoreApplication>
#include <QFile>

#include <unistd.h>

namespace recovery {

namespace {

// While the clock runs, a change of its time alone is written at most this often; every other
// change at once. Ticks that change the time shown come at least once a second.
constexpr qint64 TimeWriteIntervalMs = 500;

bool onlyTheTimeDiffers(const SavedGame& a, const SavedGame& b) {
    SavedGame x = a;
    x.game.ClockUsed = b.game.ClockUsed;
    x.game.ShotClock.Used = b.game.ShotClock.Used;
    return x == b;
}

} // namespace

GameKeeper::GameKeeper(board::Game& game, const QString& path, problems::ProblemReporter* problems)
    : QObject(&game), m_game(game), m_writer(path, problems), m_problems(problems) {
    const std::optional<SavedGame> saved = readBack(path, problems);
    m_latest = {m_game.snapshot(), m_game.clockRunning(), false};
    connect(&m_game, &board::Game::changed, this, &GameKeeper::save);
    if (saved) {
        // Written again at once, now with the clock stopped.
        m_lastPut = saved;
        m_game.restoreGame(saved->game);
        restoreLog(m_game, path, problems);
    } else {
        // A log left by a game that is over belongs to no game now.
        const QByteArray log = QFile::encodeName(logFilePath(path));
        if (entryProblem(log) == QString()) ::unlink(log.constData());
    }
    connect(qApp, &QCoreApplication::aboutToQuit, this, &GameKeeper::finish);
}

std::optional<SavedGame> GameKeeper::readBack(const QString& path, problems::ProblemReporter* problems) {
    const ReadResult read = readStateFile(path);
    if (!read.error.isEmpty())
        reportKeptGameProblem(problems,
                              QStringLiteral("ignoring the saved game in %1 (%2); starting a fresh game")
                                  .arg(path, read.error));
    if (!read.saved || read.saved->finished) return std::nullopt;
    return read.saved;
}

void restoreLog(board::Game& game, const QString& stateFilePath, problems::ProblemReporter* problems) {
    const QString path = logFilePath(stateFilePath);
    ReadLog read = readLogFile(path);
    if (!read.error.isEmpty())
        reportKeptGameProblem(problems,
                              QStringLiteral("the game's log in %1 is not whole (%2)").arg(path, read.error));
    if (!read.entries.empty()) game.log().restore(std::move(read.entries));
}

void GameKeeper::keepLog(bool on) {
    if (on == (m_logKeeper != nullptr)) return;
    if (on) {
        m_logKeeper = new GameLogKeeper(m_game.log(), logFilePath(m_writer.path()), m_problems, this);
    } else {
        delete m_logKeeper;
        m_logKeeper = nullptr;
    }
}

GameKeeper::~GameKeeper() {
    finish();
}

void GameKeeper::save() {
    if (m_finished) return;
    const SavedGame now{m_game.snapshot(), m_game.clockRunning(), false};
    m_latest = now;
    if (m_lastPut && *m_lastPut == now) return;
    if (m_lastPut && now.clockRunning && onlyTheTimeDiffers(*m_lastPut, now) &&
        platform::MonotonicMs() - m_timeWrittenMs < TimeWriteIntervalMs)
        return;
    m_writer.put(serialise(now));
    ++m_handedOver;
    m_lastPut = now;
    m_timeWrittenMs = platform::MonotonicMs();
}

void GameKeeper::finish() {
    if (m_finished) return;
    m_finished = true;
    // The game may be half destroyed by now: the game is the last one it told of.
    m_writer.put(serialise(m_keep ? m_latest : SavedGame{m_latest.game, false, true}));
    m_writer.flush();
    if (m_logKeeper) m_logKeeper->writer().flush();
}

void GameKeeper::keepForNextStart() {
    m_keep = true;
}

GameKeeper* keepGameSafe(board::Game& game, problems::ProblemReporter* problems) {
    // Without the claim the game is not kept (the claim has said why).
    std::unique_ptr<StateFileClaim> claim = StateFileClaim::claim(defaultStateFilePath(), problems);
    if (!claim) return nullptr;
    if (!claim->locked()) {
        // No copy of the program keeps a game there (see StateFileClaim): its game comes back.
        if (const std::optional<SavedGame> saved = GameKeeper::readBack(claim->path(), problems)) {
            game.restoreGame(saved->game);
            restoreLog(game, claim->path(), problems);
        }
        return nullptr;
    }
    auto* keeper = new GameKeeper(game, claim->path(), problems);
    // Held until the keeper has gone, after its last write.
    claim.release()->setParent(keeper);
    return keeper;
}

} // namespace recovery
