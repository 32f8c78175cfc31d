// Tallyrun: a basketball game board on a PC screen.

#include "app/AppIcon.h"
#include "app/CommandLine.h"
#include "app/ControlLibrary.h"
#include "app/DisplayCheck.h"
#include "app/GameReports.h"
#include "app/PlatformChoice.h"
#include "app/Signals.h"
#include "app/StartupReport.h"
#include "board/frmShotClock.h"
#include "board/frmTallyrun.h"
#include "display/BoardDisplay.h"
#include "feed/BoardFeed.h"
#include "feed/FeedServer.h"
#include "game/Game.h"
#include "problems/DesktopNotifications.h"
#include "problems/ProblemReporter.h"
#include "publish/BoardPublisher.h"
#include "recovery/GameKeeper.h"
#include "remote/ControlRoutes.h"
#include "remote/Pairing.h"
#include "settings/frmOptions.h"
#include "settings/modGrabKeys.h"
#include "start/frmSplash.h"

#include <QApplication>
#include <QPointer>
#include <QProcessEnvironment>

#include <cstdio>
#include <cstdlib>

namespace {

QStringList argumentsOf(int argc, char* argv[]) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

int finish(const app::CommandLine& commandLine) {
    std::fputs(commandLine.output.toLocal8Bit().constData(), stdout);
    std::fputs(commandLine.error.toLocal8Bit().constData(), stderr);
    return commandLine.exitCode;
}

// While the clock runs the board repaints one or two small cells up to ten times a second. Over X,
// Qt sends each update as a shared-memory image and then waits for the server before it paints
// again; as plain image requests the same updates cost the program and the X server about a third
// less CPU (bench/clock_cpu.sh). Whole-window updates, which are rare, are the ones that would gain
// from shared memory. QT_XCB_NO_MITSHM=0 in the environment keeps shared memory; Qt itself would
// take any value as "off".
void preferPlainImageRequests() {
    const QByteArray choice = qgetenv("QT_XCB_NO_MITSHM");
    if (choice.isNull())
        qputenv("QT_XCB_NO_MITSHM", "1");
    else if (choice == "0")
        qunsetenv("QT_XCB_NO_MITSHM");
}

QtMessageHandler g_messageHandler = nullptr;

// A display that is named but does not answer shows only when Qt tries to open it, and Qt then ends
// the program with an abort: while the application object is made, that becomes a message and a
// plain failure.
void failWithoutDisplay(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type != QtFatalMsg) {
        g_messageHandler(type, context, message);
        return;
    }
    std::fprintf(stderr, "tallyrun: cannot open a display to show the board on: %s\n",
                 message.toLocal8Bit().constData());
    std::_Exit(1);
}

// The program's windows and the ways between them. The start screen, the board and the options
// dialog ask for one another by their signals; the connections are all made here. A window shown
// over another is modal and has closed again when the signal that asked for it returns, so every
// such connection is direct.
class Windows {
public:
    Windows(settings::modGrabKeys& shared, board::Game& game, const app::CommandLineOptions& options,
            app::SignalWatch* signalWatch, problems::ProblemReporter& problems)
        : m_shared(shared), m_game(game), m_options(options), m_signalWatch(signalWatch),
          m_problems(problems) {}

    /// The program's first window: the start screen on its own, which loads the settings.
    void showFirstStartScreen() {
        start::frmSplash* splash = startScreen(nullptr);
        QObject::connect(splash, &start::frmSplash::unloaded, splash, &app::reportStartScreenClosed);
        splash->ShowFirst();
        app::reportStartScreen();
    }

private:
    /// A start screen over `owner` (none at the start), connected like every start screen.
    start::frmSplash* startScreen(QWidget* owner) {
        auto* splash = new start::frmSplash(m_shared, owner);
        QObject::connect(
            splash, &start::frmSplash::optionsWanted, splash, [this, splash] { showOptions(splash); },
            Qt::DirectConnection);
        QObject::connect(
            splash, &start::frmSplash::boardWanted, splash, [this] { showBoard(); }, Qt::DirectConnection);
        return splash;
    }

    /// The options dialog: created over the window that asks for it, gone again when it closes.
    /// What OK stores reaches the running program at once, through the game (applySettings()).
    void showOptions(QWidget* owner) {
        settings::frmOptions options(m_shared, owner);
        const bool accepted = options.exec() == QDialog::Accepted;
        // The board applies the settings itself when the dialog it asked for has closed; from the
        // start screen OK applies them here, the same way.
        if (accepted && owner != m_board) m_game.settingsApplied();
    }

    /// Settings the game has applied, on the rest of the program (the board draws them itself): the
    /// report's setting, and the shot clock's window once the shot clock is on.
    void applySettings() {
        applyReportSettings();
        showShotClock();
    }

    /// The report's setting as the record holds it, on the board's reports and the game's keeper.
    void applyReportSettings() {
        const bool on = m_shared.BoardSettings.Report.WriteOnClose;
        if (m_reports) m_reports->setAutomatic(on);
        if (m_keeper) m_keeper->keepLog(on);
    }

