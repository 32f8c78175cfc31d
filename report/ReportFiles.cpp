#include "ReportFiles.h"

#include <QDir>
#include <QFile>
#include <QFont>
#include <QPainter>
#include <QPdfWriter>
#include <QPen>
#include <QStandardPaths>

#include <algorithm>
#include <functional>

namespace report {

namespace {

// The page is drawn in units of a thousandth of its width.
constexpr qreal Width = 1000;
constexpr qreal Row = 17;

QFont font(qreal size, bool bold = false) {
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPixelSize(qMax(1, qRound(size)));
    f.setBold(bold);
    return f;
}

QString twoDigits(int n) {
    return QString::number(n).rightJustified(2, u'0');
}

// The date and time of the game: of its first entry, else of the report.
QString gameDate(const ReportInput& input) {
    const platform::LocalTime& t = input.entries.empty() ? input.made : input.entries.front().when;
    return QStringLiteral("%1-%2-%3 %4:%5")
        .arg(t.year)
        .arg(twoDigits(t.month), twoDigits(t.day), twoDigits(t.hour), twoDigits(t.minute));
}

void cellText(QPainter& p, const QRectF& cell, const QString& text, Qt::Alignment align = Qt::AlignCenter) {
    p.drawText(cell.adjusted(4, 0, -4, 0), int(align | Qt::AlignVCenter), text);
}

// The score by period: a row for each team with the points of each period and the total, then the
// team fouls and timeouts of each period where the game counted them.
qreal drawPeriods(QPainter& p, qreal top, const ReportInput& input, const Summary& summary) {
    const int columns = int(summary.periods.size()) + 2;
    const qreal nameWidth = 260;
    const qreal cellWidth = std::min<qreal>(70, (Width - nameWidth) / qreal(columns - 1));
    struct Line {
        QString name;
        std::function<int(const PeriodLine&)> value;
        bool total;
    };
    std::vector<Line> lines{{input.home, [](const PeriodLine& l) { return l.home; }, true},
                            {input.visitor, [](const PeriodLine& l) { return l.visitor; }, true}};
    if (summary.fouls) {
        lines.push_back(
            {input.home + QStringLiteral(": fouls"), [](const PeriodLine& l) { return l.homeFouls; }, true});
        lines.push_back({input.visitor + QStringLiteral(": fouls"),
                         [](const PeriodLine& l) { return l.visitorFouls; }, true});
    }
    if (summary.timeouts) {
        lines.push_back({input.home + QStringLiteral(": timeouts"),
                         [](const PeriodLine& l) { return l.homeTimeouts; }, true});
        lines.push_back({input.visitor + QStringLiteral(": timeouts"),
                         [](const PeriodLine& l) { return l.visitorTimeouts; }, true});
    }
    const qreal height = Row * 1.3;
    p.setFont(font(12, true));
    QRectF cell(0, top, nameWidth, height);
    cellText(p, cell, QStringLiteral("Period"), Qt::AlignLeft);
    for (const PeriodLine& l : summary.periods) {
        cell = QRectF(cell.right(), top, cellWidth, height);
        cellText(p, cell, periodName(l.period));
    }
    cellText(p, QRectF(cell.right(), top, cellWidth, height), QStringLiteral("Total"));
    p.drawLine(QPointF(0, top + height), QPointF(nameWidth + cellWidth * (columns - 1), top + height));
    top += height;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Line& line = lines[i];
        p.setFont(font(12, i < 2));
        cell = QRectF(0, top, nameWidth, height);
        cellText(p, cell, line.name, Qt::AlignLeft);
        int total = 0;
        for (const PeriodLine& l : summary.periods) {
            cell = QRectF(cell.right(), top, cellWidth, height);
            total += line.value(l);
            cellText(p, cell, QString::number(line.value(l)));
        }
        cellText(p, QRectF(cell.right(), top, cellWidth, height), QString::number(total));
        top += height;
    }
    return top;
}

// The running score: a line for each scoring change, column after column, a heavier rule where a
// period ends; the scoring team's score bold.
void drawRunning(QPainter& p, const QRectF& area, const Summary& summary) {
    constexpr int Columns = 4;
    const qreal gap = 14;
    const qreal columnWidth = (area.width() - gap * (Columns - 1)) / Columns;
    const int rows = std::max(1, int((area.height() - Row * 1.4) / Row));
    const std::size_t fits = std::size_t(rows * Columns);
    const std::size_t shown =
        summary.running.size() > fits ? fits - 1 : summary.running.size(); // one row says what is left out
    const qreal w[4] = {columnWidth * 0.2, columnWidth * 0.3, columnWidth * 0.25, columnWidth * 0.25};
    for (int c = 0; c < Columns; ++c) {
        const qreal left = area.left() + c * (columnWidth + gap);
        p.setFont(font(11, true));
        const QStringList heads{QStringLiteral("Per"), QStringLiteral("Clock"), QStringLiteral("Home"),
                                QStringLiteral("Visitor")};
        qreal x = left;
        for (int i = 0; i < 4; ++i) {
            cellText(p, QRectF(x, area.top(), w[i], Row * 1.4), heads[i]);
            x += w[i];
        }
        p.drawLine(QPointF(left, area.top() + Row * 1.4),
                   QPointF(left + columnWidth, area.top() + Row * 1.4));
        p.drawLine(QPointF(left + w[0] + w[1], area.top()),
                   QPointF(left + w[0] + w[1], area.top() + Row * 1.4 + Row * rows));
    }
    for (std::size_t i = 0; i < shown; ++i) {
        const RunningLine& line = summary.running[i];
        const int column = int(i) / rows;
        const int row = int(i) % rows;
        const qreal left = area.left() + column * (columnWidth + gap);
        const qreal top = area.top() + Row * 1.4 + row * Row;
        const bool home = line.side == board::IndicatorSides::Home;
        qreal x = left;
        const QStringList cells{periodName(line.period), line.clock, QString::number(line.home),
                                QString::number(line.visitor)};
        for (int k = 0; k < 4; ++k) {
            const bool scorer = (k == 2 && home) || (k == 3 && !home);
            p.setFont(font(11, scorer && !line.takenBack));
            p.setPen(k >= 2 && !scorer ? QColor(120, 120, 120) : QColor(Qt::black));
            cellText(p, QRectF(x, top, w[k], Row), cells[k]);
            x += w[k];
        }
        p.setPen(Qt::black);
        if (line.takenBack)
            p.drawLine(QPointF(left + 2, top + Row / 2), QPointF(left + columnWidth - 2, top + Row / 2));
        // The end of a period: a heavier rule under its last change.
        const bool periodEnds = i + 1 < shown && summary.running[i + 1].period != line.period;
        if (periodEnds) {
            p.save();
            p.setPen(QPen(Qt::black, 2));
            p.drawLine(QPointF(left, top + Row), QPointF(left + columnWidth, top + Row));
            p.restore();
        }
    }
    if (shown < summary.running.size()) {
        const int column = int(shown) / rows;
        const qreal left = area.left() + column * (columnWidth + gap);
        p.setFont(font(10));
        cellText(p, QRectF(left, area.top() + Row * 1.4 + (int(shown) % rows) * Row, columnWidth, Row),
                 QStringLiteral("%1 more in the CSV").arg(summary.running.size() - shown), Qt::AlignLeft);
    }
}

} // namespace

