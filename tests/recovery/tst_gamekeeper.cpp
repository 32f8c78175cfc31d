// The game kept in the state file: written after every change and while the clock runs, brought
// back after a run that did not end normally, ignored when finished or unreadable.

#include "SmallFileSystem.h"
#include "game/Game.h"
#include "platform/core/TimeSource.h"
#include "recovery/GameKeeper.h"
#include "recovery/StateSlots.h"
#include "settings/BoardSettings.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/wait.h>

using platform::Decimal;
using recovery::SavedGame;

namespace {

using FakeTime = platform::ManualTimeSource;

// Counts the warnings that mention a text, while it lives.
class WarningCounter {
public:
    explicit WarningCounter(QString text) {
        s_text = std::move(text);
        s_count = 0;
        s_previous = qInstallMessageHandler(&handle);
    }
    ~WarningCounter() { qInstallMessageHandler(s_previous); }
    int count() const { return s_count; }

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message) {
        if (type == QtWarningMsg && message.contains(s_text)) ++s_count;
        s_previous(type, context, message);
    }
    static inline QString s_text;
    static inline std::atomic<int> s_count = 0;
    static inline QtMessageHandler s_previous = nullptr;
};

} // namespace

class TestGameKeeper : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void writesEveryChange();
    void writesTheRunningClockAboutTwiceASecond();
    void bringsBackAnInterruptedGame();
    void bringsBackFoulsAndTimeouts();
    void bringsBackTheShotClocksOwnStop();
    void normalEndGivesAFreshGameNextTime();
    void gameKeptForNextStartComesBack();
    void unreadableFileGivesAFreshGame_data();
    void unreadableFileGivesAFreshGame();
    void unwritableFileIsReportedOnce();
    void folderRemovedWhileRunningIsMadeAgain();
    void secondCopyLeavesTheFirstCopysGameAlone();
    void gameOfTheFileBeforeTheSlotsComesBack();
    void keptGameComesBackOnAFullOrReadOnlyDisk_data();
    void keptGameComesBackOnAFullOrReadOnlyDisk();

private:
    board::Game& openGame();
    void type(const QByteArray& keys);
    SavedGame onDisk();
    bool finishedOnDisk();
    void putOnDisk(const QByteArray& text);

    settings::BoardSettingsRecord m_settings;
    FakeTime m_time;
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;
    std::unique_ptr<board::Game> m_game;
    recovery::GameKeeper* m_keeper = nullptr;
};

void TestGameKeeper::init() {
    m_settings = settings::defaultSettings();
    m_time = FakeTime();
    platform::setTimeSource(&m_time);
    m_dir = std::make_unique<QTemporaryDir>();
    m_path = m_dir->filePath(QStringLiteral("state/game-state"));
}

void TestGameKeeper::cleanup() {
    m_game.reset();
    platform::setTimeSource(nullptr);
}

board::Game& TestGameKeeper::openGame() {
    m_game = std::make_unique<board::Game>(m_settings);
    m_keeper = new recovery::GameKeeper(*m_game, m_path);
    return *m_game;
}

void TestGameKeeper::type(const QByteArray& keys) {
    for (char c : keys)
        m_game->keyPress(c);
}

SavedGame TestGameKeeper::onDisk() {
    m_keeper->writer().flush();
    return recovery::readStateFile(m_path).saved.value_or(SavedGame{});
}

// After the game has gone: read the file directly.
bool TestGameKeeper::finishedOnDisk() {
    const auto read = recovery::readStateFile(m_path);
    return read.saved && read.saved->finished;
}

