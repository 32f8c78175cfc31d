// The command line: what the parser answers, and what the real program does with it (help and
// version without a display or settings, a usage error for anything unknown, Qt's own options).

#include "app/CommandLine.h"
#include "app/DisplayCheck.h"
#include "app/PlatformChoice.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

using app::CommandLine;

namespace {
// An environment of NAME=value entries alone.
QProcessEnvironment environmentOf(const QStringList& entries) {
    QProcessEnvironment env;
    for (const QString& entry : entries)
        env.insert(entry.section(u'=', 0, 0), entry.section(u'=', 1));
    return env;
}
} // namespace

class tst_CommandLine : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void readCommandLine_data();
    void readCommandLine();
    void readEarly_data();
    void readEarly();
    void programAnswersAndEnds_data();
    void programAnswersAndEnds();
    void qtOptionsStillWork();
    void missingDisplay_data();
    void missingDisplay();
    void defaultPlatform_data();
    void defaultPlatform();

private:
    QString programPath() const {
        return QCoreApplication::applicationDirPath() + QStringLiteral("/tallyrun");
    }
    // The caller's environment less anything that names a display or a platform plugin, with a
    // fresh configuration folder.
    QProcessEnvironment headless(const QString& configDir) const;
};

void tst_CommandLine::initTestCase() {
    QCoreApplication::setApplicationName(QStringLiteral("Tallyrun"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TALLYRUN_VERSION));
    QVERIFY2(QFileInfo(programPath()).isExecutable(), qPrintable(programPath()));
}

// arguments, expected action, exit code, a text the standard output holds, one the error holds.
void tst_CommandLine::readCommandLine_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("exits");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("error");

    const QString version = QStringLiteral("Tallyrun " TALLYRUN_VERSION "\n");
    const QString tryHelp = QStringLiteral("Try 'tallyrun --help' for more information.\n");
    QTest::newRow("no arguments runs") << QStringList{"tallyrun"} << false << 0 << ""
                                       << "";
    QTest::newRow("--help") << QStringList{"tallyrun", "--help"} << true << 0 << "Usage: tallyrun [options]"
                            << "";
    QTest::newRow("-h") << QStringList{"tallyrun", "-h"} << true << 0 << "-v, --version"
                        << "";
    QTest::newRow("-?") << QStringList{"tallyrun", "-?"} << true << 0 << "-h, --help"
                        << "";
    QTest::newRow("--version") << QStringList{"tallyrun", "--version"} << true << 0 << version << "";
    QTest::newRow("-v") << QStringList{"tallyrun", "-v"} << true << 0 << version << "";
    QTest::newRow("help wins over version") << QStringList{"tallyrun", "-v", "-h"} << true << 0 << "Usage:"
                                            << "";
    QTest::newRow("unknown long option")
        << QStringList{"tallyrun", "--bogus"} << true << app::UsageExitCode << ""
        << "tallyrun: Unknown option 'bogus'.\n" + tryHelp;
    // A single-dash word is one option, never a row of letters: "-reverse" holds a "v".
    QTest::newRow("single-dash word left over")
        << QStringList{"tallyrun", "-reverse"} << true << app::UsageExitCode << ""
        << "Unknown option 'reverse'.";
    QTest::newRow("unknown option before --help")
        << QStringList{"tallyrun", "--bogus", "--help"} << true << app::UsageExitCode << ""
        << "'bogus'";
    QTest::newRow("value on a switch")
        << QStringList{"tallyrun", "--version=2"} << true << app::UsageExitCode << ""
        << "Unexpected value after '--version'.";
    QTest::newRow("stray argument") << QStringList{"tallyrun", "game.txt"} << true << app::UsageExitCode << ""
                                    << "tallyrun: Unexpected argument 'game.txt'.\n" + tryHelp;
    QTest::newRow("program named by its path")
        << QStringList{"/usr/lib/tallyrun/tallyrun", "-x"} << true << app::UsageExitCode << ""
        << "tallyrun: Unknown option 'x'.";
}

void tst_CommandLine::readCommandLine() {
    QFETCH(QStringList, arguments);
    QFETCH(bool, exits);
    QFETCH(int, exitCode);
    QFETCH(QString, output);
    QFETCH(QString, error);

    const CommandLine result = app::readCommandLine(arguments);
    QCOMPARE(result.action == CommandLine::Action::Exit, exits);
    QCOMPARE(result.exitCode, exitCode);
    if (output.isEmpty())
        QVERIFY2(result.output.isEmpty(), qPrintable(result.output));
    else
        QVERIFY2(result.output.contains(output), qPrintable(result.output));
    if (error.isEmpty())
        QVERIFY2(result.error.isEmpty(), qPrintable(result.error));
    else
        QVERIFY2(result.error.contains(error), qPrintable(result.error));
}