void drawReportPage(QPainter& p, const QRectF& page, const ReportInput& input) {
    p.save();
    p.translate(page.topLeft());
    const qreal scale = page.width() / Width;
    p.scale(scale, scale);
    const qreal height = page.height() / scale;
    const Summary summary = summarise(input.entries);
    p.setPen(Qt::black);

    // Title, teams, date and place.
    p.setFont(font(30, true));
    p.drawText(QRectF(0, 0, Width, 44), Qt::AlignLeft | Qt::AlignVCenter,
               input.title.isEmpty() ? QStringLiteral("Game report") : input.title);
    p.setFont(font(15));
    p.drawText(QRectF(0, 46, Width, 24), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("%1 – %2    %3").arg(input.home, input.visitor, gameDate(input)));
    p.drawLine(QPointF(0, 78), QPointF(Width, 78));

    // The final score.
    p.setFont(font(16, true));
    p.drawText(QRectF(0, 88, Width, 22), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Final score"));
    p.setFont(font(40, true));
    p.drawText(QRectF(0, 112, Width / 2 - 40, 60), Qt::AlignRight | Qt::AlignVCenter,
               QStringLiteral("%1  %2").arg(input.home).arg(input.homeScore));
    p.drawText(QRectF(Width / 2 - 40, 112, 80, 60), Qt::AlignCenter, QStringLiteral(":"));
    p.drawText(QRectF(Width / 2 + 40, 112, Width / 2 - 40, 60), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("%1  %2").arg(input.visitorScore).arg(input.visitor));

    // The score by period.
    p.setFont(font(16, true));
    p.drawText(QRectF(0, 186, Width, 22), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Score by period"));
    qreal top = drawPeriods(p, 212, input, summary) + 18;

    // The running score.
    p.setFont(font(16, true));
    p.drawText(QRectF(0, top, Width, 22), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Running score"));
    top += 26;
    const qreal footer = 24;
    drawRunning(p, QRectF(0, top, Width, height - top - footer), summary);

    p.setFont(font(10));
    p.setPen(QColor(90, 90, 90));
    p.drawText(QRectF(0, height - footer + 6, Width, footer - 6), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Tallyrun · %1 log entries · made %2-%3-%4 %5:%6")
                   .arg(input.entries.size())
                   .arg(input.made.year)
                   .arg(twoDigits(input.made.month), twoDigits(input.made.day), twoDigits(input.made.hour),
                        twoDigits(input.made.minute)));
    p.restore();
}

namespace {

QString writePdf(QIODevice& device, const ReportInput& input) {
    QPdfWriter pdf(&device);
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setPageMargins(QMarginsF(12, 12, 12, 12), QPageLayout::Millimeter);
    pdf.setResolution(600);
    pdf.setTitle(input.title);
    pdf.setCreator(QStringLiteral("Tallyrun"));
    QPainter painter;
    if (!painter.begin(&pdf)) return QStringLiteral("cannot draw the page");
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect area = painter.viewport();
    drawReportPage(painter, QRectF(0, 0, area.width(), area.height()), input);
    if (!painter.end()) return QStringLiteral("cannot finish the page");
    return {};
}

} // namespace

QString writeReportPdf(const QString& path, const ReportInput& input) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return file.errorString();
    const QString error = writePdf(file, input);
    if (!error.isEmpty()) return error;
    return file.flush() ? QString() : file.errorString();
}

QString defaultReportFolder() {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return documents.isEmpty() ? QString() : documents + QStringLiteral("/Tallyrun");
}

WrittenReport writeReportFiles(const QString& folder, const ReportInput& input) {
    if (folder.isEmpty()) return {{}, QStringLiteral("there is no documents folder to write the report to")};
    if (!QDir().mkpath(folder)) return {{}, QStringLiteral("cannot make the folder %1").arg(folder)};
    const QString base = QDir(folder).filePath(reportBaseName(input));
    for (int n = 1; n < 1000; ++n) {
        const QString stem = n == 1 ? base : QStringLiteral("%1-%2").arg(base).arg(n);
        const QStringList paths{stem + QStringLiteral(".pdf"), stem + QStringLiteral(".csv"),
                                stem + QStringLiteral(".json")};
        if (std::any_of(paths.begin(), paths.end(), [](const QString& p) { return QFile::exists(p); }))
            continue;
        // Each made new, never over a file that appeared meanwhile.
        QFile pdf(paths[0]);
        QFile csv(paths[1]);
        QFile json(paths[2]);
        if (!pdf.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            if (pdf.error() == QFileDevice::OpenError && QFile::exists(paths[0])) continue;
            return {{}, QStringLiteral("cannot write %1 (%2)").arg(paths[0], pdf.errorString())};
        }
        QString error = writePdf(pdf, input);
        if (error.isEmpty() && !pdf.flush()) error = pdf.errorString();
        if (error.isEmpty() && !csv.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            error = csv.errorString();
        if (error.isEmpty() && csv.write(reportCsv(input)) < 0) error = csv.errorString();
        if (error.isEmpty() && !csv.flush()) error = csv.errorString();
        if (error.isEmpty() && !json.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            error = json.errorString();
        if (error.isEmpty() && json.write(reportJson(input)) < 0) error = json.errorString();
        if (error.isEmpty() && !json.flush()) error = json.errorString();
        if (!error.isEmpty()) {
            // Nothing half written is left behind.
            for (QFile* f : {&pdf, &csv, &json})
                if (f->isOpen()) f->remove();
            return {{}, QStringLiteral("cannot write the report to %1 (%2)").arg(folder, error)};
        }
        return {paths, {}};
    }
    return {{}, QStringLiteral("too many reports named %1 in %2").arg(reportBaseName(input), folder)};
}

} // namespace report