void TestGameKeeper::putOnDisk(const QByteArray& text) {
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    QFile f(m_path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(text);
}

void TestGameKeeper::writesEveryChange() {
    board::Game& b = openGame();
    type("h=12\rv+3\rp2\rt12\r");
    m_game->keyPress('u');
    m_game->keyUp(38); // up: both bonus lights
    SavedGame saved = onDisk();
    QCOMPARE(saved.game, b.snapshot());
    QCOMPARE(saved.game.HomeScore, qint16(12));
    QCOMPARE(saved.game.ClockSetting, qint16(720));
    QCOMPARE(saved.game.Bonus, board::IndicatorSides::Both);
    QVERIFY(!saved.finished);
    // Undo is a change like any other.
    b.apply(board::command::Undo{});
    QCOMPARE(onDisk().game.Bonus, board::IndicatorSides::None);
}

void TestGameKeeper::writesTheRunningClockAboutTwiceASecond() {
    board::Game& b = openGame();
    type("t.59\rs"); // below a minute every tenth changes what the clock shows
    const int before = m_keeper->handedOver();
    for (int i = 0; i < 100; ++i) {
        m_time.mono += 100;
        b.tick();
    }
    const SavedGame saved = onDisk();
    // Ten seconds of ticks, each showing a new tenth: about every fifth is written.
    const int writes = m_keeper->handedOver() - before;
    QVERIFY2(writes >= 18 && writes <= 21, qPrintable(QString::number(writes)));
    QVERIFY(saved.clockRunning);
    // What is on disk is never more than a second behind what the board shows.
    QVERIFY(saved.game.timeLeft() - b.snapshot().timeLeft() <= Decimal(1));
    // Stopping writes at once, with the time as shown.
    type("s");
    QCOMPARE(onDisk().game, b.snapshot());
    QVERIFY(!onDisk().clockRunning);
}

void TestGameKeeper::bringsBackAnInterruptedGame() {
    openGame();
    type("h=105\rv=7\rp3\rt12\rs");
    m_game->keyPress('n');
    m_game->keyUp(39); // possession to the visitors
    m_time.mono += 5300;
    m_game->tick();
    // The program dies here, with the clock running: nothing marks the game finished. (Ending the
    // game would; the file as it was is put back.)
    onDisk();
    QVERIFY(QFile::copy(m_path, m_path + ".died"));
    m_game.reset();
    QVERIFY(finishedOnDisk());
    QFile::remove(m_path);
    QVERIFY(QFile::rename(m_path + ".died", m_path));

    board::Game& b = openGame();
    QVERIFY(!b.clockRunning());
    QCOMPARE(b.state().HomeScore, qint16(105));
    QCOMPARE(b.state().VisitorScore, qint16(7));
    QCOMPARE(b.state().PeriodNumber, qint16(3));
    QCOMPARE(b.state().Poss, board::IndicatorSides::Visitor);
    QCOMPARE(b.state().ClockSetting, qint16(720));
    QCOMPARE(b.snapshot().timeLeft(), Decimal::fromTenths(7147));
    // The clock counts on from there; reset goes back to the time set.
    type("s");
    m_time.mono += 1000;
    b.tick();
    QCOMPARE(b.snapshot().timeLeft(), Decimal::fromTenths(7137));
    type("r");
    QCOMPARE(b.snapshot().timeLeft(), Decimal(720));
}

void TestGameKeeper::bringsBackFoulsAndTimeouts() {
    m_settings.Fouls.FoulsOn = true;
    m_settings.Fouls.TimeoutsOn = true;
    openGame();
    type("p1\r");
    for (int i = 0; i < 5; ++i) {
        type("f");
        m_game->keyUp(37);
    }
    type("i");
    m_game->keyUp(39);
    QCOMPARE(onDisk().game.Fouls, (board::TeamFouls{5, 0, 0, 1}));
    QVERIFY(QFile::copy(m_path, m_path + ".died"));
    m_game.reset();
    QFile::remove(m_path);
    QVERIFY(QFile::rename(m_path + ".died", m_path));

    board::Game& b = openGame();
    QCOMPARE(b.state().Fouls, (board::TeamFouls{5, 0, 0, 1}));
    QCOMPARE(b.state().Bonus, board::IndicatorSides::Visitor);
}

// A shot clock stopped on its own while the game clock stands is kept at once, though nothing on
// the board changes; brought back, it stays stopped when the game clock starts again.
void TestGameKeeper::bringsBackTheShotClocksOwnStop() {
    m_settings.ShotClock.Enabled = true;
    const auto open = [this]() -> board::Game& {
        m_game = std::make_unique<board::Game>(m_settings);
        m_game->shotClockSettingsApplied();
        m_keeper = new recovery::GameKeeper(*m_game, m_path);
        return *m_game;
    };
    open();
    type("s");
    m_time.mono += 3000;
    m_game->tick();
    type("s");
    QVERIFY(onDisk().game.ShotClock.Runs);
    type("k");
    QVERIFY(!onDisk().game.ShotClock.Runs);
    QVERIFY(QFile::copy(m_path, m_path + ".died"));
    m_game.reset();
    QFile::remove(m_path);
    QVERIFY(QFile::rename(m_path + ".died", m_path));

    board::Game& b = open();
    QCOMPARE(b.shotClock().timeLeft(), Decimal(21));
    type("s");
    m_time.mono += 2000;
    b.tick();
    QCOMPARE(b.shotClock().timeLeft(), Decimal(21));
    type("k");
    m_time.mono += 1000;
    b.tick();
    QCOMPARE(b.shotClock().timeLeft(), Decimal(20));
}

void TestGameKeeper::normalEndGivesAFreshGameNextTime() {
    openGame();
    type("h=12\rs");
    m_time.mono += 2000;
    m_game->tick();
    m_game.reset();
    QVERIFY(finishedOnDisk());
    board::Game& b = openGame();
    QCOMPARE(b.snapshot(), board::GameSnapshot{});
    // The end of the program marks it finished too, when the game outlives the event loop.
    type("v=3\r");
    QVERIFY(!onDisk().finished);
    QMetaObject::invokeMethod(
        qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
    QCoreApplication::exec();
    QVERIFY(finishedOnDisk());
}

// A signal ends the program but not the game: the next start brings it back, the clock stopped.
void TestGameKeeper::gameKeptForNextStartComesBack() {
    openGame();
    type("h=12\rv=4\rs");
    m_time.mono += 2000;
    m_game->tick();
    m_keeper->keepForNextStart();
    m_game.reset();
    QVERIFY(!finishedOnDisk());
    board::Game& b = openGame();
    QVERIFY(!b.clockRunning());
    QCOMPARE(b.state().HomeScore, qint16(12));
    QCOMPARE(b.state().VisitorScore, qint16(4));
    QCOMPARE(b.snapshot().timeLeft(), Decimal(598));
}

void TestGameKeeper::unreadableFileGivesAFreshGame_data() {
    QTest::addColumn<QByteArray>("text");
    SavedGame s;
    s.game.HomeScore = 50;
    const QByteArray good = recovery::serialise(s);
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("torn") << good.left(good.size() / 2);
    QTest::newRow("edited") << QByteArray(good).replace("home 50", "home 99");
    QTest::newRow("foreign") << QByteArray("<?xml version=\"1.0\"?><game/>");
}

void TestGameKeeper::unreadableFileGivesAFreshGame() {
    QFETCH(QByteArray, text);
    putOnDisk(text);
    WarningCounter warnings(QStringLiteral("ignoring the saved game"));
    board::Game& b = openGame();
    QCOMPARE(warnings.count(), 1);
    QCOMPARE(b.snapshot(), board::GameSnapshot{});
    // The game goes on and the file is a good one again after the next change.
    type("h=1\r");
    QCOMPARE(onDisk().game.HomeScore, qint16(1));
}

void TestGameKeeper::unwritableFileIsReportedOnce() {
    // The state folder is a file: nothing can be written below it.
    putOnDisk("x");
    m_path += QStringLiteral("/game-state");
    WarningCounter warnings(QStringLiteral("cannot write the game state"));
    board::Game& b = openGame();
    for (const QByteArray keys : {"h=1\r", "h=2\r", "h=3\r", "s"}) {
        type(keys);
        m_keeper->writer().flush();
    }
    for (int i = 0; i < 30; ++i) {
        m_time.mono += 100;
        b.tick();
    }
    m_keeper->writer().flush();
    QVERIFY(m_keeper->writer().writes() >= 4);
    QCOMPARE(warnings.count(), 1);
    QVERIFY(b.clockRunning());
    QCOMPARE(b.state().HomeScore, qint16(3));
}

void TestGameKeeper::folderRemovedWhileRunningIsMadeAgain() {
    WarningCounter warnings(QStringLiteral("cannot write the game state"));
    openGame();
    type("h=1\r");
    QCOMPARE(onDisk().game.HomeScore, qint16(1));
    QVERIFY(QDir(QFileInfo(m_path).absolutePath()).removeRecursively());
    type("h=2\r");
    QCOMPARE(onDisk().game.HomeScore, qint16(2));
    QCOMPARE(warnings.count(), 0);
}

// Two copies of the program on one state file: the second keeps no game, so the first copy's game
// is neither brought back, nor overwritten, nor marked finished by it.
void TestGameKeeper::secondCopyLeavesTheFirstCopysGameAlone() {
    const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
    const auto restore = qScopeGuard([&] { qputenv("XDG_DATA_HOME", dataHome); });
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_dir->path()));
    m_path = recovery::defaultStateFilePath();

    m_game = std::make_unique<board::Game>(m_settings);
    m_keeper = recovery::keepGameSafe(*m_game);
    QVERIFY(m_keeper);
    type("h=12\rs");
    QCOMPARE(onDisk().game.HomeScore, qint16(12));

    {
        WarningCounter warnings(QStringLiteral("another copy of the program"));
        board::Game second(m_settings);
        QVERIFY(!recovery::keepGameSafe(second));
        QCOMPARE(warnings.count(), 1);
        QCOMPARE(second.snapshot(), board::GameSnapshot{});
        for (char c : QByteArray("h=3\r"))
            second.keyPress(c);
    } // the second copy's game ends: a normal end for it

    // The first copy's game as it left it: still running, not finished.
    const SavedGame saved = onDisk();
    QCOMPARE(saved.game.HomeScore, qint16(12));
    QVERIFY(saved.clockRunning);
    QVERIFY(!saved.finished);
}