// Before the application object has taken Qt's options out: only help and version answer.
void tst_CommandLine::readEarly_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("output");

    QTest::newRow("nothing") << QStringList{"tallyrun"} << "";
    QTest::newRow("Qt's options are left alone")
        << QStringList{"tallyrun", "-platform", "offscreen", "-reverse", "-style", "Fusion"} << "";
    QTest::newRow("unknown options are left for later") << QStringList{"tallyrun", "--bogus", "x"} << "";
    QTest::newRow("help among Qt's options")
        << QStringList{"tallyrun", "-platform", "offscreen", "--help"} << "Usage: tallyrun [options]";
    QTest::newRow("version after an unknown option")
        << QStringList{"tallyrun", "--bogus", "-v"} << "Tallyrun " TALLYRUN_VERSION "\n";
}

void tst_CommandLine::readEarly() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, output);

    const CommandLine result = app::readEarly(arguments);
    QCOMPARE(result.action == CommandLine::Action::Exit, !output.isEmpty());
    QVERIFY(result.error.isEmpty());
    if (!output.isEmpty()) {
        QCOMPARE(result.exitCode, 0);
        QVERIFY2(result.output.contains(output), qPrintable(result.output));
    }
}

QProcessEnvironment tst_CommandLine::headless(const QString& configDir) const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), configDir);
    return env;
}

// The program itself: it prints, ends with the exit code, creates no window (it would never end)
// and writes nothing into the configuration folder.
void tst_CommandLine::programAnswersAndEnds_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("platform");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("error");

    QTest::newRow("--help without a display")
        << QStringList{"--help"} << "" << 0 << "Usage: tallyrun [options]"
        << "";
    QTest::newRow("--version without a display")
        << QStringList{"--version"} << "" << 0 << "Tallyrun " TALLYRUN_VERSION "\n"
        << "";
    QTest::newRow("-v after Qt's options")
        << QStringList{"-platform", "offscreen", "-v"} << "" << 0 << "Tallyrun " TALLYRUN_VERSION "\n"
        << "";
    QTest::newRow("unknown option") << QStringList{"--bogus"} << "offscreen" << app::UsageExitCode << ""
                                    << "tallyrun: Unknown option 'bogus'.";
    QTest::newRow("unknown option among Qt's")
        << QStringList{"-style", "Fusion", "--fullscren"} << "offscreen" << app::UsageExitCode << ""
        << "Unknown option 'fullscren'.";
    QTest::newRow("stray argument") << QStringList{"game.txt"} << "offscreen" << app::UsageExitCode << ""
                                    << "Unexpected argument 'game.txt'.";
    QTest::newRow("--serve with a space in the value")
        << QStringList{"--serve", "127.0.0.1: 80"} << "offscreen" << app::UsageExitCode << ""
        << "'127.0.0.1: 80' is not one.";
    QTest::newRow("--serve given twice") << QStringList{"--serve", "127.0.0.1:80", "--serve", "127.0.0.1:81"}
                                         << "offscreen" << app::UsageExitCode << ""
                                         << "--serve is given 2 times";
    QTest::newRow("no display") << QStringList{} << "" << 1 << ""
                                << "tallyrun: there is no display to show the board on";
    QTest::newRow("a display that does not answer") << QStringList{"-display", ":97"} << "" << 1 << ""
                                                    << "tallyrun: cannot open a display to show the board on";
}

void tst_CommandLine::programAnswersAndEnds() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, platform);
    QFETCH(int, exitCode);
    QFETCH(QString, output);
    QFETCH(QString, error);

    QTemporaryDir config;
    QVERIFY(config.isValid());
    QProcessEnvironment env = headless(config.path());
    if (!platform.isEmpty()) env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    QProcess program;
    program.setProcessEnvironment(env);
    program.start(programPath(), arguments);
    QVERIFY(program.waitForStarted());
    QVERIFY2(program.waitForFinished(30000), "the program kept running");
    const QString out = QString::fromLocal8Bit(program.readAllStandardOutput());
    const QString err = QString::fromLocal8Bit(program.readAllStandardError());
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), exitCode);
    if (output.isEmpty())
        QVERIFY2(out.isEmpty(), qPrintable(out));
    else
        QVERIFY2(out.contains(output), qPrintable(out));
    if (!error.isEmpty()) QVERIFY2(err.contains(error), qPrintable(err));
    QCOMPARE(QDir(config.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList());
}

// Qt takes its own options before the program reads the rest: with no display and no platform in
// the environment the start screen can only come up if -platform was obeyed, and -reverse (which holds a
// "v") must not be read as --version.
void tst_CommandLine::qtOptionsStillWork() {
    QTemporaryDir config;
    QVERIFY(config.isValid());
    QProcessEnvironment env = headless(config.path());
    env.insert(QStringLiteral("QT_LOGGING_RULES"),
               QStringLiteral("tallyrun.startup.info=true;qt.multimedia*=false"));
    QProcess program;
    program.setProcessEnvironment(env);
    program.start(programPath(),
                  {"-platform", "offscreen", "-reverse", "-style", "Fusion", "-qwindowtitle", "Gym"});
    QVERIFY(program.waitForStarted());
    QString err;
    QTRY_VERIFY2_WITH_TIMEOUT((err += QString::fromLocal8Bit(program.readAllStandardError()),
                               err.contains(QStringLiteral("tallyrun.startup: start screen shown")) ||
                                   program.state() == QProcess::NotRunning),
                              qPrintable(err), 30000);
    QVERIFY2(err.contains(QStringLiteral("tallyrun.startup: start screen shown")), qPrintable(err));
    QCOMPARE(program.state(), QProcess::Running);
    QVERIFY(program.readAllStandardOutput().isEmpty());
    program.kill();
    program.waitForFinished();
}

