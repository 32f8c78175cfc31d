// The real program killed mid-game (kill -9) with the clock running and with it stopped, started
// again: the board shows the same game; the same after SIGTERM, SIGINT and SIGHUP. Then a normal
// end, and the next start is a fresh game.
//
// Runs on a real X server under a window manager: keys go to the program through the X test
// extension (xdotool), its window is grabbed from the screen and read like a spectator would, with
// a board of the same size in this process telling where each light is.

#include "board/frmTallyrun.h"
#include "platform/gui/Colors.h"
#include "platform/widgets/StandardControls.h"
#include "recovery/SavedGame.h"
#include "recovery/StateFile.h"
#include "settings/BoardSettings.h"
#include "settings/modGrabKeys.h"
#include "support/BoardReader.h"
#include "support/OwnGameBoard.h"
#include "support/RealProgram.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

using platform::Decimal;

namespace {

// What a spectator reads off the board.
struct Reading {
    QString clock; // "11:55", "59.9"
    QString home, visitor, period;
    QString bonus, poss; // "*-": home lit, visitor off

    QString text() const {
        return QStringLiteral("%1 H%2 V%3 P%4 B%5 N%6").arg(clock, home, visitor, period, bonus, poss);
    }
    // The clock in tenths of a second.
    qint64 clockTenths() const {
        if (clock.contains(u':'))
            return (clock.section(u':', 0, 0).toInt() * 60 + clock.section(u':', 1).toInt()) * 10;
        return qint64(std::llround(clock.toDouble() * 10));
    }
};

} // namespace

using support::xdotool;

class TestKill : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void killedAndStartedAgain();

private:
    void start();
    void press(const QString& keys);
    Reading read(const QString& window);
    Reading readSettled(const QString& window);
    recovery::SavedGame onDisk();
    template <typename Pred> void waitForFile(Pred pred, const char* what);

    QTemporaryDir m_home;
    QProcess m_program;
    QString m_window;
    settings::modGrabKeys m_shared;
    std::unique_ptr<board::frmTallyrun> m_reference;
};

void TestKill::initTestCase() {
    QVERIFY(m_home.isValid());
    m_shared.BoardSettings = settings::defaultSettings();
    // A board of the program's make, never shown on the screen: where its lights are is where the
    // program's are at the same size.
    m_reference = std::make_unique<OwnGameBoard>(m_shared);
    m_reference->setAttribute(Qt::WA_DontShowOnScreen);
    m_reference->show();
}

void TestKill::cleanup() {
    if (m_program.state() != QProcess::NotRunning) {
        m_program.kill();
        m_program.waitForFinished(5000);
    }
}

void TestKill::start() {
    m_program.setProcessEnvironment(support::privateEnvironment(m_home.path()));
    m_program.setProcessChannelMode(QProcess::ForwardedChannels);
    m_program.start(QStringLiteral(TALLYRUN_EXE), {});
    QVERIFY(m_program.waitForStarted());
    m_window = support::boardWindowOf(m_program, 30'000);
    QVERIFY2(!m_window.isEmpty(), "the board did not open");
    xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), m_window});
}

void TestKill::press(const QString& keys) {
    // Each word is one xdotool key name: "h", "equal", "1", "Return", "Left".
    xdotool(QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("30")} +
            keys.split(u' ', Qt::SkipEmptyParts));
}

Reading TestKill::read(const QString& window) {
    const QImage shot = QGuiApplication::primaryScreen()->grabWindow(window.toULongLong()).toImage();
    if (m_reference->size() != shot.size()) {
        m_reference->resize(shot.size());
        QApplication::processEvents();
    }
    const auto& s = m_shared.BoardSettings;
    const auto rgb = [](qint32 color) { return platform::toQColor(color).rgb(); };
    const auto lit = [&](const QWidget* shape, qint32 on) {
        return BoardReader::near(BoardReader::centreColor(shot, *m_reference, shape), rgb(on)) ? u'*' : u'-';
    };
    const board::frmTallyrun& b = *m_reference;
    Reading r;
    r.clock = BoardReader::readClock(shot, b, rgb(s.TimeColor), rgb(s.BorderColor));
    r.home = BoardReader::readScore(shot, b, true, rgb(s.ScoreColor));
    r.visitor = BoardReader::readScore(shot, b, false, rgb(s.ScoreColor));
    r.period = BoardReader::readCell(shot, b, b.Period, rgb(s.PeriodColor));
    r.bonus = QString(lit(b.shpBonusH, s.ScoreColor)) + lit(b.shpBonusV, s.ScoreColor);
    r.poss = QString(lit(b.shpPossH, s.TimeColor)) + lit(b.shpPossV, s.TimeColor);
    return r;
}

