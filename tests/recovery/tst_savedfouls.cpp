// Team fouls and timeouts in the state file: kept and read back, left out of a game without any, and
// a file with them out of range or half there is no game.

#include "recovery/SavedGame.h"

#include <QCryptographicHash>

#include <gtest/gtest.h>

using recovery::SavedGame;

namespace {

SavedGame withFouls(board::TeamFouls fouls) {
    SavedGame s;
    s.game.HomeScore = 40;
    s.game.PeriodNumber = 2;
    s.game.Bonus = board::IndicatorSides::Visitor;
    s.game.Fouls = fouls;
    return s;
}

QByteArray signedFile(const QByteArray& body) {
    return body + "check " + QCryptographicHash::hash(body, QCryptographicHash::Sha256).toHex() + '\n';
}

// The file of a game with fouls, its lines before the checksum changed by hand.
QByteArray edited(const QByteArray& from, const QByteArray& to) {
    QByteArray text = recovery::serialise(withFouls({5, 12, 2, -1}));
    QByteArray body = text.left(text.lastIndexOf("check "));
    return signedFile(body.replace(from, to));
}

} // namespace

TEST(SavedFouls, keptAndReadBack) {
    for (const board::TeamFouls fouls : {board::TeamFouls{5, 0, 0, 0}, board::TeamFouls{0, 99, 9, 9},
                                         board::TeamFouls{0, 0, 0, 1}, board::TeamFouls{3, 4, -8, 2}}) {
        const SavedGame s = withFouls(fouls);
        const auto parsed = recovery::parse(recovery::serialise(s));
        ASSERT_TRUE(parsed.saved) << parsed.error.toStdString();
        EXPECT_EQ(*parsed.saved, s);
    }
}

TEST(SavedFouls, aGameWithoutAnyHasNoLinesForThem) {
    const QByteArray text = recovery::serialise(withFouls({}));
    EXPECT_FALSE(text.contains("fouls"));
    EXPECT_FALSE(text.contains("timeouts"));
    EXPECT_TRUE(text.contains("\nrunning 0\ncheck "));
}

TEST(SavedFouls, linesWrittenInOrder) {
    const QByteArray text = recovery::serialise(withFouls({5, 12, 2, -1}));
    EXPECT_TRUE(text.contains("\nrunning 0\nfouls 5 12\ntimeouts 2 -1\ncheck ")) << text.toStdString();
}

TEST(SavedFouls, outOfRangeOrHalfThereIsNoGame) {
    const std::pair<const char*, QByteArray> bad[] = {
        {"fouls over 99", edited("fouls 5 12", "fouls 5 100")},
        {"negative fouls", edited("fouls 5 12", "fouls -1 12")},
        {"timeouts over 9", edited("timeouts 2 -1", "timeouts 10 -1")},
        {"timeouts below -9", edited("timeouts 2 -1", "timeouts 2 -10")},
        {"one count", edited("fouls 5 12", "fouls 5")},
        {"three counts", edited("timeouts 2 -1", "timeouts 2 -1 0")},
        {"a word", edited("fouls 5 12", "fouls five 12")},
        {"fouls alone", edited("\ntimeouts 2 -1", "")},
        {"swapped", edited("fouls 5 12\ntimeouts 2 -1", "timeouts 2 -1\nfouls 5 12")},
        {"a third line", edited("timeouts 2 -1", "timeouts 2 -1\nshots 3 3")},
    };
    for (const auto& [name, text] : bad)
        EXPECT_FALSE(recovery::parse(text).saved) << name;
}

// A game with team fouls and a shot clock keeps both, fouls first; the two parts in the other order,
// or the shot clock cut short after the fouls, are no game.
TEST(SavedFouls, withTheShotClockToo) {
    SavedGame s = withFouls({4, 1, 1, 0});
    s.game.ShotClock = {24, platform::Decimal::fromTenths(35), false};
    const QByteArray text = recovery::serialise(s);
    EXPECT_TRUE(text.contains("\nfouls 4 1\ntimeouts 1 0\nshot 24\nshotleft 20.5\nshotdark 0\ncheck "))
        << text.toStdString();
    const auto parsed = recovery::parse(text);
    ASSERT_TRUE(parsed.saved) << parsed.error.toStdString();
    EXPECT_EQ(*parsed.saved, s);

    QByteArray body = text.left(text.lastIndexOf("check "));
    const QByteArray shotLines = "shot 24\nshotleft 20.5\nshotdark 0\n";
    const QByteArray foulLines = "fouls 4 1\ntimeouts 1 0\n";
    QByteArray swapped = body;
    swapped.replace(foulLines + shotLines, shotLines + foulLines);
    EXPECT_FALSE(recovery::parse(signedFile(swapped)).saved);
    QByteArray cut = body;
    cut.replace("shotdark 0\n", "");
    EXPECT_FALSE(recovery::parse(signedFile(cut)).saved);
}

