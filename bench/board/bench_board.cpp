// The board's hot paths: a clock tick with the repaint of the cells it changes, a key command
// through to its repaint, and one rescale of the whole board.

#include "board/frmTallyrun.h"
#include "layout/modStretch.h"
#include "platform/core/TimeSource.h"
#include "platform/widgets/StandardControls.h"
#include "recovery/GameKeeper.h"
#include "recovery/GameLogFile.h"
#include "settings/BoardSettings.h"
#include "settings/modGrabKeys.h"
#include "tests/support/OwnGameBoard.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPixmap>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

settings::modGrabKeys& sharedState() {
    static settings::modGrabKeys shared{settings::defaultSettings()};
    return shared;
}

std::unique_ptr<board::frmTallyrun> shownBoard() {
    auto b = std::make_unique<OwnGameBoard>(sharedState());
    b->show();
    QApplication::processEvents();
    return b;
}

void press(QWidget* target, char c) {
    const Qt::Key key = c == '\r' ? Qt::Key_Return : Qt::Key(QChar(c).toUpper().unicode());
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, QString(QChar(c)));
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, QString(QChar(c)));
    QApplication::sendEvent(target, &down);
    QApplication::sendEvent(target, &up);
}

void BM_ClockTickWithRepaint(benchmark::State& state) {
    platform::ManualTimeSource time;
    platform::setTimeSource(&time);
    auto b = shownBoard();
    b->Form_KeyPress('t');
    for (char c : QByteArray("99.59\r"))
        b->Form_KeyPress(c);
    b->Form_KeyPress('s');
    for (auto _ : state) {
        time.mono += 100; // every tick shows a new tenth (or a new second)
        b->tmrClock1_Timer();
        QApplication::processEvents(); // paints what the tick changed
    }
    platform::setTimeSource(nullptr);
}
BENCHMARK(BM_ClockTickWithRepaint);

// Ticks below one minute, where every tick shows a new tenth; the clock is reset and started
// again when it runs out.
void runTicksEveryTenth(benchmark::State& state, board::frmTallyrun& b, platform::ManualTimeSource& time) {
    for (char c : QByteArray("t.59\rs"))
        b.Form_KeyPress(c);
    for (auto _ : state) {
        time.mono += 100;
        b.tmrClock1_Timer();
        QApplication::processEvents();
        if (!b.clockRunning()) b.Form_KeyPress('r'), b.Form_KeyPress('s');
    }
}

// With the game kept in a state file: every tick asks for a write; while only the time changes,
// one every 500 ms of game time is handed to the writer thread.
void BM_ClockTickWithStateFile(benchmark::State& state) {
    platform::ManualTimeSource time;
    platform::setTimeSource(&time);
    QTemporaryDir dir;
    auto b = shownBoard();
    auto* keeper = new recovery::GameKeeper(b->game(), dir.filePath(QStringLiteral("game-state")));
    runTicksEveryTenth(state, *b, time);
    keeper->writer().flush();
    state.counters["writes"] = double(keeper->writer().writes());
    platform::setTimeSource(nullptr);
}
// The CPU of the whole process: the writes are done by the writer's own thread.
BENCHMARK(BM_ClockTickWithStateFile)->MeasureProcessCPUTime();

// A long game's log: 2,000 entries of scores, clock runs and fouls, as a game brought back has it.
std::vector<board::LogEntry> longLog() {
    std::vector<board::LogEntry> log;
    qint16 home = 0;
    for (int i = 1; i <= 2000; ++i) {
        board::LogEntry e;
        e.number = i;
        e.when = {2026, 12, 16, 20, i / 60 % 60, i % 60, 0};
        e.event = i % 3 == 0   ? board::LogEvent::Score
                  : i % 3 == 1 ? board::LogEvent::ClockStart
                               : board::LogEvent::ClockStop;
        e.side = board::IndicatorSides::Home;
        e.value = e.event == board::LogEvent::Score ? 2 : 0;
        home = qint16(qMin(199, home + e.value));
        e.period = qint16(1 + i / 500);
        e.tenthsLeft = 6000 - i % 6000;
        e.home = home;
        log.push_back(e);
    }
    return log;
}

// The clock's ticks with the game kept and its log of 2,000 entries kept beside it: ticks make no
// log entries, so the cost is that of BM_ClockTickWithStateFile.
void BM_ClockTickWithStateFileAndLog(benchmark::State& state) {
    platform::ManualTimeSource time;
    platform::setTimeSource(&time);
    QTemporaryDir dir;
    auto b = shownBoard();
    auto* keeper = new recovery::GameKeeper(b->game(), dir.filePath(QStringLiteral("game-state")));
    b->game().log().restore(longLog());
    keeper->keepLog(true);
    runTicksEveryTenth(state, *b, time);
    keeper->writer().flush();
    keeper->logKeeper()->writer().flush();
    state.counters["writes"] = double(keeper->writer().writes());
    platform::setTimeSource(nullptr);
}
BENCHMARK(BM_ClockTickWithStateFileAndLog)->MeasureProcessCPUTime();

