// The real program with team fouls and timeouts switched on in its settings file, on a real X
// server under a window manager: keys typed through the X test extension (xdotool), the board
// grabbed from the screen and read as a spectator would. A fourth home foul leaves the bonus off,
// the fifth puts the visitor in the bonus. With the features off, the program's board is the
// board without them, pixel for pixel. A section with nonsense is named once on stderr, however
// often the start screen reads the settings again, and its defaults count. The options dialog's OK
// mid-game puts out the bonus and possession lights, and one Ctrl+Z brings them back; the automatic
// bonus is worked out again at once. Options opened from the start screen over the board apply to
// the board as the board's own do.

#include "board/frmTallyrun.h"
#include "platform/gui/Colors.h"
#include "platform/widgets/StandardControls.h"
#include "settings/BoardSettings.h"
#include "settings/modGrabKeys.h"
#include "support/BoardReader.h"
#include "support/OwnGameBoard.h"
#include "support/RealProgram.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

using support::xdotool;

class TestFoulsProgram : public QObject {
    Q_OBJECT

private slots:
    void cleanup();
    void fifthFoulPutsTheOtherSideInTheBonus();
    void switchedOffTheBoardIsTheOneWithoutThem();
    void nonsenseIsNamedOnceAndGivesDefaults();
    void optionsOkThenUndoBringsBackTheLights();
    void optionsFromTheStartScreenReachTheBoard();

private:
    /// Starts the program with the given settings file and takes it to its board; the reference board
    /// gets `fouls`, the settings the file holds.
    void start(const QByteArray& settingsFile, const settings::FoulSettingsRecord& fouls);
    /// The start screen over the board (Esc), clicked away again.
    void throughStartScreen();
    /// The start screen over the board (Esc): its window once it shows.
    QString openStartScreen();
    /// Clicks the start screen away and gives the board the keys again.
    void leaveStartScreen();
    /// The visible windows of the program whose names match `pattern`.
    QStringList windowsNamed(const QString& pattern);
    /// Presses `key` in the window named by `pattern` (activated first) and waits until a window
    /// named `until` shows, or with none given, until the window has gone; false if it never did.
    bool pressIn(const QString& pattern, const QString& key, const QString& until = {});
    /// OK in the options dialog, which is open or about to open.
    void okInOptions();
    /// Waits until the board is the active window again.
    void boardActive();
    void press(const QString& keys);
    QImage grab();
    /// "F4 T5 | F0 T4 B--": each team's fouls and timeouts left, then the bonus lights (home, visitor).
    QString read();
    /// "B-* P*-": the bonus lights, then the possession lights (home, visitor).
    QString readLights();
    QString readSettled(const QString& wanted,
                        QString (TestFoulsProgram::*reader)() = &TestFoulsProgram::read);

    QTemporaryDir m_home;
    QProcess m_program;
    QString m_window;
    settings::modGrabKeys m_shared;
    std::unique_ptr<board::frmTallyrun> m_reference;
};

void TestFoulsProgram::cleanup() {
    if (m_program.state() != QProcess::NotRunning) {
        m_program.kill();
        m_program.waitForFinished(5000);
    }
    m_reference.reset();
}

void TestFoulsProgram::start(const QByteArray& settingsFile, const settings::FoulSettingsRecord& fouls) {
    QVERIFY(m_home.isValid());
    QDir(m_home.path()).removeRecursively();
    QVERIFY(QDir().mkpath(m_home.filePath(QStringLiteral("config/Tallyrun"))));
    QFile conf(m_home.filePath(QStringLiteral("config/Tallyrun/Tallyrun.conf")));
    QVERIFY(conf.open(QIODevice::WriteOnly));
    conf.write(settingsFile);
    conf.close();
    m_program.setProcessEnvironment(support::privateEnvironment(m_home.path()));
    // Standard error is kept for the test to read; standard output goes through.
    m_program.setProcessChannelMode(QProcess::ForwardedOutputChannel);
    m_program.start(QStringLiteral(TALLYRUN_EXE), {});
    QVERIFY(m_program.waitForStarted());
    m_window = support::boardWindowOf(m_program);
    QVERIFY2(!m_window.isEmpty(), "the board did not open");
    xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), m_window});

    // A board of the program's make with the same settings, never shown on the screen: where its
    // lights are is where the program's are at the same size.
    m_shared.BoardSettings = settings::defaultSettings();
    m_shared.BoardSettings.Fouls = fouls;
    m_reference = std::make_unique<OwnGameBoard>(m_shared);
    m_reference->setAttribute(Qt::WA_DontShowOnScreen);
    m_reference->show();
}