// Whether the platform Qt would pick has a display to open, judged from the arguments and the
// environment alone.
void tst_CommandLine::missingDisplay_data() {
    QTest::addColumn<QStringList>("arguments"); // after the program name
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<bool>("missing");

    QTest::newRow("nothing set") << QStringList{} << QStringList{} << true;
    QTest::newRow("DISPLAY") << QStringList{} << QStringList{"DISPLAY=:0"} << false;
    QTest::newRow("empty DISPLAY") << QStringList{} << QStringList{"DISPLAY="} << true;
    QTest::newRow("-display") << QStringList{"-display", ":1"} << QStringList{} << false;
    QTest::newRow("offscreen from the environment")
        << QStringList{} << QStringList{"QT_QPA_PLATFORM=offscreen"} << false;
    QTest::newRow("-platform offscreen") << QStringList{"-platform", "offscreen"} << QStringList{} << false;
    QTest::newRow("--platform offscreen") << QStringList{"--platform", "offscreen"} << QStringList{} << false;
    QTest::newRow("-platform wins over the environment")
        << QStringList{"-platform", "xcb"} << QStringList{"QT_QPA_PLATFORM=offscreen"} << true;
    QTest::newRow("xcb with options and DISPLAY")
        << QStringList{} << QStringList{"QT_QPA_PLATFORM=xcb:nograb", "DISPLAY=:0"} << false;
    QTest::newRow("a list where none has a display")
        << QStringList{} << QStringList{"QT_QPA_PLATFORM=wayland;xcb", "XDG_RUNTIME_DIR=/nonexistent"}
        << true;
    QTest::newRow("Wayland socket missing")
        << QStringList{} << QStringList{"WAYLAND_DISPLAY=/nonexistent/wayland-7"} << true;
    QTest::newRow("Wayland socket given by path")
        << QStringList{} << QStringList{"WAYLAND_DISPLAY=" + QCoreApplication::applicationFilePath()}
        << false;
}

void tst_CommandLine::missingDisplay() {
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, environment);
    QFETCH(bool, missing);
    const QProcessEnvironment env = environmentOf(environment);
    const QString why = app::missingDisplay(QStringList{QStringLiteral("tallyrun")} + arguments, env);
    QCOMPARE(!why.isEmpty(), missing);
}

// The platform a run starts on when the user names none: X through XWayland on a Wayland desktop
// that offers X; otherwise Qt's own choice (empty).
void tst_CommandLine::defaultPlatform_data() {
    QTest::addColumn<QStringList>("arguments"); // after the program name
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<QString>("platform");

    const QString x = QStringLiteral("xcb;wayland");
    const QStringList both{"WAYLAND_DISPLAY=wayland-0", "DISPLAY=:0"};
    QTest::newRow("nothing set") << QStringList{} << QStringList{} << "";
    QTest::newRow("X alone") << QStringList{} << QStringList{"DISPLAY=:0"} << "";
    QTest::newRow("Wayland alone") << QStringList{} << QStringList{"WAYLAND_DISPLAY=wayland-0"} << "";
    QTest::newRow("Wayland and X") << QStringList{} << both << x;
    QTest::newRow("Wayland session and X")
        << QStringList{} << both + QStringList{"XDG_SESSION_TYPE=wayland"} << x;
    QTest::newRow("empty DISPLAY") << QStringList{} << QStringList{"WAYLAND_DISPLAY=wayland-0", "DISPLAY="}
                                   << "";
    QTest::newRow("empty WAYLAND_DISPLAY")
        << QStringList{} << QStringList{"WAYLAND_DISPLAY=", "DISPLAY=:0"} << "";
    QTest::newRow("-platform wayland") << QStringList{"-platform", "wayland"} << both << "";
    QTest::newRow("--platform wayland") << QStringList{"--platform", "wayland"} << both << "";
    QTest::newRow("-platform xcb") << QStringList{"-platform", "xcb"} << both << "";
    QTest::newRow("QT_QPA_PLATFORM=wayland")
        << QStringList{} << both + QStringList{"QT_QPA_PLATFORM=wayland"} << "";
    QTest::newRow("empty QT_QPA_PLATFORM") << QStringList{} << both + QStringList{"QT_QPA_PLATFORM="} << x;
    QTest::newRow("-platform without a value") << QStringList{"-platform"} << both << x;
    QTest::newRow("other options") << QStringList{"--screen", "1", "-style", "fusion"} << both << x;
}

void tst_CommandLine::defaultPlatform() {
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, environment);
    QFETCH(QString, platform);
    QCOMPARE(
        app::defaultPlatform(QStringList{QStringLiteral("tallyrun")} + arguments, environmentOf(environment)),
        platform);
}

QTEST_GUILESS_MAIN(tst_CommandLine)
#include "tst_commandline.moc"
