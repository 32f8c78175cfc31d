// The game's report of a long game (2,000 log entries): its CSV, its JSON, its PDF page, and the
// three files written as the report command writes them.

#include "report/ReportFiles.h"

#include <QBuffer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

report::ReportInput longGame() {
    report::ReportInput input;
    input.title = QStringLiteral("City Cup Final, Sports Hall North");
    input.home = QStringLiteral("Lions");
    input.visitor = QStringLiteral("Eagles");
    input.made = {2026, 12, 16, 22, 0, 0, 0};
    int home = 0;
    int visitor = 0;
    for (int i = 1; i <= 2000; ++i) {
        board::LogEntry e;
        e.number = i;
        e.when = {2026, 12, 16, 20 + i / 1000, i / 60 % 60, i % 60, 0};
        e.period = qint16(1 + (i - 1) / 400);
        e.tenthsLeft = 6000 - (i - 1) % 400 * 15;
        // Every tenth entry a score, the rest fouls, clock runs and shot clock resets.
        const int kind = i % 10;
        e.event = kind == 0  ? board::LogEvent::Score
                  : kind < 4 ? board::LogEvent::Foul
                  : kind < 7 ? (i % 2 ? board::LogEvent::ClockStart : board::LogEvent::ClockStop)
                             : board::LogEvent::ShotClockReset;
        e.side = i % 20 == 0 ? board::IndicatorSides::Home : board::IndicatorSides::Visitor;
        e.value = e.event == board::LogEvent::Score ? 2 : e.event == board::LogEvent::Foul ? 1 : 24;
        if (e.event == board::LogEvent::Score) (e.side == board::IndicatorSides::Home ? home : visitor) += 2;
        e.home = qint16(home);
        e.visitor = qint16(visitor);
        e.takenBack = i % 97 == 0;
        input.entries.push_back(e);
    }
    input.homeScore = qint16(home);
    input.visitorScore = qint16(visitor);
    return input;
}

void BM_ReportCsv(benchmark::State& state) {
    const report::ReportInput input = longGame();
    for (auto _ : state)
        benchmark::DoNotOptimize(report::reportCsv(input));
}
BENCHMARK(BM_ReportCsv)->Unit(benchmark::kMillisecond);

void BM_ReportJson(benchmark::State& state) {
    const report::ReportInput input = longGame();
    for (auto _ : state)
        benchmark::DoNotOptimize(report::reportJson(input));
}
BENCHMARK(BM_ReportJson)->Unit(benchmark::kMillisecond);

// What /log.json costs at each change of a long game's log: its entries kept made, joined, and the
// summary made afresh.
void BM_LogJsonEntriesMade(benchmark::State& state) {
    const report::ReportInput input = longGame();
    std::vector<QByteArray> made;
    for (const board::LogEntry& e : input.entries)
        made.push_back(report::logEntryJson(e));
    for (auto _ : state) {
        QByteArray items;
        for (const QByteArray& item : made) {
            if (!items.isEmpty()) items += ',';
            items += item;
        }
        benchmark::DoNotOptimize(report::reportJsonWith(input, items));
    }
}
BENCHMARK(BM_LogJsonEntriesMade)->Unit(benchmark::kMillisecond);

void BM_ReportPdf(benchmark::State& state) {
    const report::ReportInput input = longGame();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report.pdf"));
    for (auto _ : state)
        benchmark::DoNotOptimize(report::writeReportPdf(path, input));
}
BENCHMARK(BM_ReportPdf)->Unit(benchmark::kMillisecond);

// The report command's whole work: the three files made in the folder, each a new name.
void BM_ReportFiles(benchmark::State& state) {
    const report::ReportInput input = longGame();
    QTemporaryDir dir;
    int n = 0;
    for (auto _ : state) {
        const report::WrittenReport written =
            report::writeReportFiles(dir.filePath(QString::number(n++)), input);
        if (!written.error.isEmpty()) state.SkipWithError(written.error.toLocal8Bit().constData());
    }
}
BENCHMARK(BM_ReportFiles)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