void TestFoulsProgram::throughStartScreen() {
    QVERIFY(!openStartScreen().isEmpty());
    leaveStartScreen();
}

QStringList TestFoulsProgram::windowsNamed(const QString& pattern) {
    return xdotool({QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("--onlyvisible"),
                    QStringLiteral("--pid"), QString::number(m_program.processId()), QStringLiteral("--name"),
                    pattern})
        .split(u'\n', Qt::SkipEmptyParts);
}

QString TestFoulsProgram::openStartScreen() {
    press(QStringLiteral("Escape"));
    QDeadlineTimer deadline(30000);
    while (windowsNamed(QStringLiteral("^Tallyrun$")).isEmpty() && !deadline.hasExpired())
        QTest::qWait(50);
    const QStringList shown = windowsNamed(QStringLiteral("^Tallyrun$"));
    return shown.isEmpty() ? QString() : shown.first();
}

void TestFoulsProgram::leaveStartScreen() {
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            const QStringList shown = windowsNamed(QStringLiteral("^Tallyrun$"));
            if (shown.isEmpty()) return true;
            const QString& w = shown.first();
            xdotool({QStringLiteral("windowraise"), w, QStringLiteral("mousemove"),
                     QStringLiteral("--window"), w, QStringLiteral("3"), QStringLiteral("100"),
                     QStringLiteral("click"), QStringLiteral("1")});
            return false;
        }(),
        30000);
    boardActive();
}

void TestFoulsProgram::boardActive() {
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            xdotool({QStringLiteral("windowactivate"), m_window});
            return xdotool({QStringLiteral("getactivewindow")}) == m_window;
        }(),
        30000);
}

bool TestFoulsProgram::pressIn(const QString& pattern, const QString& key, const QString& until) {
    QDeadlineTimer deadline(60000);
    while (!deadline.hasExpired()) {
        const QStringList shown = windowsNamed(pattern);
        if (shown.isEmpty()) return false;
        xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), shown.first()});
        if (xdotool({QStringLiteral("getactivewindow")}) != shown.first()) continue;
        xdotool({QStringLiteral("key"), key});
        // Once only, unless nothing came of it for a good while.
        QDeadlineTimer answer(10000);
        while (!answer.hasExpired()) {
            if (until.isEmpty() ? windowsNamed(pattern).isEmpty() : !windowsNamed(until).isEmpty())
                return true;
            QTest::qWait(50);
        }
    }
    return false;
}

void TestFoulsProgram::okInOptions() {
    QTRY_VERIFY_WITH_TIMEOUT(!windowsNamed(QStringLiteral("^Options$")).isEmpty(), 30000);
    // The dialog gives its OK button the keys when it is active: Enter presses it.
    QVERIFY2(pressIn(QStringLiteral("^Options$"), QStringLiteral("Return")),
             "the options dialog did not close");
}

void TestFoulsProgram::press(const QString& keys) {
    xdotool(QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("30")} +
            keys.split(u' ', Qt::SkipEmptyParts));
}

QImage TestFoulsProgram::grab() {
    const QImage shot = QGuiApplication::primaryScreen()->grabWindow(m_window.toULongLong()).toImage();
    if (m_reference->size() != shot.size()) {
        m_reference->resize(shot.size());
        QApplication::processEvents();
    }
    return shot;
}

QString TestFoulsProgram::read() {
    const QImage shot = grab();
    const auto& s = m_shared.BoardSettings;
    const auto rgb = [](qint32 color) { return platform::toQColor(color).rgb(); };
    const board::frmTallyrun& b = *m_reference;
    QStringList sides;
    for (const board::frmTallyrun::TeamExtras& x : b.Extras) {
        QString fouls;
        for (const board::LightCell& cell : x.Fouls)
            fouls += BoardReader::readCell(shot, b, cell, rgb(s.TimeColor));
        sides << QStringLiteral("F%1 T%2").arg(
            fouls.trimmed(), BoardReader::readCell(shot, b, x.Timeouts, rgb(s.PeriodColor)));
    }
    const auto lit = [&](const QWidget* shape) {
        return BoardReader::near(BoardReader::centreColor(shot, b, shape), rgb(s.ScoreColor)) ? u'*' : u'-';
    };
    return sides.join(QStringLiteral(" | ")) + QStringLiteral(" B") + lit(b.shpBonusH) + lit(b.shpBonusV);
}

