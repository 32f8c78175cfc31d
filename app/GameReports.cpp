#include "GameReports.h"

#include "game/Game.h"
#include "problems/ProblemReporter.h"
#include "recovery/GameLogFile.h"
#include "recovery/StateFile.h"
#include "settings/BoardSettings.h"

#include <QCoreApplication>

#include <cstdio>

namespace app {

namespace {

report::ReportInput inputOf(const settings::BoardSettingsRecord& settings,
                            std::vector<board::LogEntry> entries, qint16 home, qint16 visitor) {
    return {
        settings.TitleText,      settings.HomeText, settings.VisitorText, std::move(entries), home, visitor,
        platform::GetLocalTime()};
}

QString written(const report::WrittenReport& files) {
    return QStringLiteral("Tallyrun: the game's report is written: %1")
        .arg(files.files.join(QStringLiteral(", ")));
}

} // namespace

GameReports::GameReports(board::Game& game, problems::ProblemReporter* problems, QString folder)
    : QObject(&game), m_game(game), m_problems(problems), m_folder(std::move(folder)) {
    connect(&game, &board::Game::reportRequested, this, [this] { write(m_game.log().entries().size()); });
    connect(&game.log(), &board::GameLog::added, this, [this](int index) {
        const board::LogEntry& entry = m_game.log().entries()[std::size_t(index)];
        if (!m_automatic || entry.event != board::LogEvent::NewGame) return;
        // The game before the fresh one, unless it had nothing at all.
        if (!report::currentGame(m_game.log().entries(), std::size_t(index)).empty())
            write(std::size_t(index));
    });
}

report::WrittenReport GameReports::write(std::size_t end) {
    const auto& log = m_game.log().entries();
    std::vector<board::LogEntry> entries = report::currentGame(log, end);
    // The score at the end of that game: now, or after its last entry when a fresh game followed.
    qint16 home = m_game.state().HomeScore;
    qint16 visitor = m_game.state().VisitorScore;
    if (end < log.size()) {
        home = visitor = 0;
        for (const report::PeriodLine& period : report::summarise(entries).periods) {
            home = qint16(home + period.home);
            visitor = qint16(visitor + period.visitor);
        }
    }
    const report::WrittenReport files =
        report::writeReportFiles(m_folder, inputOf(m_game.settings(), std::move(entries), home, visitor));
    problems::report(
        m_problems,
        files.error.isEmpty()
            ? written(files)
            : QStringLiteral("Tallyrun: %1; the game goes on, nothing of it is lost").arg(files.error));
    return files;
}

void GameReports::setAutomatic(bool on) {
    m_automatic = on;
}

void GameReports::closing() {
    if (m_closed || !m_automatic) return;
    m_closed = true;
    if (!report::currentGame(m_game.log().entries(), m_game.log().entries().size()).empty())
        write(m_game.log().entries().size());
}

int writeKeptGameReport(const QString& folder) {
    const auto fail = [](const QString& why) {
        std::fprintf(stderr, "tallyrun: %s\n", why.toLocal8Bit().constData());
        return 1;
    };
    const QString statePath = recovery::defaultStateFilePath();
    if (statePath.isEmpty())
        return fail(QStringLiteral(
            "there is no folder of a kept game (neither XDG_DATA_HOME nor HOME is an absolute path)"));
    const recovery::ReadResult state = recovery::readStateFile(statePath);
    if (!state.saved)
        return fail(
            state.error.isEmpty()
                ? QStringLiteral("there is no kept game in %1").arg(statePath)
                : QStringLiteral("the kept game in %1 cannot be read (%2)").arg(statePath, state.error));
    const QString logPath = recovery::logFilePath(statePath);
    recovery::ReadLog log = recovery::readLogFile(logPath);
    if (!log.error.isEmpty())
        std::fprintf(stderr, "tallyrun: the game's log in %s is not whole (%s)\n",
                     logPath.toLocal8Bit().constData(), log.error.toLocal8Bit().constData());
    settings::BoardSettingsRecord settings = settings::defaultSettings();
    settings::LoadSettings(settings);
    const std::size_t end = log.entries.size();
    const report::WrittenReport files = report::writeReportFiles(
        folder, inputOf(settings, report::currentGame(log.entries, end), state.saved->game.HomeScore,
                        state.saved->game.VisitorScore));
    if (!files.error.isEmpty()) return fail(files.error);
    std::fprintf(stderr, "%s\n", written(files).toLocal8Bit().constData());
    return 0;
}

} // namespace app
