// The board's plain logic: number display, entry reading, DoCalc, clock setting and undo.

#include "game/Entry.h"
#include "game/GameHistory.h"
#include "game/NumberDisplay.h"

#include <gtest/gtest.h>

using board::DarkCell;
using platform::Decimal;

namespace {

Decimal dec(const char* text) {
    return *Decimal::parse(QString::fromLatin1(text));
}

// ---------------------------------------------------------------------------------------------

struct ScoreRow {
    int n;
    std::array<qint16, 3> cells;
};

class ScoreCaptions : public testing::TestWithParam<ScoreRow> {};

TEST_P(ScoreCaptions, DigitsRightAlignedWithoutLeadingZeros) {
    EXPECT_EQ(board::scoreCaptions(GetParam().n), GetParam().cells);
}

INSTANTIATE_TEST_SUITE_P(Table, ScoreCaptions,
                         testing::Values(ScoreRow{0, {DarkCell, DarkCell, 0}},
                                         ScoreRow{7, {DarkCell, DarkCell, 7}}, ScoreRow{57, {DarkCell, 5, 7}},
                                         ScoreRow{100, {1, 0, 0}}, ScoreRow{105, {1, 0, 5}},
                                         ScoreRow{199, {1, 9, 9}}));

// ---------------------------------------------------------------------------------------------

struct ClockRow {
    const char* seconds;
    std::array<qint16, 4> time;
    bool colon;
};

class ClockFaceTable : public testing::TestWithParam<ClockRow> {};

TEST_P(ClockFaceTable, ShowsMinutesOrTenths) {
    const board::ClockFace face = board::clockFace(dec(GetParam().seconds));
    EXPECT_EQ(face.time, GetParam().time) << GetParam().seconds;
    EXPECT_EQ(face.colon, GetParam().colon) << GetParam().seconds;
}

INSTANTIATE_TEST_SUITE_P(
    Table, ClockFaceTable,
    testing::Values(ClockRow{"600", {1, 0, 0, 0}, true}, ClockRow{"599.9", {1, 0, 0, 0}, true},
                    ClockRow{"599.5", {1, 0, 0, 0}, true}, ClockRow{"599.4", {DarkCell, 9, 5, 9}, true},
                    ClockRow{"598.5", {DarkCell, 9, 5, 8}, true},
                    ClockRow{"597.5", {DarkCell, 9, 5, 8}, true}, ClockRow{"5999", {9, 9, 5, 9}, true},
                    ClockRow{"65", {DarkCell, 1, 0, 5}, true}, ClockRow{"60.5", {DarkCell, 1, 0, 0}, true},
                    ClockRow{"61.5", {DarkCell, 1, 0, 2}, true}, ClockRow{"60", {DarkCell, 1, 0, 0}, true},
                    ClockRow{"59.9", {5, 9, 9, DarkCell}, false}, ClockRow{"10", {1, 0, 0, DarkCell}, false},
                    ClockRow{"9.4", {DarkCell, 9, 4, DarkCell}, false},
                    ClockRow{"0.3", {DarkCell, 0, 3, DarkCell}, false},
                    ClockRow{"0", {DarkCell, 0, 0, DarkCell}, false}));

TEST(ClockFace, CountingDownInTenthsTurnsToTheNextSecondAtTheRoundingPoint) {
    // From 10:00 the display first shows 9:59 at 599.4 (599.5 still rounds to the even 600).
    for (int tenths = 6000; tenths >= 5995; --tenths)
        EXPECT_EQ(board::clockFace(Decimal::fromTenths(tenths)).time[0], 1) << tenths;
    EXPECT_EQ(board::clockFace(Decimal::fromTenths(5994)).time[0], DarkCell);
}

// ---------------------------------------------------------------------------------------------

struct ReadRow {
    const char* text;
    const char* whole;
    const char* fraction;
};

class EntryReading : public testing::TestWithParam<ReadRow> {};

TEST_P(EntryReading, ReadsUpToTheSecondPeriod) {
    const board::EntryNumber x = board::EntryNumber::read(QString::fromLatin1(GetParam().text));
    EXPECT_EQ(x.whole, QString::fromLatin1(GetParam().whole));
    EXPECT_EQ(x.fraction, QString::fromLatin1(GetParam().fraction));
}

INSTANTIATE_TEST_SUITE_P(Table, EntryReading,
                         testing::Values(ReadRow{"12", "12", ""}, ReadRow{"2.5", "2", "5"},
                                         ReadRow{"1.2.3", "1", "2"}, ReadRow{".", "", ""},
                                         ReadRow{"..", "", ""}, ReadRow{"007.50", "7", "5"},
                                         ReadRow{"", "", ""}, ReadRow{"0.05", "", "05"}));

// ---------------------------------------------------------------------------------------------

struct CalcRow {
    const char* name;
    qint32 value;
    const char* op;
    QString text;
    qint16 lo, hi;
    qint16 expected;
};

class DoCalcTable : public testing::TestWithParam<CalcRow> {};

// The operator key of a table row as the entry records it.
board::EntryOp opOf(const char* key) {
    const QLatin1StringView k(key);
    if (k == "+") return board::EntryOp::Plus;
    if (k == "-") return board::EntryOp::Minus;
    if (k == "=") return board::EntryOp::Equals;
    return board::EntryOp::None;
}

TEST_P(DoCalcTable, RoundsHalfToEvenAndIsLimitedToItsTarget) {
    const CalcRow& r = GetParam();
    const qint64 v = board::DoCalc(r.value, opOf(r.op), board::EntryNumber::read(r.text));
    EXPECT_EQ(board::limitTo(v, r.lo, r.hi), r.expected) << r.name;
}

const QString millionNines = QString(1'000'000, u'9');
const QString longFraction = QStringLiteral("2.5") + QString(100'000, u'0') + QStringLiteral("1");

INSTANTIATE_TEST_SUITE_P(Table, DoCalcTable,
                         testing::Values(CalcRow{"add", 10, "+", "3", 0, 199, 13},
                                         CalcRow{"set half to even down", 0, "=", "2.5", 0, 199, 2},
                                         CalcRow{"set half to even up", 0, "=", "3.5", 0, 199, 4},
                                         CalcRow{"add half on 10", 10, "+", "2.5", 0, 199, 12},
                                         CalcRow{"add half on 11", 11, "+", "2.5", 0, 199, 14},
                                         CalcRow{"subtract half", 10, "-", "2.5", 0, 199, 8},
                                         CalcRow{"subtract half odd", 11, "-", "2.5", 0, 199, 8},
                                         CalcRow{"subtract below half", 10, "-", "0.4", 0, 199, 10},
                                         CalcRow{"subtract above half", 10, "-", "0.6", 0, 199, 9},
                                         CalcRow{"subtract below zero", 12, "-", "40", 0, 199, 0},
                                         CalcRow{"set above range", 0, "=", "250", 0, 199, 199},
                                         CalcRow{"fourteen nines", 0, "=", "99999999999999", 0, 199, 199},
                                         CalcRow{"a million nines", 5, "+", millionNines, 0, 199, 199},
                                         CalcRow{"minus a million nines", 5, "-", millionNines, 0, 199, 0},
                                         CalcRow{"a hair above half", 0, "=", longFraction, 0, 199, 3},
                                         CalcRow{"period limited", 2, "=", "12", 0, 9, 9},
                                         CalcRow{"period minus", 2, "-", "5", 0, 9, 0},
                                         CalcRow{"no operator", 7, "", "5", 0, 199, 7},
                                         CalcRow{"lone period", 7, "=", ".", 0, 199, 0}));

// ---------------------------------------------------------------------------------------------

struct SetRow {
    const char* text;
    int expected; // -1: refused
};

class ClockSetting : public testing::TestWithParam<SetRow> {};

TEST_P(ClockSetting, MinutesAndSecondsCutToTwoDecimals) {
    const auto s = board::clockSettingFrom(board::EntryNumber::read(QString::fromLatin1(GetParam().text)));
    if (GetParam().expected < 0)
        EXPECT_FALSE(s.has_value()) << GetParam().text;
    else
        EXPECT_EQ(s.value_or(-1), GetParam().expected) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(Table, ClockSetting,
                         testing::Values(SetRow{"12", 720}, SetRow{"20.30", 1230}, SetRow{".05", 5},
                                         SetRow{"12.5", 770}, SetRow{".35", 35}, SetRow{"1.75", 135},
                                         SetRow{"0.29", 29}, SetRow{"12.555", 775}, SetRow{"99.59", 5999},
                                         SetRow{"0.01", 1}, SetRow{"1.2.3", 80}, SetRow{"99.6", -1},
                                         SetRow{"99.591", -1}, SetRow{"100", -1}, SetRow{"0", -1},
                                         SetRow{".", -1}, SetRow{"0.009", -1},
                                         // 15 significant digits, then cut: 1.99999999999999999 is 2.
                                         SetRow{"1.99999999999999999", 120}, SetRow{"1.999999", 159},
                                         // All nines: the carry adds a digit in front of the point.
                                         SetRow{"9.999999999999999", 600}, SetRow{"09.9999999999999999", 600},
                                         SetRow{".999999999999999999", 60},
                                         SetRow{".0999999999999999999", 10}, SetRow{"9.99999999999999", 639},
                                         SetRow{".999999999999999", 99},
                                         SetRow{"99.5899999999999999", 5999}));

} // namespace

// ---------------------------------------------------------------------------------------------
// Undo and redo

namespace {

board::GameSnapshot game(int home, int visitor = 0, int period = 0) {
    board::GameSnapshot s;
    s.HomeScore = qint16(home);
    s.VisitorScore = qint16(visitor);
    s.PeriodNumber = qint16(period);
    return s;
}

// Records the change to `next` from `now` and makes it the present game, as the board does.
void change(board::GameHistory& history, board::GameSnapshot& now, const board::GameSnapshot& next) {
    history.record(now, next);
    now = next;
}

} // namespace

TEST(GameHistory, UndoAndRedoWalkTheChangesBothWays) {
    board::GameHistory history;
    board::GameSnapshot now = game(0);
    change(history, now, game(2));
    change(history, now, game(2, 3));
    change(history, now, game(2, 3, 1));
    auto bonus = now;
    bonus.Bonus = board::IndicatorSides::Both;
    change(history, now, bonus);
    // An unchanged game is no step.
    history.record(now, now);
    EXPECT_EQ(history.undoCount(), 4u);

    now = *history.undo(now, false);
    EXPECT_EQ(now, game(2, 3, 1));
    now = *history.undo(now, false);
    now = *history.undo(now, false);
    EXPECT_EQ(now, game(2));
    now = *history.redo(now, false);
    EXPECT_EQ(now, game(2, 3));
    now = *history.undo(now, false);
    now = *history.undo(now, false);
    EXPECT_EQ(now, game(0));
    EXPECT_FALSE(history.undo(now, false));
    EXPECT_EQ(history.redoCount(), 4u);
    // A new change drops what could have been redone.
    change(history, now, game(0, 0, 4));
    EXPECT_FALSE(history.redo(now, false));
    EXPECT_EQ(history.undoCount(), 1u);
}

TEST(GameHistory, KeepsTheLastStepsUpToItsCapacity) {
    board::GameHistory history;
    board::GameSnapshot now = game(0);
    const int changes = int(board::GameHistory::Capacity) + 50;
    for (int i = 1; i <= changes; ++i)
        change(history, now, game(i % 200, i / 200));
    EXPECT_EQ(history.undoCount(), board::GameHistory::Capacity);
    int undone = 0;
    while (const auto back = history.undo(now, false)) {
        now = *back;
        ++undone;
    }
    EXPECT_EQ(undone, int(board::GameHistory::Capacity));
    EXPECT_GE(undone, 100);
    EXPECT_EQ(now, game(50));
    // And all the way forward again.
    while (const auto forward = history.redo(now, false))
        now = *forward;
    EXPECT_EQ(now, game(changes % 200, changes / 200));
}

TEST(GameHistory, PutsBackOnlyWhatTheStepChanged) {
    board::GameHistory history;
    board::GameSnapshot now = game(0);
    change(history, now, game(5));
    // The clock runs between the change and its undo: its time stays as it is now.
    now.ClockUsed = Decimal::fromTenths(123);
    now.VisitorScore = 7; // a change that was undone already, say
    const auto back = history.undo(now, false);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->HomeScore, 0);
    EXPECT_EQ(back->VisitorScore, 7);
    EXPECT_EQ(back->ClockUsed, Decimal::fromTenths(123));
}

TEST(GameHistory, AClockStepWaitsWhileTheClockRuns) {
    board::GameHistory history;
    board::GameSnapshot now = game(0);
    auto set = now;
    set.ClockSetting = 720; // set to 12:00
    change(history, now, set);
    auto scored = now;
    scored.HomeScore = 1;
    change(history, now, scored);
    // A score step is undone while the clock runs, and the clock's part of the game is left alone.
    now.ClockUsed = Decimal(4);
    auto back = history.undo(now, true);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->HomeScore, 0);
    EXPECT_EQ(back->ClockSetting, 720);
    EXPECT_EQ(back->ClockUsed, Decimal(4));
    now = *back;
    // The set is not undone while the clock runs, and stays to be undone later.
    EXPECT_FALSE(history.undo(now, true));
    EXPECT_EQ(history.undoCount(), 1u);
    back = history.undo(now, false);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->ClockSetting, 600);
    EXPECT_EQ(back->ClockUsed, Decimal(0));
    EXPECT_EQ(back->timeLeft(), Decimal(600));
    now = *back;
    EXPECT_FALSE(history.redo(now, true));
    EXPECT_EQ(history.redo(now, false)->ClockSetting, 720);
}