QString TestFoulsProgram::readLights() {
    const QImage shot = grab();
    const auto& s = m_shared.BoardSettings;
    const board::frmTallyrun& b = *m_reference;
    const auto lit = [&](const QWidget* shape, qint32 color) {
        return BoardReader::near(BoardReader::centreColor(shot, b, shape), platform::toQColor(color).rgb())
                   ? u'*'
                   : u'-';
    };
    return QStringLiteral("B") + lit(b.shpBonusH, s.ScoreColor) + lit(b.shpBonusV, s.ScoreColor) +
           QStringLiteral(" P") + lit(b.shpPossH, s.TimeColor) + lit(b.shpPossV, s.TimeColor);
}

// Reads until the board shows `wanted` (it paints a moment after the key), or gives the last reading.
QString TestFoulsProgram::readSettled(const QString& wanted, QString (TestFoulsProgram::*reader)()) {
    QDeadlineTimer deadline(20000);
    QString now = (this->*reader)();
    while (now != wanted && !deadline.hasExpired()) {
        QTest::qWait(50);
        now = (this->*reader)();
    }
    return now;
}

void TestFoulsProgram::fifthFoulPutsTheOtherSideInTheBonus() {
    settings::FoulSettingsRecord on;
    on.FoulsOn = true;
    on.TimeoutsOn = true;
    start("[FoulSettings]\nFoulsOn=1\nTimeoutsOn=1\n", on);
    QVERIFY(m_reference->extended());
    QCOMPARE(readSettled(QStringLiteral("F0 T5 | F0 T5 B--")), QStringLiteral("F0 T5 | F0 T5 B--"));

    press(QStringLiteral("p 1 Return f Left f Left f Left f Left i Right"));
    QCOMPARE(readSettled(QStringLiteral("F4 T5 | F0 T4 B--")), QStringLiteral("F4 T5 | F0 T4 B--"));

    press(QStringLiteral("f Left"));
    QCOMPARE(readSettled(QStringLiteral("F5 T5 | F0 T4 B-*")), QStringLiteral("F5 T5 | F0 T4 B-*"));

    // Undo takes the fifth foul back and the bonus with it; the next period starts the fouls again.
    press(QStringLiteral("ctrl+z"));
    QCOMPARE(readSettled(QStringLiteral("F4 T5 | F0 T4 B--")), QStringLiteral("F4 T5 | F0 T4 B--"));
    press(QStringLiteral("f Right f Right f Right f Right f Right p plus 1 Return"));
    QCOMPARE(readSettled(QStringLiteral("F0 T5 | F0 T4 B--")), QStringLiteral("F0 T5 | F0 T4 B--"));
}

void TestFoulsProgram::switchedOffTheBoardIsTheOneWithoutThem() {
    // Other values of the section, but both features off.
    start("[FoulSettings]\nFoulLimit=3\nTimeouts=2\n", settings::FoulSettingsRecord{});
    QVERIFY(!m_reference->extended());
    press(QStringLiteral("f Left i Right h equal 7 Return"));
    for (const char c : {'h', '=', '7', '\r'})
        m_reference->game().keyPress(c);
    QImage shot;
    QImage expected;
    QDeadlineTimer deadline(20000);
    do {
        QTest::qWait(50);
        shot = grab().convertToFormat(QImage::Format_RGB32);
        expected = m_reference->grab().toImage().convertToFormat(QImage::Format_RGB32);
    } while (shot != expected && !deadline.hasExpired());
    QCOMPARE(shot.size(), expected.size());
    QVERIFY2(shot == expected, "the program's board differs from a board without fouls and timeouts");
}

void TestFoulsProgram::nonsenseIsNamedOnceAndGivesDefaults() {
    settings::FoulSettingsRecord on;
    on.FoulsOn = true;
    on.TimeoutsOn = true;
    start("[FoulSettings]\nFoulsOn=1\nTimeoutsOn=1\nFoulLimit=-3\nTimeouts=lots\n[TextSettings]\nTitleText="
          "Finals\n",
          on);
    // The start screen reads the settings again each time it shows.
    throughStartScreen();
    press(QStringLiteral("p 1 Return f Left f Left f Left f Left"));
    QCOMPARE(readSettled(QStringLiteral("F4 T5 | F0 T5 B--")), QStringLiteral("F4 T5 | F0 T5 B--"));
    press(QStringLiteral("f Left"));
    QCOMPARE(readSettled(QStringLiteral("F5 T5 | F0 T5 B-*")), QStringLiteral("F5 T5 | F0 T5 B-*"));
    QCOMPARE(xdotool({QStringLiteral("getwindowname"), m_window}), QStringLiteral("Tallyrun - Finals"));

    const QString said = QString::fromLocal8Bit(m_program.readAllStandardError());
    const QStringList lines = said.split(u'\n', Qt::SkipEmptyParts).filter(QStringLiteral("FoulSettings"));
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines[0].contains(QStringLiteral("FoulLimit")) && lines[0].contains(QStringLiteral("Timeouts")),
             qPrintable(said));
}

