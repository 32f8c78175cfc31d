// The state file's text read back, and every kind of file that is not one: empty, torn, edited,
// foreign, out of range.

#include "recovery/SavedGame.h"

#include <QCryptographicHash>

#include <gtest/gtest.h>

using board::IndicatorSides;
using platform::Decimal;
using recovery::SavedGame;

namespace {

SavedGame midGame() {
    SavedGame s;
    s.game.HomeScore = 105;
    s.game.VisitorScore = 7;
    s.game.PeriodNumber = 3;
    s.game.Bonus = IndicatorSides::Both;
    s.game.Poss = IndicatorSides::Visitor;
    s.game.ClockSetting = 720;
    s.game.ClockUsed = Decimal::fromTenths(1253); // 594.7 left
    s.clockRunning = true;
    return s;
}

// A body as the file's lines before the checksum, with a checksum that fits it: what a careful
// hand (or another program) could write.
QByteArray signedFile(const QByteArray& body) {
    return body + "check " + QCryptographicHash::hash(body, QCryptographicHash::Sha256).toHex() + '\n';
}

QByteArray bodyWith(const QByteArray& from, const QByteArray& to, const SavedGame& game = midGame()) {
    QByteArray text = recovery::serialise(game);
    text.truncate(text.lastIndexOf("check "));
    return text.replace(from, to);
}

} // namespace

TEST(SavedGame, ReadsBackWhatItWrote) {
    const SavedGame s = midGame();
    const QByteArray text = recovery::serialise(s);
    EXPECT_TRUE(text.contains("\nleft 594.7\n")) << text.constData();
    const auto parsed = recovery::parse(text);
    ASSERT_TRUE(parsed.saved) << parsed.error.toStdString();
    EXPECT_EQ(*parsed.saved, s);

    SavedGame fresh;
    fresh.finished = true;
    EXPECT_EQ(*recovery::parse(recovery::serialise(fresh)).saved, fresh);
    // The clock run out: nothing left.
    SavedGame out = midGame();
    out.game.ClockUsed = Decimal(720);
    EXPECT_EQ(recovery::parse(recovery::serialise(out)).saved->game.timeLeft(), Decimal(0));
}

TEST(SavedGame, EveryCutOfTheFileIsRefused) {
    const QByteArray text = recovery::serialise(midGame());
    for (qsizetype n = 0; n < text.size(); ++n) {
        const auto parsed = recovery::parse(text.left(n));
        EXPECT_FALSE(parsed.saved) << "cut at " << n;
        EXPECT_FALSE(parsed.error.isEmpty());
    }
}

struct BadFile {
    const char* name;
    QByteArray text;
};

class RefusedFiles : public testing::TestWithParam<BadFile> {};