// ---------------------------------------------------------------------------------------------
// The game's pieces: the one list of its fields

namespace {

// A game in which every field differs from a fresh game's.
board::GameState everyFieldSet() {
    board::GameState g;
    g.HomeScore = 12;
    g.VisitorScore = 9;
    g.PeriodNumber = 2;
    g.Bonus = board::IndicatorSides::Both;
    g.DoubleBonus = board::IndicatorSides::Home;
    g.Poss = board::IndicatorSides::Visitor;
    g.ClockSetting = 720;
    g.ClockUsed = Decimal(30);
    g.Fouls = {3, 4, 1, 2};
    g.ShotClock = {24, Decimal(5), true, false};
    return g;
}

} // namespace

TEST(GamePieces, UndoCarriesEveryField) {
    const board::GameState fresh;
    const board::GameState set = everyFieldSet();
    EXPECT_EQ(board::carried(fresh, fresh, set), set);
    EXPECT_EQ(board::carried(set, set, fresh), fresh);
}

TEST(GamePieces, EveryFieldShowsInItsPart) {
    using P = board::GameParts;
    const board::GameState fresh;
    const board::GameState set = everyFieldSet();
    const P::Parts all = P::HomeScore | P::VisitorScore | P::Period | P::Bonus | P::Possession |
                         P::ClockTime | P::TeamFoulCounts | P::Timeouts | P::ShotClockShown |
                         P::ShotClockRuns;
    EXPECT_EQ(board::partsBetween(fresh, set, true), all);
    EXPECT_EQ(board::partsBetween(set, set, true), P::Parts());
}