// The file the program wrote before the slots, left by a copy killed mid-game: an upgrade brings
// the game back, and the next save is of the slots.
void TestGameKeeper::gameOfTheFileBeforeTheSlotsComesBack() {
    QFile before(QStringLiteral(TALLYRUN_RECOVERY_DATA "/game-state-before-slots"));
    QVERIFY(before.open(QIODevice::ReadOnly));
    putOnDisk(before.readAll());
    board::Game& b = openGame();
    QCOMPARE(b.state().HomeScore, qint16(41));
    QCOMPARE(b.state().VisitorScore, qint16(39));
    QVERIFY(!b.clockRunning());
    const SavedGame saved = onDisk();
    QCOMPARE(saved.game, b.snapshot());
    QVERIFY(!saved.clockRunning);
    QCOMPARE(QFileInfo(m_path).size(), recovery::SlottedFileSize);
}

// A copy killed mid-game, then the disk filled up or made read-only: the next start brings the game
// back, keeps it where the disk lets it, and says the true reason where it does not.
void TestGameKeeper::keptGameComesBackOnAFullOrReadOnlyDisk_data() {
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<bool>("lockLeft");   // the killed copy's lock file is there
    QTest::addColumn<QString>("problem"); // what is said once; empty: nothing, the game is kept
    const QString readOnly = QString::fromLocal8Bit(std::strerror(EROFS));
    QTest::newRow("full, the killed copy's lock file") << false << true << QString();
    QTest::newRow("full, no lock file") << false << false << QString();
    QTest::newRow("read-only, the killed copy's lock file") << true << true << readOnly;
    QTest::newRow("read-only, no lock file") << true << false << readOnly;
}

