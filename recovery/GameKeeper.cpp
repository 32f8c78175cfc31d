#include "GameKeeper.h"

#include "board/frmTallyrun.h"
#include "platform/TimeSource.h"

#include <QCoreApplication>

#include <QDebug>

namespace recovery {

namespace {

// While the clock runs, a change of its time alone is written at most this often; every other
// change at once. Ticks that change the time shown come at least once a second.
constexpr qint64 TimeWriteIntervalMs = 500;

bool onlyTheTimeDiffers(const SavedGame& a, const SavedGame& b) {
    SavedGame x = a;
    x.game.ClockUsed = b.game.ClockUsed;
    return x == b;
}

} // namespace

GameKeeper::GameKeeper(board::frmTallyrun& board, const QString& path)
    : QObject(&board), m_board(board), m_writer(path) {
    const ReadResult read = readStateFile(path);
    if (!read.error.isEmpty())
        qWarning().noquote() << QStringLiteral(
                                    "Tallyrun: ignoring the saved game in %1 (%2); starting a fresh game")
                                    .arg(path, read.error);
    m_latest = {m_board.snapshot(), m_board.clockRunning(), false};
    connect(&m_board, &board::frmTallyrun::gameChanged, this, &GameKeeper::save);
    if (read.saved && !read.saved->finished) {
        // Written again at once, now with the clock stopped.
        m_lastPut = read.saved;
        m_board.restoreGame(read.saved->game);
    }
    connect(qApp, &QCoreApplication::aboutToQuit, this, &GameKeeper::finish);
}

GameKeeper::~GameKeeper() {
    finish();
}

void GameKeeper::save() {
    if (m_finished) return;
    const SavedGame now{m_board.snapshot(), m_board.clockRunning(), false};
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
    // The board may be half destroyed by now: the game is the last one it told of.
    m_writer.put(serialise({m_latest.game, false, true}));
    m_writer.flush();
}

GameKeeper* keepGameSafe(board::frmTallyrun& board) {
    // Without the claim the board runs without keeping its game (the claim has said why).
    std::unique_ptr<StateFileClaim> claim = StateFileClaim::claim(defaultStateFilePath());
    if (!claim) return nullptr;
    auto* keeper = new GameKeeper(board, claim->path());
    // Held until the keeper has gone, after its last write.
    claim.release()->setParent(keeper);
    return keeper;
}

} // namespace recovery