// One score change saved to the disk: the state file, and with Arg 1 the log's entry too (its log
// of 2,000 entries before), each written and flushed before the next change.
void BM_ScoreSaved(benchmark::State& state) {
    QTemporaryDir dir;
    auto b = shownBoard();
    auto* keeper = new recovery::GameKeeper(b->game(), dir.filePath(QStringLiteral("game-state")));
    if (state.range(0) == 1) {
        b->game().log().restore(longLog());
        keeper->keepLog(true);
        keeper->logKeeper()->writer().flush();
    }
    bool odd = false;
    for (auto _ : state) {
        odd = !odd;
        b->game().apply(board::command::Score{
            board::TeamSide::Visitor,
            {board::EntryOp::Equals,
             board::EntryNumber::read(odd ? QStringLiteral("7") : QStringLiteral("8"))}});
        keeper->writer().flush();
        if (keeper->logKeeper()) keeper->logKeeper()->writer().flush();
    }
}
BENCHMARK(BM_ScoreSaved)->Arg(0)->Arg(1)->MeasureProcessCPUTime()->UseRealTime();

// One save of the running clock, on its own: the game handed to the writer and written to the disk.
void BM_StateFileSave(benchmark::State& state) {
    QTemporaryDir dir;
    recovery::StateFileWriter writer(dir.filePath(QStringLiteral("game-state")));
    recovery::SavedGame saved;
    saved.game.ClockSetting = 600;
    saved.clockRunning = true;
    for (auto _ : state) {
        saved.game.ClockUsed = saved.game.ClockUsed + platform::Decimal(1);
        if (saved.game.ClockUsed > platform::Decimal(600)) saved.game.ClockUsed = platform::Decimal(0);
        writer.put(recovery::serialise(saved));
        writer.flush();
    }
}
BENCHMARK(BM_StateFileSave)->MeasureProcessCPUTime()->UseRealTime();

// The same ticks without the state file, for comparison.
void BM_ClockTickEveryTenth(benchmark::State& state) {
    platform::ManualTimeSource time;
    platform::setTimeSource(&time);
    auto b = shownBoard();
    runTicksEveryTenth(state, *b, time);
    platform::setTimeSource(nullptr);
}
BENCHMARK(BM_ClockTickEveryTenth);

void BM_ClockTickBelowOneMinute(benchmark::State& state) {
    platform::ManualTimeSource time;
    platform::setTimeSource(&time);
    auto b = shownBoard();
    const auto setAndStart = [&b] {
        for (char c : QByteArray("t.59\rs"))
            b->Form_KeyPress(c);
    };
    setAndStart();
    for (auto _ : state) {
        time.mono += 10;
        b->tmrClock1_Timer();
        QApplication::processEvents();
        // 59 s of ticks 10 ms apart end after 5,900 of them: the clock is set again, untimed, so
        // that every timed tick is one of a running clock.
        if (!b->game().clockRunning()) {
            state.PauseTiming();
            setAndStart();
            state.ResumeTiming();
        }
    }
    platform::setTimeSource(nullptr);
}
BENCHMARK(BM_ClockTickBelowOneMinute);

void BM_KeyCommandToRepaint(benchmark::State& state) {
    auto b = shownBoard();
    bool odd = false;
    for (auto _ : state) {
        // "h=7" / "h=8" and Enter: four key presses, the last one changes a cell.
        for (char c : QByteArray(odd ? "h=7\r" : "h=8\r"))
            press(b->txtKeys, c);
        odd = !odd;
        QApplication::processEvents();
    }
    state.counters["keys"] = benchmark::Counter(4.0 * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_KeyCommandToRepaint);

void BM_RescaleWholeBoard(benchmark::State& state) {
    OwnGameBoard b(sharedState()); // hidden: the rescale alone, without painting
    const auto snapshot = layout::modStretch::RecordSizes(b);
    bool big = false;
    for (auto _ : state) {
        big = !big;
        b.setOuterSize(big ? 28920 : 19320, big ? 16605 : 11205);
        layout::modStretch::StretchControls(b, snapshot);
    }
}
BENCHMARK(BM_RescaleWholeBoard);

void BM_RescaleAndPaintAt1080p(benchmark::State& state) {
    auto b = shownBoard();
    bool big = false;
    for (auto _ : state) {
        big = !big;
        b->resize(big ? 1920 : 1900, big ? 1080 : 1068);
        QApplication::processEvents();
        benchmark::DoNotOptimize(b->grab());
    }
}
BENCHMARK(BM_RescaleAndPaintAt1080p);

} // namespace
