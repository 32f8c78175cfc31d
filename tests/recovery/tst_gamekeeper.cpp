// The board's game kept in the state file: written after every change and while the clock runs,
// brought back after a run that did not end normally, ignored when finished or unreadable.

#include "board/frmTallyrun.h"
#include "platform/StandardControls.h"
#include "platform/TimeSource.h"
#include "recovery/GameKeeper.h"
#include "settings/BoardSettings.h"
#include "settings/modGrabKeys.h"

#include <QApplication>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

using board::frmTallyrun;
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
    void normalEndGivesAFreshGameNextTime();
    void unreadableFileGivesAFreshGame_data();
    void unreadableFileGivesAFreshGame();
    void unwritableFileIsReportedOnce();
    void folderRemovedWhileRunningIsMadeAgain();
    void secondCopyLeavesTheFirstCopysGameAlone();

private:
    frmTallyrun& openBoard();
    void type(const QByteArray& keys);
    SavedGame onDisk();
    bool finishedOnDisk();
    void putOnDisk(const QByteArray& text);

    settings::modGrabKeys m_shared;
    FakeTime m_time;
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;
    std::unique_ptr<frmTallyrun> m_board;
    recovery::GameKeeper* m_keeper = nullptr;
};

void TestGameKeeper::init() {
    m_shared.BoardSettings = settings::defaultSettings();
    m_time = FakeTime();
    platform::setTimeSource(&m_time);
    m_dir = std::make_unique<QTemporaryDir>();
    m_path = m_dir->filePath(QStringLiteral("state/game-state"));
}

void TestGameKeeper::cleanup() {
    m_board.reset();
    platform::setTimeSource(nullptr);
}

frmTallyrun& TestGameKeeper::openBoard() {
    m_board = std::make_unique<frmTallyrun>(m_shared);
    m_keeper = new recovery::GameKeeper(*m_board, m_path);
    m_board->show();
    return *m_board;
}

void TestGameKeeper::type(const QByteArray& keys) {
    for (char c : keys)
        m_board->Form_KeyPress(c);
}

SavedGame TestGameKeeper::onDisk() {
    m_keeper->writer().flush();
    return recovery::readStateFile(m_path).saved.value_or(SavedGame{});
}

// After the board has gone: read the file directly.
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
    frmTallyrun& b = openBoard();
    type("h=12\rv+3\rp2\rt12\r");
    m_board->Form_KeyPress('u');
    qint16 shift = 0;
    m_board->Form_KeyUp(38, shift); // up: both bonus lights
    SavedGame saved = onDisk();
    QCOMPARE(saved.game, b.snapshot());
    QCOMPARE(saved.game.HomeScore, qint16(12));
    QCOMPARE(saved.game.ClockSetting, qint16(720));
    QCOMPARE(saved.game.Bonus, board::IndicatorSides::Both);
    QVERIFY(!saved.finished);
    // Undo is a change like any other.
    b.undo();
    QCOMPARE(onDisk().game.Bonus, board::IndicatorSides::None);
}

