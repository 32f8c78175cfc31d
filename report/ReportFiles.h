#pragma once

#include "GameReport.h"

#include <QString>
#include <QStringList>

class QPainter;
class QRectF;

namespace report {

/// Draws the report's one page into `page` (in the painter's units): the title, teams and date,
/// the final score, the score by period (with team fouls and timeouts where counted) and the
/// running score in columns, as a scoresheet has it; a change taken back is struck through.
void drawReportPage(QPainter& painter, const QRectF& page, const ReportInput& input);

/// Writes the page as a PDF (A4, Qt's own PDF writer) to `path`; empty, or why not.
QString writeReportPdf(const QString& path, const ReportInput& input);

/// Where the report's files go by default: the user's documents folder (XDG), "Tallyrun/".
QString defaultReportFolder();

/// The three files written, or why not.
struct WrittenReport {
    QStringList files;
    QString error;
};
/// Writes the report as PDF, CSV and JSON into `folder` (made when missing), named by the date,
/// time and teams; a name taken already gets a number ("-2", "-3", ...), so that no file is ever
/// overwritten.
WrittenReport writeReportFiles(const QString& folder, const ReportInput& input);

} // namespace report