// Read until two readings in a row agree on everything but a running clock: the window has
// painted what it shows.
Reading TestKill::readSettled(const QString& window) {
    QDeadlineTimer deadline(10000);
    Reading last = read(window);
    while (!deadline.hasExpired()) {
        QTest::qWait(50);
        const Reading now = read(window);
        if (now.text().section(u' ', 1) == last.text().section(u' ', 1) && !now.clock.isEmpty() &&
            !now.clock.contains(u'?'))
            return now;
        last = now;
    }
    return last;
}

recovery::SavedGame TestKill::onDisk() {
    return recovery::readStateFile(m_home.filePath(QStringLiteral("data/Tallyrun/Tallyrun/game-state")))
        .saved.value_or(recovery::SavedGame{});
}

template <typename Pred> void TestKill::waitForFile(Pred pred, const char* what) {
    QTRY_VERIFY2_WITH_TIMEOUT(pred(onDisk()), what, 15000);
}

void TestKill::killedAndStartedAgain() {
    start();
    QCOMPARE(readSettled(m_window).text(), QStringLiteral("10:00 H0 V0 P0 B-- N--"));

    // A game with the clock running, killed.
    press(QStringLiteral("h equal 1 0 5 Return v equal 7 Return p 3 Return u Left n Right t 1 2 Return s"));
    waitForFile(
        [](const recovery::SavedGame& g) { return g.clockRunning && g.game.timeLeft() <= Decimal(718); },
        "the running clock is written");
    const Reading beforeKill = read(m_window);
    m_program.kill();
    QVERIFY(m_program.waitForFinished(5000));
    QCOMPARE(beforeKill.text().section(u' ', 1), QStringLiteral("H105 V7 P3 B*- N-*"));

    start();
    const Reading restored = readSettled(m_window);
    QCOMPARE(restored.text().section(u' ', 1), beforeKill.text().section(u' ', 1));
    QVERIFY2(std::abs(restored.clockTenths() - beforeKill.clockTenths()) <= 10,
             qPrintable(beforeKill.clock + QStringLiteral(" then ") + restored.clock));
    // Stopped: the file tells so, and the board still shows the same time.
    waitForFile([](const recovery::SavedGame& g) { return !g.clockRunning && !g.finished; },
                "restored stopped");
    QCOMPARE(read(m_window).clock, restored.clock);

    // Run on, stop, change a score: killed with the clock stopped, the same game comes back exactly.
    press(QStringLiteral("s"));
    const Decimal left = onDisk().game.timeLeft();
    waitForFile([&](const recovery::SavedGame& g) { return g.game.timeLeft() <= left - Decimal(2); },
                "the clock runs on");
    press(QStringLiteral("s h plus 1 Return"));
    waitForFile([](const recovery::SavedGame& g) { return !g.clockRunning && g.game.HomeScore == 106; },
                "stopped and scored");
    const Reading stopped = readSettled(m_window);
    m_program.kill();
    QVERIFY(m_program.waitForFinished(5000));
    start();
    QCOMPARE(readSettled(m_window).text(), stopped.text());

    // Ended by a signal (a logout, a shutdown, a closed terminal): not the operator ending the game,
    // so the next start brings it back.
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        const qint16 visitor = qint16(onDisk().game.VisitorScore + 1);
        press(QStringLiteral("v plus 1 Return"));
        waitForFile([&](const recovery::SavedGame& g) { return g.game.VisitorScore == visitor; },
                    "the visitor's point is written");
        const Reading before = readSettled(m_window);
        QCOMPARE(::kill(pid_t(m_program.processId()), signal), 0);
        QVERIFY(m_program.waitForFinished(10000));
        QCOMPARE(m_program.exitCode(), 0);
        QVERIFY(!onDisk().finished);
        start();
        QCOMPARE(readSettled(m_window).text(), before.text());
    }

    // Closed normally: the next start is a fresh game.
    press(QStringLiteral("alt+F4"));
    QVERIFY(m_program.waitForFinished(10000));
    QVERIFY(onDisk().finished);
    start();
    QCOMPARE(readSettled(m_window).text(), QStringLiteral("10:00 H0 V0 P0 B-- N--"));
}

QTEST_MAIN(TestKill)
#include "tst_recovery_kill.moc"