void TestGameKeeper::writesTheRunningClockAboutTwiceASecond() {
    frmTallyrun& b = openBoard();
    type("t.59\rs"); // below a minute every tenth changes what the clock shows
    const int before = m_keeper->handedOver();
    for (int i = 0; i < 100; ++i) {
        m_time.mono += 100;
        b.tmrClock1_Timer();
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
    openBoard();
    type("h=105\rv=7\rp3\rt12\rs");
    m_board->Form_KeyPress('n');
    qint16 shift = 0;
    m_board->Form_KeyUp(39, shift); // possession to the visitors
    m_time.mono += 5300;
    m_board->tmrClock1_Timer();
    // The program dies here, with the clock running: nothing marks the game finished. (Closing
    // the board would; the file as it was is put back.)
    onDisk();
    QVERIFY(QFile::copy(m_path, m_path + ".died"));
    m_board.reset();
    QVERIFY(finishedOnDisk());
    QFile::remove(m_path);
    QVERIFY(QFile::rename(m_path + ".died", m_path));

    frmTallyrun& b = openBoard();
    QVERIFY(!b.clockRunning());
    QCOMPARE(b.state().HomeScore, qint16(105));
    QCOMPARE(b.state().VisitorScore, qint16(7));
    QCOMPARE(b.state().PeriodNumber, qint16(3));
    QCOMPARE(b.state().Poss, board::IndicatorSides::Visitor);
    QCOMPARE(b.state().ClockSetting, qint16(720));
    QCOMPARE(b.snapshot().timeLeft(), Decimal::fromTenths(7147));
    QCOMPARE(b.Time[2].caption(), qint16(1)); // 11:55
    QCOMPARE(b.Time[4].caption(), qint16(5));
    QCOMPARE(b.shpPossV->FillColor(), m_shared.BoardSettings.TimeColor);
    // The clock counts on from there; reset goes back to the time set.
    type("s");
    m_time.mono += 1000;
    b.tmrClock1_Timer();
    QCOMPARE(b.snapshot().timeLeft(), Decimal::fromTenths(7137));
    type("r");
    QCOMPARE(b.snapshot().timeLeft(), Decimal(720));
}

void TestGameKeeper::normalEndGivesAFreshGameNextTime() {
    openBoard();
    type("h=12\rs");
    m_time.mono += 2000;
    m_board->tmrClock1_Timer();
    m_board.reset();
    QVERIFY(finishedOnDisk());
    frmTallyrun& b = openBoard();
    QCOMPARE(b.snapshot(), board::GameSnapshot{});
    QCOMPARE(b.Time[1].caption(), qint16(1)); // 10:00
    // The end of the program marks it finished too, when the board outlives the event loop.
    type("v=3\r");
    QVERIFY(!onDisk().finished);
    QMetaObject::invokeMethod(
        qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
    QCoreApplication::exec();
    QVERIFY(finishedOnDisk());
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
    frmTallyrun& b = openBoard();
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
    frmTallyrun& b = openBoard();
    for (const QByteArray keys : {"h=1\r", "h=2\r", "h=3\r", "s"}) {
        type(keys);
        m_keeper->writer().flush();
    }
    for (int i = 0; i < 30; ++i) {
        m_time.mono += 100;
        b.tmrClock1_Timer();
    }
    m_keeper->writer().flush();
    QVERIFY(m_keeper->writer().writes() >= 4);
    QCOMPARE(warnings.count(), 1);
    QVERIFY(b.clockRunning());
    QCOMPARE(b.state().HomeScore, qint16(3));
}

void TestGameKeeper::folderRemovedWhileRunningIsMadeAgain() {
    WarningCounter warnings(QStringLiteral("cannot write the game state"));
    openBoard();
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

    m_board = std::make_unique<frmTallyrun>(m_shared);
    m_keeper = recovery::keepGameSafe(*m_board);
    QVERIFY(m_keeper);
    type("h=12\rs");
    QCOMPARE(onDisk().game.HomeScore, qint16(12));

    {
        WarningCounter warnings(QStringLiteral("another copy of the program"));
        frmTallyrun second(m_shared);
        QVERIFY(!recovery::keepGameSafe(second));
        QCOMPARE(warnings.count(), 1);
        QCOMPARE(second.snapshot(), board::GameSnapshot{});
        for (char c : QByteArray("h=3\r"))
            second.Form_KeyPress(c);
    } // the second copy's board closes: a normal end for it

    // The first copy's game as it left it: still running, not finished.
    const SavedGame saved = onDisk();
    QCOMPARE(saved.game.HomeScore, qint16(12));
    QVERIFY(saved.clockRunning);
    QVERIFY(!saved.finished);
}

QTEST_MAIN(TestGameKeeper)
#include "tst_gamekeeper.moc"
