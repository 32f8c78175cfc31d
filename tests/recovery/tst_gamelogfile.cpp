// The game's log kept in its file: written record by record beside the state file and read back
// whole; a file cut at any byte or ending in junk gives the entries up to the last whole record and
// one reason; a file too big to be a game's log is refused; a game brought back has its log.

#include "game/Game.h"
#include "platform/core/TimeSource.h"
#include "recovery/GameKeeper.h"
#include "recovery/GameLogFile.h"
#include "settings/BoardSettings.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using board::Game;
using board::LogEntry;
using namespace recovery;
namespace cmd = board::command;

namespace {

cmd::Score score(board::TeamSide side, const char* points) {
    return {side, {board::EntryOp::Plus, board::EntryNumber::read(QString::fromLatin1(points))}};
}

// A few changes of every sort the file must carry: entries, a mark taken back, a redo.
void playSome(Game& game) {
    game.apply(cmd::Period{{board::EntryOp::Equals, board::EntryNumber::read(QStringLiteral("2"))}});
    game.apply(score(board::TeamSide::Home, "2"));
    game.apply(score(board::TeamSide::Visitor, "3"));
    game.apply(cmd::Undo{});
    game.apply(cmd::Bonus{board::IndicatorSides::Both});
    game.apply(cmd::SetClock{board::EntryNumber::read(QStringLiteral("4.30"))});
    game.apply(cmd::Undo{});
    game.apply(cmd::Redo{});
}

// The number of whole records in the first `length` bytes of `bytes`, and whether they end there.
std::pair<int, bool> wholeRecords(const QByteArray& bytes, qsizetype length) {
    int records = 0;
    qsizetype at = logFileStart().size();
    bool boundary = length == at || length == 0;
    while (at < bytes.size()) {
        const qsizetype next = bytes.indexOf('\n', at) + 1;
        if (next > length) break;
        at = next;
        ++records;
        boundary = at == length;
    }
    return {records, boundary};
}

} // namespace

class TestGameLogFile : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void theFileGivesBackTheLog();
    void aLogCutAtEveryByte();
    void junk_data();
    void junk();
    void aLogTooBigIsRefused();
    void aLinkIsNeverRead();
    void theKeeperWritesEveryEntry();
    void aGameBroughtBackHasItsLog();

private:
    settings::BoardSettingsRecord m_settings;
    platform::ManualTimeSource m_time;
    std::unique_ptr<Game> m_game;
    QTemporaryDir m_dir;
};

void TestGameLogFile::init() {
    m_settings = settings::defaultSettings();
    m_time = platform::ManualTimeSource();
    platform::setTimeSource(&m_time);
    m_game = std::make_unique<Game>(m_settings);
    QVERIFY(m_dir.isValid());
}

void TestGameLogFile::cleanup() {
    m_game.reset();
    platform::setTimeSource(nullptr);
}

void TestGameLogFile::theFileGivesBackTheLog() {
    playSome(*m_game);
    const ReadLog read = readLogBytes(logFileBytes(m_game->log().entries()));
    QCOMPARE(read.error, QString());
    QVERIFY(read.entries == m_game->log().entries());
    QVERIFY(read.entries[2].takenBack);
}

void TestGameLogFile::aLogCutAtEveryByte() {
    playSome(*m_game);
    // As appended: each entry, then each mark as it came.
    QByteArray bytes = logFileStart();
    for (const LogEntry& e : m_game->log().entries()) {
        LogEntry written = e;
        written.takenBack = false;
        bytes += entryRecord(written);
        if (e.number == 3) bytes += takenBackRecord(3);
    }
    for (qsizetype length = 0; length <= bytes.size(); ++length) {
        const ReadLog read = readLogBytes(bytes.left(length));
        const auto [records, boundary] = wholeRecords(bytes, length);
        const int marks = records >= 4 ? 1 : 0; // the fourth record is the mark
        const QString where = QStringLiteral("cut at %1: %2").arg(length).arg(read.error);
        QVERIFY2(int(read.entries.size()) == qMax(0, records - marks), qPrintable(where));
        QVERIFY2(read.error.isEmpty() == boundary, qPrintable(where));
    }
}