TEST(GamePieces, ARunningClocksTimeShowsOnlyThroughItsFace) {
    using P = board::GameParts;
    board::GameState a;
    board::GameState b = a;
    b.ClockUsed = Decimal(1);
    b.ShotClock.Used = Decimal(1);
    EXPECT_EQ(board::partsBetween(a, b, false), P::Parts());
    EXPECT_EQ(board::partsBetween(a, b, true), P::ClockTime | P::ShotClockShown);
    EXPECT_TRUE(board::timeDiffers(a, b));
    b.ClockUsed = a.ClockUsed;
    b.ShotClock.Used = a.ShotClock.Used;
    b.ClockSetting = 30;
    EXPECT_EQ(board::partsBetween(a, b, false), P::Parts(P::ClockTime));
    b = a;
    b.ShotClock.Dark = true;
    b.HomeScore = 2;
    EXPECT_FALSE(board::timeDiffers(a, b));
}

TEST(GamePieces, UndoTakesTheClocksSettingAndTimeTogether) {
    board::GameState from;
    board::GameState to = from;
    to.ClockUsed = Decimal(5);
    board::GameState now;
    now.ClockSetting = 300;
    const board::GameState back = board::carried(now, from, to);
    EXPECT_EQ(back.ClockSetting, 600);
    EXPECT_EQ(back.ClockUsed, Decimal(5));
}
