// The game clock alone: its runs measured on the monotonic clock, the time used and left, setting,
// putting in place, and the end of the period at 0.

#include "game/GameClock.h"

#include <gtest/gtest.h>

using board::GameClock;
using platform::Decimal;

namespace {

constexpr qint64 T0 = 1'000'000;

platform::LocalTime at(int millisecond) {
    return {2026, 12, 16, 23, 59, 59, millisecond};
}

QString text(const board::ClockFace& face) {
    QString t;
    for (const qint16 c : face.time)
        t += c < 0 ? QChar(u'_') : QChar(u'0' + c);
    return t + (face.colon ? u':' : u'.');
}

struct RunRow {
    const char* name;
    int startMillis;
    qint64 passedMs;
    int tenths;
};

class RunMeasure : public testing::TestWithParam<RunRow> {};

TEST_P(RunMeasure, CountsTenthBoundariesCrossed) {
    GameClock clock;
    clock.start(at(GetParam().startMillis), T0);
    EXPECT_EQ(clock.measureRun(T0 + GetParam().passedMs), Decimal::fromTenths(GetParam().tenths))
        << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(Table, RunMeasure,
                         testing::Values(RunRow{"nothing passed", 0, 0, 0}, RunRow{"first 40 ms", 0, 40, 0},
                                         RunRow{"one boundary", 50, 60, 1}, RunRow{"just short", 50, 49, 0},
                                         RunRow{"5.3 s", 0, 5300, 53}, RunRow{"4.7 s", 380, 4700, 47},
                                         RunRow{"across the second", 950, 100, 1},
                                         RunRow{"across midnight, a minute", 999, 60'000, 600},
                                         RunRow{"clock going backwards", 0, -5000, 0}));

TEST(GameClock, RemainingIsSettingLessUsedAndRun) {
    GameClock clock;
    clock.start(at(0), T0);
    clock.tick(T0 + 5300);
    clock.stop();
    EXPECT_EQ(clock.usedBefore(), Decimal::fromTenths(53));
    clock.start(at(0), T0 + 10'000);
    clock.tick(T0 + 14'700);
    EXPECT_EQ(clock.runElapsed(), Decimal::fromTenths(47));
    EXPECT_EQ(clock.remaining(), Decimal(590));
}

TEST(GameClock, UsedCountsARunningClocksRunSoFar) {
    GameClock clock;
    clock.start(at(0), T0);
    clock.tick(T0 + 10'000);
    clock.stop();
    clock.start(at(0), T0 + 20'000);
    clock.tick(T0 + 25'300);
    EXPECT_EQ(Decimal(clock.setting()) - clock.used(), Decimal::fromTenths(5847));
    // A stopped clock has banked its run: the same time left, and a tick of a standing clock's
    // timer adds none.
    clock.stop();
    EXPECT_EQ(Decimal(clock.setting()) - clock.used(), Decimal::fromTenths(5847));
    clock.tick(T0 + 27'000);
    EXPECT_EQ(clock.used(), Decimal::fromTenths(153));
}

TEST(GameClock, ShowsTheTimeWhenSetTickedOrPutAndKeepsItWhenStopped) {
    GameClock clock;
    EXPECT_EQ(text(clock.face()), QStringLiteral("1000:"));
    clock.set(75);
    EXPECT_EQ(text(clock.face()), QStringLiteral("_115:"));
    clock.start(at(0), T0);
    clock.tick(T0 + 16'000);
    EXPECT_EQ(text(clock.face()), QStringLiteral("590_."));
    clock.stop();
    EXPECT_EQ(text(clock.face()), QStringLiteral("590_."));
    EXPECT_FALSE(clock.running());
    clock.put(600, Decimal(30));
    EXPECT_EQ(text(clock.face()), QStringLiteral("_930:"));
    EXPECT_EQ(clock.used(), Decimal(30));
}

TEST(GameClock, PutLeavesARunningClockAlone) {
    GameClock clock;
    clock.start(at(0), T0);
    clock.tick(T0 + 1000);
    clock.put(720, Decimal(0));
    EXPECT_EQ(clock.setting(), 600);
    EXPECT_TRUE(clock.running());
}

TEST(GameClock, EndsThePeriodAtZeroWithItsWholeSettingUsed) {
    GameClock clock;
    clock.set(2);
    clock.start(at(0), T0);
    EXPECT_FALSE(clock.tick(T0 + 1900));
    EXPECT_TRUE(clock.running());
    // A late last tick may measure past the end: the clock stops at 0 all the same.
    EXPECT_EQ(clock.runTo(T0 + 2600), Decimal(2));
    EXPECT_TRUE(clock.tick(T0 + 2600));
    EXPECT_FALSE(clock.running());
    EXPECT_EQ(clock.remaining(), Decimal(0));
    EXPECT_EQ(clock.usedBefore(), Decimal(2));
    EXPECT_EQ(text(clock.face()), QStringLiteral("_00_."));
}

} // namespace

// The board's ticks pass the model's change path by while the face stays: the answer must be false
// exactly when a tick would show something new or end the period.
TEST(GameClock, ShowsSameAtAgreesWithWhatATickShows) {
    GameClock clock;
    EXPECT_FALSE(clock.showsSameAt(T0)) << "a standing clock is never ticked";
    clock.set(2);
    clock.start(at(0), T0);
    for (qint64 ms = 0; ms <= 2100; ms += 10) {
        GameClock ticked = clock;
        const bool same = clock.showsSameAt(T0 + ms);
        const board::ClockFace before = ticked.face();
        const bool over = ticked.tick(T0 + ms);
        EXPECT_EQ(same, !over && ticked.face() == before) << ms << " ms";
        if (ms % 100 == 0) clock.tick(T0 + ms); // the face moves on as the board's ticks move it
    }
}

namespace {

struct QuietTickRow {
    const char* name;
    qint16 setting;
    int usedTenths; ///< put in place before the start
    int startMillis;
    qint64 spanMs; ///< ticked every 10 ms over this span
};

class TickShowingSame : public ::testing::TestWithParam<QuietTickRow> {};

// The board's quiet tick takes a run exactly when a full tick would leave the face and go on, and
// then leaves the clock as that tick would; otherwise it leaves the clock untouched.
TEST_P(TickShowingSame, DoesWhatATickDoesWhenTheFaceStays) {
    const QuietTickRow& row = GetParam();
    GameClock clock;
    clock.put(row.setting, Decimal::fromTenths(row.usedTenths));
    clock.start(at(row.startMillis), T0);
    for (qint64 ms = 0; ms <= row.spanMs && clock.running(); ms += 10) {
        GameClock quiet = clock;
        GameClock ticked = clock;
        const bool same = clock.showsSameAt(T0 + ms);
        const bool over = ticked.tick(T0 + ms);
        ASSERT_EQ(quiet.tickShowingSame(T0 + ms), same) << ms << " ms";
        ASSERT_EQ(same, !over && ticked.face() == clock.face()) << ms << " ms";
        const GameClock& expected = same ? ticked : clock;
        EXPECT_EQ(quiet.runElapsed(), expected.runElapsed()) << ms << " ms";
        EXPECT_EQ(quiet.used(), expected.used()) << ms << " ms";
        EXPECT_EQ(quiet.face(), expected.face()) << ms << " ms";
        EXPECT_TRUE(quiet.running()) << ms << " ms";
        // The board ticks the clock on every 40 ms, quietly where it can.
        if (ms % 40 == 0 && !clock.tickShowingSame(T0 + ms)) clock.tick(T0 + ms);
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, TickShowingSame,
                         ::testing::Values(QuietTickRow{"MinutesAndSecondsFromAWholeMinute", 600, 0, 0, 3000},
                                           QuietTickRow{"MinutesAndSecondsStartedMidSecond", 600, 3, 370,
                                                        3000},
                                           QuietTickRow{"AcrossTheTurnToTenths", 61, 0, 950, 2500},
                                           QuietTickRow{"TenthsToTheEnd", 2, 0, 0, 2300},
                                           QuietTickRow{"StartedWithNothingLeft", 2, 20, 0, 200}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TickShowingSame, LeavesAStandingClockToATick) {
    GameClock clock;
    clock.set(2);
    EXPECT_FALSE(clock.tickShowingSame(T0));
    EXPECT_FALSE(clock.running());
    EXPECT_EQ(clock.used(), Decimal(0));
}

} // namespace