void TestGameLogFile::junk_data() {
    QTest::addColumn<QByteArray>("tail");
    QTest::addColumn<int>("keep"); // whole entries of the game's log read before the junk
    // Rows are made before init(): a game of their own.
    Game game(m_settings);
    playSome(game);
    const auto& entries = game.log().entries();
    QByteArray flipped = entryRecord(entries.back());
    flipped[30] = flipped[30] ^ 1;
    QTest::newRow("text") << QByteArray("hello, world\n") << 0;
    QTest::newRow("zeros") << QByteArray(64, '\0') << 0;
    QTest::newRow("a length too long to be an entry") << QByteArray("7fffffff 00000000 E 1\n") << 0;
    QTest::newRow("a byte spoilt") << flipped << 0;
    QTest::newRow("an entry out of order") << entryRecord(entries.back()) << 0;
    QTest::newRow("a mark for an entry not there") << takenBackRecord(99) << 0;
}

void TestGameLogFile::junk() {
    QFETCH(QByteArray, tail);
    QFETCH(int, keep);
    playSome(*m_game);
    std::vector<LogEntry> whole(m_game->log().entries().begin(), m_game->log().entries().begin() + 2);
    const ReadLog read = readLogBytes(logFileBytes(whole) + tail);
    QCOMPARE(int(read.entries.size()), 2 + keep);
    QVERIFY(!read.error.isEmpty());
    QVERIFY2(read.error.contains(QStringLiteral("kept up to entry 2")), qPrintable(read.error));
}

void TestGameLogFile::aLogTooBigIsRefused() {
    const QString path = m_dir.filePath(QStringLiteral("big.log"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY(file.write(logFileStart()) > 0);
    QVERIFY(file.resize(MostLogBytes + 1));
    file.close();
    const ReadLog read = readLogFile(path);
    QVERIFY(read.entries.empty());
    QVERIFY2(read.error.contains(QStringLiteral("too big")), qPrintable(read.error));
}

void TestGameLogFile::aLinkIsNeverRead() {
    playSome(*m_game);
    const QString real = m_dir.filePath(QStringLiteral("elsewhere"));
    QFile file(real);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(logFileBytes(m_game->log().entries()));
    file.close();
    const QString link = m_dir.filePath(QStringLiteral("linked.log"));
    QVERIFY(QFile::link(real, link));
    const ReadLog read = readLogFile(link);
    QVERIFY(read.entries.empty());
    QVERIFY2(read.error.contains(QStringLiteral("symbolic link")), qPrintable(read.error));
}

void TestGameLogFile::theKeeperWritesEveryEntry() {
    const QString path = m_dir.filePath(QStringLiteral("kept.log"));
    GameLogKeeper keeper(m_game->log(), path, nullptr);
    playSome(*m_game);
    keeper.writer().flush();
    ReadLog read = readLogFile(path);
    QCOMPARE(read.error, QString());
    QVERIFY(read.entries == m_game->log().entries());
    // A file removed meanwhile is made anew, whole, with the next entry.
    QVERIFY(QFile::remove(path));
    m_game->apply(score(board::TeamSide::Home, "1"));
    keeper.writer().flush();
    read = readLogFile(path);
    QCOMPARE(read.error, QString());
    QVERIFY(read.entries == m_game->log().entries());
}

void TestGameLogFile::aGameBroughtBackHasItsLog() {
    const QString state = m_dir.filePath(QStringLiteral("game-state"));
    std::vector<LogEntry> before;
    {
        auto* keeper = new GameKeeper(*m_game, state);
        keeper->keepLog(true);
        playSome(*m_game);
        keeper->writer().flush();
        keeper->logKeeper()->writer().flush();
        keeper->keepForNextStart();
        before = m_game->log().entries();
        m_game.reset(); // the keeper goes with the game, its game kept for the next start
    }
    m_game = std::make_unique<Game>(m_settings);
    new GameKeeper(*m_game, state);
    QVERIFY(m_game->log().entries() == before);
    QCOMPARE(m_game->snapshot().HomeScore, qint16(2));
}

QTEST_GUILESS_MAIN(TestGameLogFile)
#include "tst_gamelogfile.moc"
