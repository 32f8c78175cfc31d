// The real program with the shot clock on, on an X server under a window manager: the board and the
// shot clock's window side by side, read back from one picture of the screen at a time while both
// clocks run for 37 seconds, through the shot clock's tenths and its end. At every sample the shot
// clock shows what the board's clock says it must, to the tenth. Keys typed into the shot clock's
// window reach the game. As a crew runs it: a made basket's reset held through the throw-in while the
// game clock runs, then started; its horn by hand, heard only while it is lit.
//
// Where each light sits is taken from windows of the same kind and size made here, never shown.

#include "board/frmShotClock.h"
#include "board/frmTallyrun.h"
#include "platform/core/Decimal.h"
#include "platform/gui/Colors.h"
#include "settings/BoardSettings.h"
#include "settings/modGrabKeys.h"
#include "support/BoardReader.h"
#include "support/OwnGameBoard.h"
#include "support/RealProgram.h"
#include "support/SinkRecorder.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

using platform::Decimal;

namespace {

constexpr QSize BoardSize(640, 480);
constexpr QSize ShotClockSize(400, 300);
// The shot clock's full period here, and the game clock's setting: both below a minute, so that
// the board shows tenths too, and 24 s apart.
constexpr int ShotPeriod = 35;
constexpr int GameSeconds = 59;
constexpr int RunMs = 37000;

QString run(const QString& program, const QStringList& arguments) {
    QProcess p;
    p.start(program, arguments);
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

using support::xdotool;

// The window of the program with exactly this title.
QString windowNamed(qint64 pid, const QString& title) {
    return xdotool({QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("--onlyvisible"),
                    QStringLiteral("--pid"), QString::number(pid), QStringLiteral("--name"),
                    u'^' + QRegularExpression::escape(title) + u'$'})
        .section(u'\n', 0, 0);
}

// The window's client area on the screen, as the X server has it (xwininfo: the window manager's
// frame around it is left out).
QRect geometryOf(const QString& window) {
    const QString info = run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), window});
    const auto value = [&](const char* name) {
        const auto m =
            QRegularExpression(QStringLiteral("%1:\\s+(-?\\d+)").arg(QLatin1String(name))).match(info);
        return m.hasMatch() ? m.captured(1).toInt() : -1;
    };
    return {value("Absolute upper-left X"), value("Absolute upper-left Y"), value("Width"), value("Height")};
}

// What the shot clock must show with `left` seconds on it: whole seconds rounded up, tenths from 5.0.
QString expectedShot(Decimal left) {
    return board::shotClockText(board::shotClockFace(std::max(Decimal(0), left), true, false));
}

} // namespace

class TestShotClockProgram : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void bothClocksAgreeToTheTenth();
    void aCrashKeepsItStoppedWithItsTime();
    void aMadeBasketHoldsItsResetUntilStarted();
    void itsHornHeardOnlyWhileLit();

private:
    /// Starts the program, takes it past its start screen and places its two windows side by side.
    void start();
    void stop();
    void placeWindow(const QString& window, QPoint at, QSize size);
    /// What the board's clock and the shot clock show, read from one picture of the whole screen.
    std::pair<QString, QString> readBoth() const;
    /// Types keys (xdotool's names) into the board.
    void type(const QStringList& keys);

    QTemporaryDir m_home;
    QProcess m_program;
    settings::modGrabKeys m_shared;
    // Windows of the same kind and size, for where their lights are; never shown on the screen.
    std::unique_ptr<OwnGameBoard> m_boardLayout;
    std::unique_ptr<board::frmShotClock> m_shotClockLayout;
    QString m_board;
    QString m_shotClock;
    QRect m_boardArea;
    QRect m_shotClockArea;
};

void TestShotClockProgram::initTestCase() {
    QVERIFY(m_home.isValid());
    const QString config = m_home.filePath(QStringLiteral("config"));
    QVERIFY(QDir().mkpath(config + QStringLiteral("/Tallyrun")));
    QFile conf(config + QStringLiteral("/Tallyrun/Tallyrun.conf"));
    QVERIFY(conf.open(QIODevice::WriteOnly));
    conf.write(QStringLiteral("[ShotClockSettings]\nEnabled=true\nFullPeriod=%1\nShortPeriod=14\n")
                   .arg(ShotPeriod)
                   .toUtf8());
    conf.close();
    m_program.setProcessEnvironment(support::privateEnvironment(m_home.path()));
    m_program.setProcessChannelMode(QProcess::ForwardedChannels);

    m_shared.BoardSettings = settings::defaultSettings();
    m_shared.BoardSettings.ShotClock.Enabled = true;
    m_boardLayout = std::make_unique<OwnGameBoard>(m_shared);
    m_shotClockLayout = std::make_unique<board::frmShotClock>(m_boardLayout->game());
    for (QWidget* w :
         {static_cast<QWidget*>(m_boardLayout.get()), static_cast<QWidget*>(m_shotClockLayout.get())}) {
        w->setAttribute(Qt::WA_DontShowOnScreen);
        w->show();
    }
    m_boardLayout->resize(BoardSize);
    m_shotClockLayout->resize(ShotClockSize);
    QTRY_COMPARE(m_boardLayout->size(), BoardSize);
    QTRY_COMPARE(m_shotClockLayout->size(), ShotClockSize);
    start();
}