namespace {

// A game under a rule set: the sheet of every period's counts and the double bonus.
SavedGame ruled() {
    board::TeamFouls fouls{10, 3, 5, 4};
    fouls.PeriodFouls.Home = {0, 7, 10};
    fouls.PeriodFouls.Visitor = {0, 2, 3};
    fouls.LateFouls.Visitor[2] = 1;
    fouls.PeriodTimeouts.Home = {0, 2, 1, 0, 0, 0, 0, 0, 0, 1};
    fouls.PeriodTimeouts.Visitor[1] = -1;
    fouls.LateTimeouts.Home[9] = 1;
    SavedGame s = withFouls(fouls);
    s.game.DoubleBonus = board::IndicatorSides::Visitor;
    return s;
}

// The file of that game, its lines changed by hand (each change in turn) and signed again.
QByteArray ruledEdited(const QByteArray& from, const QByteArray& to, const QByteArray& thenFrom = {},
                       const QByteArray& thenTo = {}) {
    const QByteArray text = recovery::serialise(ruled());
    QByteArray body = text.left(text.lastIndexOf("check "));
    body.replace(from, to);
    if (!thenFrom.isEmpty()) body.replace(thenFrom, thenTo);
    return signedFile(body);
}

} // namespace

TEST(SavedFouls, aRuleSetsSheetAndDoubleBonusAreKeptAndReadBack) {
    const SavedGame s = ruled();
    const QByteArray text = recovery::serialise(s);
    EXPECT_TRUE(text.contains("\ntimeouts 5 4\nperiodfouls 0 7 10 0 0 0 0 0 0 0 0 2 3 0 0 0 0 0 0 0\n"
                              "latefouls 0 0 0 0 0 0 0 0 0 0 0 0 1 0 0 0 0 0 0 0\n"
                              "periodtimeouts 0 2 1 0 0 0 0 0 0 1 0 -1 0 0 0 0 0 0 0 0\n"
                              "latetimeouts 0 0 0 0 0 0 0 0 0 1 0 0 0 0 0 0 0 0 0 0\n"
                              "double visitor\ncheck "))
        << text.toStdString();
    const auto parsed = recovery::parse(text);
    ASSERT_TRUE(parsed.saved) << parsed.error.toStdString();
    EXPECT_EQ(*parsed.saved, s);
}

TEST(SavedFouls, aGameWithoutARuleSetIsKeptAsBefore) {
    const QByteArray text = recovery::serialise(withFouls({5, 12, 2, -1}));
    EXPECT_FALSE(text.contains("periodfouls"));
    EXPECT_FALSE(text.contains("double"));
}

TEST(SavedFouls, aDoubleBonusWithoutFoulsIsKept) {
    SavedGame s;
    s.game.DoubleBonus = board::IndicatorSides::Both;
    const auto parsed = recovery::parse(recovery::serialise(s));
    ASSERT_TRUE(parsed.saved) << parsed.error.toStdString();
    EXPECT_EQ(*parsed.saved, s);
}

TEST(SavedFouls, aSheetOutOfRangeOrHalfThereIsNoGame) {
    const std::pair<const char*, QByteArray> bad[] = {
        {"a period's fouls over 99", ruledEdited("periodfouls 0 7 10", "periodfouls 0 7 100")},
        {"negative fouls in a period", ruledEdited("periodfouls 0 7", "periodfouls -1 7")},
        {"nineteen periods", ruledEdited("periodfouls 0 7 10 0", "periodfouls 7 10 0")},
        {"a word", ruledEdited("latefouls 0", "latefouls none")},
        {"the late fouls left out", ruledEdited("latefouls 0 0 0 0 0 0 0 0 0 0 0 0 1 0 0 0 0 0 0 0\n", "")},
        {"the last line left out", ruledEdited("latetimeouts 0 0 0 0 0 0 0 0 0 1 0 0 0 0 0 0 0 0 0 0\n", "")},
        {"a double bonus of none", ruledEdited("double visitor", "double none")},
        {"a double bonus of another word", ruledEdited("double visitor", "double twice")},
        {"the double bonus before the sheet",
         ruledEdited("\ndouble visitor", "", "\nperiodfouls", "\ndouble visitor\nperiodfouls")},
    };
    for (const auto& [name, text] : bad)
        EXPECT_FALSE(recovery::parse(text).saved) << name;
}
