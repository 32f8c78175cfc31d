// Tallyrun: a basketball game board on a PC screen.

#include "app/AppIcon.h"
#include "app/CommandLine.h"
#include "app/ControlLibrary.h"
#include "app/DisplayCheck.h"
#include "app/Signals.h"
#include "app/StartupReport.h"
#include "board/Game.h"
#include "board/frmTallyrun.h"
#include "display/BoardDisplay.h"
#include "feed/BoardFeed.h"
#include "recovery/GameKeeper.h"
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

} // namespace

int main(int argc, char* argv[]) {
    QApplication::setOrganizationName(QStringLiteral("Tallyrun"));
    QApplication::setApplicationName(QStringLiteral("Tallyrun"));
    QApplication::setApplicationVersion(QStringLiteral(TALLYRUN_VERSION));
    QApplication::setDesktopFileName(QStringLiteral(TALLYRUN_APP_ID));

    // --help and --version need neither a display nor the settings.
    if (const app::CommandLine early = app::readEarly(argumentsOf(argc, argv));
        early.action == app::CommandLine::Action::Exit)
        return finish(early);
    if (const QString missing =
            app::missingDisplay(argumentsOf(argc, argv), QProcessEnvironment::systemEnvironment());
        !missing.isEmpty()) {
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

    QApplication::setWindowIcon(app::appIcon());
    app::SignalWatch* signalWatch = app::endOnSignals();

    const display::DisplayOptions& displayOptions = commandLine.options.display;
    if (displayOptions.listScreens) return display::printScreens();

    // The state the windows share lives for the whole run.
    settings::modGrabKeys shared;

    if (!app::controlLibraryReady()) return 1;

    // The options dialog: created over the window that asks for it, gone again when it closes.
    shared.ShowOptionsModal = [&](QWidget* owner) {
        settings::frmOptions options(shared, owner);
        options.exec();
    };

    // The one game of the run, with the keys of the shared settings record. The board window, the
    // state file and the feed are its views.
    board::Game game(shared.BoardSettings);

    // The board lives from its first showing to the end of the program; closing it ends the program.
    QPointer<board::frmTallyrun> boardWindow;
    shared.ShowBoard = [&] {
        const bool created = !boardWindow;
        if (created) {
            boardWindow = new board::frmTallyrun(game, shared);
            boardWindow->setAttribute(Qt::WA_DeleteOnClose);
            // A signal ends the program, not the game: the next start brings it back.
            QObject::connect(signalWatch, &app::SignalWatch::received, recovery::keepGameSafe(game),
                             &recovery::GameKeeper::keepForNextStart);
            display::attachDisplay(*boardWindow, displayOptions);
        }
        boardWindow->show();
        boardWindow->activateWindow();
        if (created) app::reportStartup(*boardWindow);
        if (created) feed::serveGame(game, commandLine.options.serve);
    };
    // The start screen comes first and loads the settings; Esc on the board brings it back, modally.
    shared.ShowStartScreenModal = [&](QWidget* owner) { start::frmSplash::ShowModal(shared, owner); };
    start::frmSplash::ShowFirst(shared);
    app::reportStartScreen();
    return app.exec();
}