void TestShotClockProgram::start() {
    m_program.start(QStringLiteral(TALLYRUN_EXE), {});
    QVERIFY(m_program.waitForStarted(20000));
    // Past the start screen, as an operator would.
    QProcess toBoard;
    toBoard.start(
        QStringLiteral("bash"),
        {QStringLiteral("-c"), QStringLiteral(". '%1'; to_board %2")
                                   .arg(QStringLiteral(TESTS_LIB), QString::number(m_program.processId()))});
    QVERIFY(toBoard.waitForFinished(90000));
    QCOMPARE(toBoard.exitCode(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(
        !(m_board = windowNamed(m_program.processId(), QStringLiteral("Tallyrun - Home"))).isEmpty(), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(
        !(m_shotClock = windowNamed(m_program.processId(), QStringLiteral("Tallyrun - Shot Clock")))
             .isEmpty(),
        20000);
    placeWindow(m_board, {20, 40}, BoardSize);
    placeWindow(m_shotClock, {BoardSize.width() + 80, 40}, ShotClockSize);
    m_boardArea = geometryOf(m_board);
    m_shotClockArea = geometryOf(m_shotClock);
}

std::pair<QString, QString> TestShotClockProgram::readBoth() const {
    const auto& s = m_shared.BoardSettings;
    const QRgb time = platform::toQColor(s.TimeColor).rgb();
    const QRgb border = platform::toQColor(s.BorderColor).rgb();
    const QImage all = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    return {BoardReader::readClock(all.copy(m_boardArea), *m_boardLayout, time, border),
            BoardReader::readShotClock(all.copy(m_shotClockArea), *m_shotClockLayout, time)};
}

void TestShotClockProgram::type(const QStringList& keys) {
    xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), m_board});
    xdotool(QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("30")} + keys);
}

void TestShotClockProgram::cleanupTestCase() {
    stop();
    m_shotClockLayout.reset();
    m_boardLayout.reset();
}

void TestShotClockProgram::stop() {
    if (m_program.state() == QProcess::NotRunning) return;
    m_program.terminate();
    if (!m_program.waitForFinished(20000)) m_program.kill();
    m_program.waitForFinished(5000);
}

void TestShotClockProgram::placeWindow(const QString& window, QPoint at, QSize size) {
    xdotool({QStringLiteral("windowmove"), window, QString::number(at.x()), QString::number(at.y())});
    xdotool({QStringLiteral("windowsize"), window, QString::number(size.width()),
             QString::number(size.height())});
    QTRY_COMPARE_WITH_TIMEOUT(geometryOf(window).size(), size, 20000);
}

void TestShotClockProgram::bothClocksAgreeToTheTenth() {
    QTRY_COMPARE_WITH_TIMEOUT(readBoth(), std::pair(QStringLiteral("10:00"), QString::number(ShotPeriod)),
                              20000);

    xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), m_board});
    xdotool({QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("30"), QStringLiteral("t"),
             QStringLiteral("period"), QString::number(GameSeconds / 10), QString::number(GameSeconds % 10),
             QStringLiteral("Return")});
    QTRY_COMPARE_WITH_TIMEOUT(readBoth().first, QStringLiteral("%1.0").arg(GameSeconds), 20000);
    xdotool({QStringLiteral("key"), QStringLiteral("s")});

    // The shot clock is GameSeconds - ShotPeriod behind the game clock, and stands at 0 after its
    // period. The picture may be taken between the two windows' repaints of one tick: the shot
    // clock may then show the neighbouring tenth's face.
    const Decimal apart(GameSeconds - ShotPeriod);
    QElapsedTimer running;
    running.start();
    int samples = 0;
    int betweenRepaints = 0;
    QStringList seen;
    while (running.elapsed() < RunMs) {
        const auto [game, shot] = readBoth();
        const std::optional<Decimal> gameLeft = Decimal::parse(game);
        QVERIFY2(gameLeft, qPrintable(QStringLiteral("the board shows \"%1\"").arg(game)));
        const Decimal tenth = *Decimal::parse(QStringLiteral("0.1"));
        const QStringList allowed{expectedShot(*gameLeft - apart), expectedShot(*gameLeft - apart - tenth),
                                  expectedShot(*gameLeft - apart + tenth)};
        QVERIFY2(
            allowed.contains(shot),
            qPrintable(
                QStringLiteral("board %1, shot clock \"%2\", expected %3").arg(game, shot, allowed.first())));
        if (seen.isEmpty() || seen.last() != shot) seen << shot;
        ++samples;
        if (shot != allowed.first()) ++betweenRepaints;
        QTest::qWait(50);
    }
    qInfo("%d samples, %d of them between the two windows' repaints; the shot clock showed %s", samples,
          betweenRepaints, qPrintable(seen.join(u' ')));
    // Through its tenths to its end.
    QVERIFY(seen.indexOf(QRegularExpression(QStringLiteral("^[1-4]\\.\\d$"))) >= 0);
    QCOMPARE(seen.last(), QStringLiteral("0.0"));

    // A key typed into the shot clock's window: the short reset (the full period would be longer
    // than the game clock has left, and dark), counting at once.
    xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), m_shotClock});
    xdotool({QStringLiteral("key"), QStringLiteral("x")});
    QTRY_VERIFY_WITH_TIMEOUT(readBoth().second == QStringLiteral("13"), 20000);
    // And stopped from there, for the next test.
    xdotool({QStringLiteral("key"), QStringLiteral("s")});
}