void TestFoulsProgram::optionsOkThenUndoBringsBackTheLights() {
    settings::FoulSettingsRecord on;
    on.FoulsOn = true;
    start("[FoulSettings]\nFoulsOn=1\n", on);
    // Home's fifth foul puts the visitor in the bonus; the operator lights both, and gives the visitor
    // possession.
    press(QStringLiteral("p 1 Return f Left f Left f Left f Left f Left u Up n Right"));
    const QString lit = QStringLiteral("B** P-*");
    QCOMPARE(readSettled(lit, &TestFoulsProgram::readLights), lit);

    // OK: possession goes out, and so does the bonus the counts do not give; the visitor's, which
    // they give, is lit again at once.
    press(QStringLiteral("o"));
    okInOptions();
    boardActive();
    const QString applied = QStringLiteral("B-* P--");
    QCOMPARE(readSettled(applied, &TestFoulsProgram::readLights), applied);

    // One Ctrl+Z brings back both lights as they were; Ctrl+Y puts them out again.
    press(QStringLiteral("ctrl+z"));
    QCOMPARE(readSettled(lit, &TestFoulsProgram::readLights), lit);
    press(QStringLiteral("ctrl+y"));
    QCOMPARE(readSettled(applied, &TestFoulsProgram::readLights), applied);

    // The automatic bonus goes on from the counts: the visitor's fifth foul lights home's.
    press(QStringLiteral("f Right f Right f Right f Right f Right"));
    const QString both = QStringLiteral("B** P--");
    QCOMPARE(readSettled(both, &TestFoulsProgram::readLights), both);
}

void TestFoulsProgram::optionsFromTheStartScreenReachTheBoard() {
    start("[TextSettings]\nTitleText=Finals\n", settings::FoulSettingsRecord{});
    QVERIFY(m_reference && !m_reference->extended());
    const int plainHeight =
        xdotool({QStringLiteral("getwindowgeometry"), m_window}).section(u'x', -1).toInt();
    QVERIFY(plainHeight > 0);
    QVERIFY(windowsNamed(QStringLiteral("Shot Clock$")).isEmpty());

    // Fouls and the shot clock switched on as the dialog would store them; the start screen reads
    // the settings again as it opens, so the dialog shows them and its OK stores them.
    QFile conf(m_home.filePath(QStringLiteral("config/Tallyrun/Tallyrun.conf")));
    QVERIFY(conf.open(QIODevice::Append));
    conf.write("[FoulSettings]\nFoulsOn=1\nTimeoutsOn=1\n[ShotClockSettings]\nEnabled=true\n");
    conf.close();
    QVERIFY(!openStartScreen().isEmpty());
    QVERIFY2(pressIn(QStringLiteral("^Tallyrun$"), QStringLiteral("alt+o"), QStringLiteral("^Options$")),
             "no options dialog from the start screen");
    okInOptions();
    leaveStartScreen();

    // The board has grown by its row of fouls and shows them; the shot clock's window is there.
    QTRY_VERIFY_WITH_TIMEOUT(
        xdotool({QStringLiteral("getwindowgeometry"), m_window}).section(u'x', -1).toInt() > plainHeight,
        30000);
    QTRY_VERIFY_WITH_TIMEOUT(!windowsNamed(QStringLiteral("Shot Clock$")).isEmpty(), 30000);
    boardActive();
    m_shared.BoardSettings.Fouls.FoulsOn = true;
    m_shared.BoardSettings.Fouls.TimeoutsOn = true;
    m_reference = std::make_unique<OwnGameBoard>(m_shared);
    m_reference->setAttribute(Qt::WA_DontShowOnScreen);
    m_reference->show();
    press(QStringLiteral("p 1 Return f Left f Left"));
    QCOMPARE(readSettled(QStringLiteral("F2 T5 | F0 T5 B--")), QStringLiteral("F2 T5 | F0 T5 B--"));
}

QTEST_MAIN(TestFoulsProgram)
#include "tst_fouls_program.moc"
