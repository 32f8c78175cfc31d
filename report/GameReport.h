#pragma once

#include "game/GameLog.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace report {

/// What a report is made of: the board's texts and the log of the game.
struct ReportInput {
    QString title;
    QString home;
    QString visitor;
    /// The game's entries (see currentGame), in order.
    std::vector<board::LogEntry> entries;
    /// The score now: the final score of a game at its end.
    qint16 homeScore = 0;
    qint16 visitorScore = 0;
    /// When the report is made.
    platform::LocalTime made;
};

/// The entries of the game going on at entry `end` (exclusive; the log's size for the game now): those
/// after the last fresh game not taken back.
std::vector<board::LogEntry> currentGame(const std::vector<board::LogEntry>& log, std::size_t end);

/// One period of the summary: points scored in it, and team fouls and timeouts taken in it.
struct PeriodLine {
    int period = 0;
    int home = 0;
    int visitor = 0;
    int homeFouls = 0;
    int visitorFouls = 0;
    int homeTimeouts = 0;
    int visitorTimeouts = 0;
};

/// One line of the running score: a scoring change and the score after it.
struct RunningLine {
    int period = 0;
    QString clock;
    board::IndicatorSides side = board::IndicatorSides::None;
    int points = 0;
    int home = 0;
    int visitor = 0;
    bool takenBack = false;
};

struct Summary {
    /// Every period from the first to the last the log reaches (period 0 only when it has points).
    std::vector<PeriodLine> periods;
    std::vector<RunningLine> running;
    /// Whether the game counted team fouls / timeouts (the log has any).
    bool fouls = false;
    bool timeouts = false;
};
Summary summarise(const std::vector<board::LogEntry>& entries);

/// The period's name on a report: "1" to "4", "OT1" for the first overtime, ...
QString periodName(int period);
/// The clock's time left as the board shows it.
QString clockOf(qint32 tenths);
/// What changed, in words of the board: "+2", "3" (period), "10:00" (clock set), "dark", ...
QString changeText(const board::LogEntry& entry);
/// The team a change concerns, by its name: the team's, "both" or nothing.
QString teamOf(const ReportInput& input, board::IndicatorSides side);

/// The log as CSV (RFC 4180: a header row, one row per entry, CRLF line ends, fields quoted when
/// they hold a comma, a quote or a line end), UTF-8.
QByteArray reportCsv(const ReportInput& input);
/// The log and the summary as JSON, with its schema version.
QByteArray reportJson(const ReportInput& input);
/// One entry of the JSON's log.
QByteArray logEntryJson(const board::LogEntry& entry);
/// The JSON with its log's entries given already made (logEntryJson, comma-separated), in the order
/// of input.entries: for a view that keeps them made.
QByteArray reportJsonWith(const ReportInput& input, const QByteArray& logItems);
inline constexpr int ReportSchemaVersion = 1;

/// The name of the report's files, without their extension: the date, time and teams, made safe for
/// a file name ("2026-12-16_2000_Home-Visitor").
QString reportBaseName(const ReportInput& input);

} // namespace report