void TestShotClockProgram::aCrashKeepsItStoppedWithItsTime() {
    // Both clocks standing (after the test before, at what the shot clock's "s" stopped them at).
    std::pair<QString, QString> before;
    QTRY_VERIFY_WITH_TIMEOUT((before = readBoth()) == readBoth() && !before.second.isEmpty(), 20000);
    QTest::qWait(300);
    QCOMPARE(readBoth(), before);
    // Killed outright: no chance to write anything more.
    ::kill(pid_t(m_program.processId()), SIGKILL);
    QVERIFY(m_program.waitForFinished(20000));
    start();
    QTRY_COMPARE_WITH_TIMEOUT(readBoth(), before, 20000);
    QTest::qWait(500);
    QCOMPARE(readBoth(), before);
}

void TestShotClockProgram::aMadeBasketHoldsItsResetUntilStarted() {
    // Both clocks running, the game clock at 10:00 (its setting leaves the shot clock's time).
    type({QStringLiteral("t"), QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("Return")});
    QTRY_COMPARE_WITH_TIMEOUT(readBoth().first, QStringLiteral("10:00"), 20000);
    const QString standing = readBoth().second;
    QVERIFY(!standing.isEmpty());
    type({QStringLiteral("s")});
    QTRY_VERIFY_WITH_TIMEOUT(readBoth().second != standing, 20000);
    // A made basket: stopped on its own, reset and held while the game clock runs on for 3 s.
    type({QStringLiteral("k"), QStringLiteral("c")});
    QTRY_COMPARE_WITH_TIMEOUT(readBoth().second, QString::number(ShotPeriod), 20000);
    const auto seconds = [](const QString& clock) { // "9:57" -> 597
        return clock.section(u':', 0, 0).toInt() * 60 + clock.section(u':', 1, 1).toInt();
    };
    const int from = seconds(readBoth().first);
    int samples = 0;
    for (auto both = readBoth(); seconds(both.first) > from - 3; both = readBoth()) {
        QCOMPARE(both.second, QString::number(ShotPeriod));
        ++samples;
        QTest::qWait(50);
    }
    QVERIFY(samples > 0);
    // Started as the ball is touched: the full period, then a second less.
    type({QStringLiteral("k")});
    QTRY_COMPARE_WITH_TIMEOUT(readBoth().second, QString::number(ShotPeriod - 1), 20000);
    QTRY_COMPARE_WITH_TIMEOUT(readBoth().second, QString::number(ShotPeriod - 2), 20000);
    type({QStringLiteral("s")});
}

void TestShotClockProgram::itsHornHeardOnlyWhileLit() {
    const QString sink = qEnvironmentVariable("TALLYRUN_TEST_SINK");
    if (sink.isEmpty()) QSKIP("no test sound server (run the tests through scripts/test.sh)");
    SinkRecorder recorder(sink);
    QString why;
    QVERIFY2(recorder.start(&why), qPrintable(why));
    QTRY_VERIFY_WITH_TIMEOUT(recorder.recordedMs() > 200, 10000);
    const auto recordFor = [&](qint64 ms) {
        const qint64 from = recorder.recordedMs();
        [&] { QTRY_VERIFY_WITH_TIMEOUT(recorder.recordedMs() >= from + ms, int(ms) + 20000); }();
        return recorder.level(from);
    };
    // Lit: its horn by hand sounds.
    QVERIFY(!readBoth().second.isEmpty());
    const qint64 litFrom = recorder.recordedMs();
    type({QStringLiteral("g")});
    QTRY_VERIFY_WITH_TIMEOUT(recorder.level(litFrom).loudMs > 300, 20000);
    recordFor(1500); // the horn over
    // Dark: the horn key and a run to where it would reach 0 are silent.
    type({QStringLiteral("j"), QStringLiteral("1"), QStringLiteral("Return"), QStringLiteral("l")});
    QTRY_COMPARE_WITH_TIMEOUT(readBoth().second, QString(), 20000);
    type({QStringLiteral("g"), QStringLiteral("s")});
    const SinkRecorder::Level dark = recordFor(3000);
    QCOMPARE(dark.loudMs, qint64(0));
    QCOMPARE(readBoth().second, QString());
    type({QStringLiteral("s")});
}

QTEST_MAIN(TestShotClockProgram)
#include "tst_shotclock_program.moc"
