#pragma once

#include "display/DisplayOptions.h"
#include "feed/ServeOptions.h"
#include "publish/PublishOptions.h"

#include <QString>
#include <QStringList>

class QCommandLineParser;

namespace app {

/// What the command line asks of a run that goes on to show the board. A subsystem that takes
/// options adds a member here, declares them in its own add...Options(QCommandLineParser&) called
/// from addOptions(), and reads them back into its member in readOptions().
struct CommandLineOptions {
    display::DisplayOptions display;
    /// A value the program cannot use, for the usage message; empty when all are fine.
    QString problem;
    /// The live feed for stream overlays (--serve).
    feed::ServeOptions serve;
    /// Publishing to an MQTT broker (--publish, --court), as given: the settings may add to it.
    publish::PublishRequest publish;
    /// --report DIR: the kept game's report written into DIR, no window shown; empty when not asked.
    QString reportFolder;
};

/// Whether the arguments ask for --report, which needs no display: read before the application
/// object exists, to start it without one.
bool reportAsked(const QStringList& arguments);

/// The outcome of reading the command line: either run with the options, or end at once with
/// exitCode after printing output (to standard output) and error (to standard error).
struct CommandLine {
    enum class Action { Run, Exit };

    Action action = Action::Run;
    int exitCode = 0;
    QString output;
    QString error;
    CommandLineOptions options;
};

/// Exit code for a command line the program does not understand.
inline constexpr int UsageExitCode = 2;

/// Declares every option the program takes, --help and --version included. Single-dash words are
/// long options, as Qt's own options (-platform, -style, -reverse) are.
void addOptions(QCommandLineParser& parser);

/// Reads the values of the declared options from a parser that has parsed the arguments.
CommandLineOptions readOptions(const QCommandLineParser& parser);

/// Reads the arguments before any application object exists, so that --help and --version answer
/// without a display and without touching the settings. Everything else, Qt's own options and
/// unknown ones included, is left for readCommandLine().
CommandLine readEarly(const QStringList& arguments);

/// Reads the arguments that are left once the application object has taken Qt's own options out:
/// an unknown option, a missing value or a stray argument ends the run with a usage message.
CommandLine readCommandLine(const QStringList& arguments);

} // namespace app