    /// The board lives from its first showing to the end of the program; closing it ends the
    /// program. Later calls bring the one board back.
    void showBoard() {
        const bool created = !m_board;
        if (created) {
            m_board = new board::frmTallyrun(m_game);
            m_board->setAttribute(Qt::WA_DeleteOnClose);
            board::frmTallyrun* window = m_board;
            QObject::connect(
                window, &board::frmTallyrun::optionsWanted, window, [this, window] { showOptions(window); },
                Qt::DirectConnection);
            // Esc on the board brings a start screen, loaded afresh, back over it.
            QObject::connect(
                window, &board::frmTallyrun::startScreenWanted, window,
                [this, window] { startScreen(window)->ShowModal(); }, Qt::DirectConnection);
            // The shot clock starts at its full period when it is on, unless the kept game below
            // brings its time back.
            m_game.shotClockSettingsApplied();
            // The report on the operator's command; with its setting on, by itself on close and at
            // a fresh game, with the game's log kept beside the kept game.
            // The start screen has loaded the settings before it asks for the board.
            m_reports = new app::GameReports(m_game, &m_problems);
            QObject::connect(qApp, &QCoreApplication::aboutToQuit, m_reports, &app::GameReports::closing);
            // A signal ends the program, not the game: the next start brings it back.
            m_keeper = recovery::keepGameSafe(m_game, &m_problems);
            if (m_keeper)
                QObject::connect(m_signalWatch, &app::SignalWatch::received, m_keeper,
                                 &recovery::GameKeeper::keepForNextStart);
            applyReportSettings();
            display::attachDisplay(*m_board, m_options.display, &m_problems);
            showShotClock();
            QObject::connect(&m_game, &board::Game::changed, window, [this](board::Game::Parts parts) {
                if (parts & board::Game::Settings) applySettings();
            });
        }
        m_board->show();
        m_board->activateWindow();
        if (!created) return;
        app::reportStartup(*m_board);
        // With control on, the control page is served beside the feed and shown to the operator.
        control::ControlRoutes* control = nullptr;
        const auto addControl = [this, &control](feed::FeedServer& server) {
            if (m_options.serve.control) control = control::acceptControl(server, m_game);
        };
        if (const feed::FeedServer* server =
                feed::serveGame(m_game, m_options.serve, &m_problems, addControl);
            server && control)
            control::offerPairing(*server, *control, m_options.serve, m_board);
        publish::publishGame(m_game, m_options.publish, &m_problems);
    }

    /// The shot clock's window, made when the shot clock is first on; it goes with the board and
    /// then shows while the shot clock is on.
    void showShotClock() {
        if (m_shotClock || !m_game.shotClockOn() || !m_board) return;
        m_shotClock = new board::frmShotClock(m_game, m_board);
        display::attachDisplay(*m_shotClock, display::shotClockDisplay(m_options.display), &m_problems);
        m_shotClock->showIfOn();
    }

    settings::modGrabKeys& m_shared;
    board::Game& m_game;
    const app::CommandLineOptions& m_options;
    app::SignalWatch* m_signalWatch;
    problems::ProblemReporter& m_problems;
    QPointer<board::frmTallyrun> m_board;
    QPointer<app::GameReports> m_reports;
    QPointer<recovery::GameKeeper> m_keeper;
    QPointer<board::frmShotClock> m_shotClock;
};

} // namespace

int main(int argc, char* argv[]) {
    QApplication::setOrganizationName(QStringLiteral("Tallyrun"));
    QApplication::setApplicationName(QStringLiteral("Tallyrun"));
    QApplication::setApplicationVersion(QStringLiteral(TALLYRUN_VERSION));
    QApplication::setDesktopFileName(QStringLiteral(TALLYRUN_APP_ID));

    // --help and --version need neither a display nor the settings.
    const QStringList arguments = argumentsOf(argc, argv);
    if (const app::CommandLine early = app::readEarly(arguments);
        early.action == app::CommandLine::Action::Exit)
        return finish(early);
    // On a Wayland desktop the program runs as an X client unless the user chose a platform.
    if (const QString platform = app::defaultPlatform(arguments, QProcessEnvironment::systemEnvironment());
        !platform.isEmpty())
        qputenv("QT_QPA_PLATFORM", platform.toLocal8Bit());
    // The kept game's report needs no display.
    const bool reportOnly = app::reportAsked(arguments);
    if (reportOnly) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (const QString missing = app::missingDisplay(arguments, QProcessEnvironment::systemEnvironment());
        !reportOnly && !missing.isEmpty()) {
        std::fprintf(stderr, "tallyrun: %s\n", missing.toLocal8Bit().constData());
        return 1;
    }

    preferPlainImageRequests();
    g_messageHandler = qInstallMessageHandler(failWithoutDisplay);
    QApplication app(argc, argv);
    qInstallMessageHandler(g_messageHandler);
    // The application object has taken Qt's own options out; what is left must all be ours.
    const app::CommandLine commandLine = app::readCommandLine(QApplication::arguments());
    if (commandLine.action == app::CommandLine::Action::Exit) return finish(commandLine);
    if (!commandLine.options.reportFolder.isEmpty())
        return app::writeKeptGameReport(commandLine.options.reportFolder);

    QApplication::setWindowIcon(app::appIcon());
    app::SignalWatch* signalWatch = app::endOnSignals();

    const display::DisplayOptions& displayOptions = commandLine.options.display;
    if (displayOptions.listScreens) return display::printScreens();

    // Problems the operator must know of go to standard error and, once each, to the desktop's
    // notifications: a program started from the desktop's menu has no terminal.
    problems::DesktopNotifications notifications;
    problems::ProblemReporter problems;
    problems.setNotifier([&notifications](const QString& text) { notifications.show(text); });

    // The state the windows share lives for the whole run.
    settings::modGrabKeys shared;
    shared.Problems = &problems;

    if (!app::controlLibraryReady(&problems)) return 1;

    // The one game of the run, with the keys of the shared settings record. The board window, the
    // state file and the feed are its views.
    board::Game game(shared.BoardSettings);

    Windows windows(shared, game, commandLine.options, signalWatch, problems);
    windows.showFirstStartScreen();
    return app.exec();
}