std::string rowName(const testing::TestParamInfo<BadFile>& info) {
    std::string name = info.param.name;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

TEST_P(RefusedFiles, GiveAReasonAndNoGame) {
    const auto parsed = recovery::parse(GetParam().text);
    EXPECT_FALSE(parsed.saved);
    EXPECT_FALSE(parsed.error.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Table, RefusedFiles,
    testing::Values(
        BadFile{"empty", QByteArray()}, BadFile{"blank line", QByteArray("\n")},
        BadFile{"settings file", QByteArray("[KeySettings]\nHomeKey=104\nVisitorKey=118\n")},
        BadFile{"binary", QByteArray("\x00\xff\x13\x37tallyrun game state 1\n", 26)},
        BadFile{"zeros", QByteArray(512, '\0')},
        BadFile{"header only", QByteArray("tallyrun game state 1\n")},
        BadFile{"later version", signedFile(bodyWith("state 1", "state 2"))},
        BadFile{"edited score", bodyWith("home 105", "home 106") + "check 0\n"},
        BadFile{"edited, checksum kept", recovery::serialise(midGame()).replace("visitor 7", "visitor 9")},
        BadFile{"score over 199", signedFile(bodyWith("home 105", "home 250"))},
        BadFile{"negative score", signedFile(bodyWith("home 105", "home -1"))},
        BadFile{"leading zero", signedFile(bodyWith("home 105", "home 0105"))},
        BadFile{"period 10", signedFile(bodyWith("period 3", "period 10"))},
        BadFile{"possession both", signedFile(bodyWith("poss visitor", "poss both"))},
        BadFile{"unknown side", signedFile(bodyWith("bonus both", "bonus left"))},
        BadFile{"setting 0", signedFile(bodyWith("setting 720", "setting 0"))},
        BadFile{"setting 6000", signedFile(bodyWith("setting 720", "setting 6000"))},
        BadFile{"more left than set", signedFile(bodyWith("left 594.7", "left 720.1"))},
        BadFile{"negative time left", signedFile(bodyWith("left 594.7", "left -1"))},
        BadFile{"time not a number", signedFile(bodyWith("left 594.7", "left 9:55"))},
        BadFile{"flag not 0 or 1", signedFile(bodyWith("running 1", "running yes"))},
        BadFile{"fields swapped", signedFile(bodyWith("home 105\nvisitor 7", "visitor 7\nhome 105"))},
        BadFile{"field missing", signedFile(bodyWith("period 3\n", ""))},
        BadFile{"field added", signedFile(bodyWith("running 1\n", "running 1\nfouls 3\n"))},
        BadFile{"windows line ends", recovery::serialise(midGame()).replace("\n", "\r\n")},
        BadFile{"too long", recovery::serialise(midGame()) + QByteArray(5000, ' ')}),
    rowName);

namespace {

SavedGame withShotClock() {
    SavedGame s = midGame();
    s.game.ShotClock = {24, Decimal::fromTenths(153), true}; // 8.7 left, dark
    return s;
}

QByteArray shotBodyWith(const QByteArray& from, const QByteArray& to) {
    return bodyWith(from, to, withShotClock());
}

} // namespace

TEST(SavedGame, TheShotClockOnceItHasBeenOn) {
    // Never on: the file is what it always was.
    EXPECT_FALSE(recovery::serialise(midGame()).contains("shot"));
    const SavedGame s = withShotClock();
    const QByteArray text = recovery::serialise(s);
    EXPECT_TRUE(text.contains("\nshot 24\nshotleft 8.7\nshotdark 1\n")) << text.constData();
    const auto parsed = recovery::parse(text);
    ASSERT_TRUE(parsed.saved) << parsed.error.toStdString();
    EXPECT_EQ(*parsed.saved, s);
}

// Stopped on its own: one more line after the rest of the shot clock; without it (every file
// written before there was one) it runs with the game clock, as such files always did.
TEST(SavedGame, TheShotClocksOwnStop) {
    SavedGame s = withShotClock();
    s.game.ShotClock.Runs = false;
    const QByteArray text = recovery::serialise(s);
    EXPECT_TRUE(text.contains("\nshotdark 1\nshotruns 0\ncheck ")) << text.constData();
    const auto parsed = recovery::parse(text);
    ASSERT_TRUE(parsed.saved) << parsed.error.toStdString();
    EXPECT_EQ(*parsed.saved, s);

    const auto before = recovery::parse(recovery::serialise(withShotClock()));
    ASSERT_TRUE(before.saved) << before.error.toStdString();
    EXPECT_TRUE(before.saved->game.ShotClock.Runs);
    EXPECT_EQ(*before.saved, withShotClock());
}

INSTANTIATE_TEST_SUITE_P(
    ShotClockOwnStop, RefusedFiles,
    testing::Values(BadFile{"shot runs 1: never written",
                            signedFile(shotBodyWith("shotdark 1\n", "shotdark 1\nshotruns 1\n"))},
                    BadFile{"shot runs not a flag",
                            signedFile(shotBodyWith("shotdark 1\n", "shotdark 1\nshotruns no\n"))},
                    BadFile{"shot runs before dark",
                            signedFile(shotBodyWith("shotdark 1\n", "shotruns 0\nshotdark 1\n"))},
                    BadFile{"shot runs without the shot clock",
                            signedFile(bodyWith("running 1\n", "running 1\nshotruns 0\n"))}),
    rowName);

INSTANTIATE_TEST_SUITE_P(
    ShotClock, RefusedFiles,
    testing::Values(BadFile{"shot period 0", signedFile(shotBodyWith("shot 24", "shot 0"))},
                    BadFile{"shot period 100", signedFile(shotBodyWith("shot 24", "shot 100"))},
                    BadFile{"shot more left than its period",
                            signedFile(shotBodyWith("shotleft 8.7", "shotleft 24.1"))},
                    BadFile{"shot negative left", signedFile(shotBodyWith("shotleft 8.7", "shotleft -0.1"))},
                    BadFile{"shot left no number", signedFile(shotBodyWith("shotleft 8.7", "shotleft soon"))},
                    BadFile{"shot dark not 0 or 1", signedFile(shotBodyWith("shotdark 1", "shotdark 2"))},
                    BadFile{"shot field missing", signedFile(shotBodyWith("shotdark 1\n", ""))},
                    BadFile{"shot fields swapped",
                            signedFile(shotBodyWith("shot 24\nshotleft 8.7", "shotleft 8.7\nshot 24"))}),
    rowName);