void TestGameKeeper::keptGameComesBackOnAFullOrReadOnlyDisk() {
    QFETCH(bool, readOnly);
    QFETCH(bool, lockLeft);
    QFETCH(QString, problem);
    MOUNT_SMALL_FILE_SYSTEM(small, m_dir->filePath(QStringLiteral("small")));
    const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
    const auto restore = qScopeGuard([&] { qputenv("XDG_DATA_HOME", dataHome); });
    qputenv("XDG_DATA_HOME", QFile::encodeName(small.root()));
    m_path = recovery::defaultStateFilePath();

    // The game 41-39 with the clock running, and the copy killed: the file as it left it, and its
    // lock file naming it.
    m_game = std::make_unique<board::Game>(m_settings);
    m_keeper = recovery::keepGameSafe(*m_game);
    QVERIFY(m_keeper);
    type("h=41\rv=39\rs");
    m_time.mono += 3000;
    m_game->tick();
    m_keeper->writer().flush();
    QFile state(m_path);
    QVERIFY(state.open(QIODevice::ReadOnly));
    const QByteArray kept = state.readAll();
    state.close();
    m_game.reset();
    putOnDisk(kept);
    if (lockLeft) {
        const pid_t child = ::fork();
        if (child == 0) ::_exit(0);
        ::waitpid(child, nullptr, 0);
        QFile lock(m_path + QStringLiteral(".lock"));
        QVERIFY(lock.open(QIODevice::WriteOnly));
        lock.write(QByteArray::number(child) + "\nTallyrun\n" + QSysInfo::machineHostName().toUtf8() + '\n');
    }
    if (readOnly)
        small.makeReadOnly();
    else
        small.fill();

    QTest::failOnWarning(QRegularExpression(QStringLiteral("another copy")));
    WarningCounter warnings(problem.isEmpty() ? QStringLiteral("Tallyrun") : problem);
    m_game = std::make_unique<board::Game>(m_settings);
    m_keeper = recovery::keepGameSafe(*m_game);
    board::Game& b = *m_game;
    QCOMPARE(b.state().HomeScore, qint16(41));
    QCOMPARE(b.state().VisitorScore, qint16(39));
    QCOMPARE(b.snapshot().timeLeft(), Decimal(597));
    QVERIFY(!b.clockRunning());
    type("h+1\r");
    if (m_keeper) m_keeper->writer().flush();
    if (problem.isEmpty()) {
        QVERIFY(m_keeper);
        QCOMPARE(recovery::readStateFile(m_path).saved.value_or(SavedGame{}).game.HomeScore, qint16(42));
    }
    QCOMPARE(warnings.count(), problem.isEmpty() ? 0 : 1);
}

QTEST_GUILESS_MAIN(TestGameKeeper)
#include "tst_gamekeeper.moc"
