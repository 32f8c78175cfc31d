#pragma once

#include "report/ReportFiles.h"

#include <QObject>
#include <QString>

namespace board {
class Game;
}
namespace problems {
class ProblemReporter;
}

namespace app {

/// Writes the game's report (PDF, CSV and JSON) when the operator asks for it (the report command),
/// and by itself, when switched on, when the board closes or a fresh game starts (the report of the
/// game before it). Where the files went, or why they could not be written, is told on standard
/// error and through the desktop's notifications, never on the board; a report that cannot be
/// written loses nothing of the game.
class GameReports : public QObject {
    Q_OBJECT

public:
    GameReports(board::Game& game, problems::ProblemReporter* problems,
                QString folder = report::defaultReportFolder());

    /// Writes the report of the game going on at log entry `end` (exclusive), told as above.
    report::WrittenReport write(std::size_t end);
    /// The reports written by themselves on close and at a fresh game.
    void setAutomatic(bool on);
    /// The program is ending: the last report, when they are written by themselves.
    void closing();

private:
    board::Game& m_game;
    problems::ProblemReporter* m_problems;
    QString m_folder;
    bool m_automatic = false;
    bool m_closed = false;
};

/// `tallyrun --report DIR`: writes the report of the kept game (the game in the state file, finished
/// or not, with its log) into DIR. 0 when written, else 1 with the reason on standard error.
int writeKeptGameReport(const QString& folder);

} // namespace app
