// The real program with team fouls and timeouts switched on in its settings file, on a real X
// server under a window manager: keys typed through the X test extension (xdotool), the board
// grabbed from the screen and read as a spectator would. A fourth home foul leaves the bonus off,
// the fifth puts the visitor in the bonus. With the features off, the program's board is the
// board without them, pixel for pixel. A section with nonsense is named once on stderr, however
// often the start screen reads the settings again, and its defaults count.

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

private:
    /// Starts the program with the given settings file and takes it to its board; the reference board
    /// gets `fouls`, the settings the file holds.
    void start(const QByteArray& settingsFile, const settings::FoulSettingsRecord& fouls);
    /// The start screen over the board (Esc), clicked away again.
    void throughStartScreen();
    void press(const QString& keys);
    QImage grab();
    /// "F4 T5 | F0 T4 B--": each team's fouls and timeouts left, then the bonus lights (home, visitor).
    QString read();
    QString readSettled(const QString& wanted);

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
    press(QStringLiteral("Escape"));
    const QString pid = QString::number(m_program.processId());
    const auto startScreen = [&] {
        for (const QString& w :
             xdotool({QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("--onlyvisible"),
                      QStringLiteral("--pid"), pid, QStringLiteral("--name"), QStringLiteral("^Tallyrun$")})
                 .split(u'\n', Qt::SkipEmptyParts))
            return w;
        return QString();
    };
    QTRY_VERIFY_WITH_TIMEOUT(!startScreen().isEmpty(), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            const QString w = startScreen();
            if (w.isEmpty()) return true;
            xdotool({QStringLiteral("windowraise"), w, QStringLiteral("mousemove"),
                     QStringLiteral("--window"), w, QStringLiteral("3"), QStringLiteral("100"),
                     QStringLiteral("click"), QStringLiteral("1")});
            return false;
        }(),
        30000);
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            xdotool({QStringLiteral("windowactivate"), m_window});
            return xdotool({QStringLiteral("getactivewindow")}) == m_window;
        }(),
        30000);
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

// Reads until the board shows `wanted` (it paints a moment after the key), or gives the last reading.
QString TestFoulsProgram::readSettled(const QString& wanted) {
    QDeadlineTimer deadline(20000);
    QString now = read();
    while (now != wanted && !deadline.hasExpired()) {
        QTest::qWait(50);
        now = read();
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

QTEST_MAIN(TestFoulsProgram)
#include "tst_fouls_program.moc"
