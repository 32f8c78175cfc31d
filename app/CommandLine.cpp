#include "CommandLine.h"

#include "display/DisplayOptions.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>

#include <optional>

namespace app {

namespace {

const QStringList HelpNames{QStringLiteral("h"), QStringLiteral("help"), QStringLiteral("?")};
const QStringList VersionNames{QStringLiteral("v"), QStringLiteral("version")};
const QString ReportName = QStringLiteral("report");

QString programName(const QStringList& arguments) {
    const QString name = arguments.isEmpty() ? QString() : QFileInfo(arguments.first()).fileName();
    return name.isEmpty() ? QStringLiteral("tallyrun") : name;
}

CommandLine exitWith(int exitCode, const QString& output, const QString& error = {}) {
    CommandLine result;
    result.action = CommandLine::Action::Exit;
    result.exitCode = exitCode;
    result.output = output;
    result.error = error;
    return result;
}

// "tallyrun: <problem>" and where to look for help, on standard error.
CommandLine usageError(const QStringList& arguments, const QString& problem) {
    const QString program = programName(arguments);
    return exitWith(UsageExitCode, {},
                    program + QStringLiteral(": ") + problem + u'\n' +
                        QCoreApplication::translate("CommandLine", "Try '%1 --help' for more information.\n")
                            .arg(program));
}

// Answers --help and --version if either is set; nothing otherwise.
std::optional<CommandLine> helpOrVersion(const QCommandLineParser& parser, const QStringList& arguments) {
    if (parser.isSet(HelpNames.first())) {
        // The usage line names the program as the arguments do: Qt names it from the application
        // object, which does not exist yet when help is asked for early.
        const QString text = parser.helpText();
        return exitWith(0, QStringLiteral("Usage: %1 [options]").arg(programName(arguments)) +
                               text.mid(text.indexOf(u'\n')));
    }
    if (parser.isSet(VersionNames.first()))
        return exitWith(0, QCoreApplication::applicationName() + u' ' +
                               QCoreApplication::applicationVersion() + u'\n');
    return std::nullopt;
}

} // namespace

void addOptions(QCommandLineParser& parser) {
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(QCoreApplication::translate(
        "CommandLine", "A basketball game board, run from the keyboard.\n\n"
                       "Qt's own options, such as -platform, -style, -reverse or -qwindowgeometry, "
                       "are accepted as well."));
    // Declared by hand rather than with addHelpOption(), whose --help-all needs Qt's list of its
    // own options, which only a running GUI application object can give.
    parser.addOption(QCommandLineOption(
        HelpNames, QCoreApplication::translate("CommandLine", "Displays help on the command line options.")));
    parser.addOption(QCommandLineOption(
        VersionNames, QCoreApplication::translate("CommandLine", "Displays version information.")));
    display::addDisplayOptions(parser);
    feed::addServeOptions(parser);
    publish::addPublishOptions(parser);
    parser.addOption(QCommandLineOption(
        ReportName,
        QCoreApplication::translate(
            "CommandLine", "Writes the report of the kept game (PDF, CSV and JSON) into DIR and ends, "
                           "without showing a window."),
        QStringLiteral("DIR")));
}

bool reportAsked(const QStringList& arguments) {
    for (const QString& a : arguments.mid(1)) {
        if (a == u"--") break;
        if (a == u"--report" || a == u"-report" || a.startsWith(u"--report=") || a.startsWith(u"-report="))
            return true;
    }
    return false;
}

CommandLineOptions readOptions(const QCommandLineParser& parser) {
    CommandLineOptions options;
    options.display = display::readDisplayOptions(parser);
    options.serve = feed::readServeOptions(parser, &options.problem);
    options.publish = publish::readPublishRequest(parser);
    const QStringList reports = parser.values(ReportName);
    if (reports.size() > 1)
        options.problem =
            QCoreApplication::translate("CommandLine", "--report is given %1 times; give it once.")
                .arg(reports.size());
    else if (reports.size() == 1 && reports.first().trimmed().isEmpty())
        options.problem = QCoreApplication::translate("CommandLine", "--report needs a folder.");
    else if (reports.size() == 1)
        options.reportFolder = reports.first();
    return options;
}

CommandLine readEarly(const QStringList& arguments) {
    QCommandLineParser parser;
    addOptions(parser);
    // Unknown options may still be Qt's own: only the application object can tell.
    parser.parse(feed::withServeDefault(arguments));
    return helpOrVersion(parser, arguments).value_or(CommandLine{});
}

CommandLine readCommandLine(const QStringList& arguments) {
    QCommandLineParser parser;
    addOptions(parser);
    if (!parser.parse(feed::withServeDefault(arguments))) return usageError(arguments, parser.errorText());
    if (!parser.positionalArguments().isEmpty())
        return usageError(arguments, QCoreApplication::translate("CommandLine", "Unexpected argument '%1'.")
                                         .arg(parser.positionalArguments().first()));
    if (std::optional<CommandLine> answer = helpOrVersion(parser, arguments)) return *answer;
    CommandLine result;
    result.options = readOptions(parser);
    if (!result.options.display.error.isEmpty()) return usageError(arguments, result.options.display.error);
    if (!result.options.problem.isEmpty()) return usageError(arguments, result.options.problem);
    return result;
}

} // namespace app
