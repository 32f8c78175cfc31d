// The rule sets played through the game with its commands, on time moved by hand: for each, its
// fouls and bonus at each limit, its double bonus, its last two minutes, its timeouts allowed and
// refused in each part of the game, and two overtimes; a correction of the period up and back
// down finding every count as it was; the next period's key.

#include "game/Game.h"
#include "game/RuleSet.h"
#include "platform/core/TimeSource.h"
#include "settings/BoardSettings.h"
#include "support/GameKeys.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

using board::Game;
using board::IndicatorSides;
using board::RuleSetId;
using board::TeamSide;
namespace cmd = board::command;

Q_DECLARE_METATYPE(board::RuleSetId)

namespace {

IndicatorSides sidesFrom(const QString& word) {
    if (word == u"home") return IndicatorSides::Home;
    if (word == u"visitor") return IndicatorSides::Visitor;
    if (word == u"both") return IndicatorSides::Both;
    return IndicatorSides::None;
}

cmd::Typed typed(board::EntryOp op, const QString& number) {
    return cmd::Typed{op, board::EntryNumber::read(number)};
}

} // namespace

class TestRuleSets : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void wholeGames_data();
    void wholeGames();
    void periodUpAndBackFindsEveryCount_data();
    void periodUpAndBackFindsEveryCount();
    void nextPeriodIsOneChangeAndOneStep();
    void timeoutsShownAsTheClockPassesTheCapMark_data();
    void timeoutsShownAsTheClockPassesTheCapMark();
    void tableValues_data();
    void tableValues();

private:
    /// Plays a script of words: "N" the next period, "fH"/"fV" a foul (with "*N" N of them),
    /// "tH"/"tV" a timeout, "f=H3" a foul count corrected, "clock=S" the clock run down to S
    /// seconds left, "key=C" the key C pressed, "p+1"/"p-1" the period corrected.
    void play(const QString& script);
    /// Checks words "fouls=H,V", "bonus=S", "double=S", "left=H,V", "period=N", "clock=S",
    /// "refused=N" against the game.
    void check(const QString& expected, int refused);

    settings::BoardSettingsRecord m_settings;
    platform::ManualTimeSource m_time;
    std::unique_ptr<Game> m_game;
};

void TestRuleSets::init() {
    m_settings = settings::defaultSettings();
    m_settings.Fouls.FoulsOn = true;
    m_settings.Fouls.TimeoutsOn = true;
    m_time = platform::ManualTimeSource();
    platform::setTimeSource(&m_time);
    m_game = std::make_unique<Game>(m_settings);
}

void TestRuleSets::cleanup() {
    m_game.reset();
    platform::setTimeSource(nullptr);
}

void TestRuleSets::play(const QString& script) {
    for (const QString& word : script.split(u' ', Qt::SkipEmptyParts)) {
        const int times = word.contains(u'*') ? word.section(u'*', 1).toInt() : 1;
        const QString what = word.section(u'*', 0, 0);
        const QString value = what.section(u'=', 1);
        for (int i = 0; i < times; ++i) {
            if (what == u"N") {
                m_game->apply(cmd::NextPeriod{});
            } else if (what == u"fH" || what == u"fV") {
                m_game->apply(cmd::Foul{what == u"fH" ? TeamSide::Home : TeamSide::Visitor, std::nullopt});
            } else if (what == u"tH" || what == u"tV") {
                m_game->apply(cmd::Timeout{what == u"tH" ? TeamSide::Home : TeamSide::Visitor, std::nullopt});
            } else if (what.startsWith(u"f=")) {
                const TeamSide side = value.startsWith(u'H') ? TeamSide::Home : TeamSide::Visitor;
                m_game->apply(cmd::Foul{side, typed(board::EntryOp::Equals, value.mid(1))});
            } else if (what.startsWith(u"clock=")) {
                const auto to = platform::Decimal(value.toInt());
                const qint64 ms = (m_game->state().timeLeft() - to).toString().toDouble() * 1000;
                m_game->apply(cmd::StartStopClock{});
                m_time.advance(ms);
                m_game->tick();
                m_game->apply(cmd::StartStopClock{});
            } else if (what.startsWith(u"key=")) {
                playKeys(*m_game, value);
            } else if (what == u"p+1" || what == u"p-1") {
                m_game->apply(cmd::Period{typed(what == u"p+1" ? board::EntryOp::Plus : board::EntryOp::Minus,
                                                QStringLiteral("1"))});
            } else {
                qFatal("play: no word %s", qPrintable(word));
            }
        }
    }
}

void TestRuleSets::check(const QString& expected, int refused) {
    const board::GameState& g = m_game->state();
    for (const QString& word : expected.split(u' ', Qt::SkipEmptyParts)) {
        const QString name = word.section(u'=', 0, 0);
        const QString value = word.section(u'=', 1);
        const QStringList pair = value.split(u',');
        if (name == u"fouls") {
            QCOMPARE(QStringLiteral("%1,%2").arg(g.Fouls.HomeFouls).arg(g.Fouls.VisitorFouls), value);
        } else if (name == u"bonus") {
            QCOMPARE(g.Bonus, sidesFrom(value));
        } else if (name == u"double") {
            QCOMPARE(g.DoubleBonus, sidesFrom(value));
        } else if (name == u"left") {
            QCOMPARE(QStringLiteral("%1,%2")
                         .arg(m_game->fouls().timeoutsLeft(g, TeamSide::Home))
                         .arg(m_game->fouls().timeoutsLeft(g, TeamSide::Visitor)),
                     value);
        } else if (name == u"period") {
            QCOMPARE(int(g.PeriodNumber), value.toInt());
        } else if (name == u"clock") {
            QCOMPARE(g.timeLeft(), platform::Decimal(value.toInt()));
        } else if (name == u"refused") {
            QCOMPARE(refused, value.toInt());
        } else {
            qFatal("check: no word %s", qPrintable(word));
        }
    }
}

void TestRuleSets::wholeGames_data() {
    QTest::addColumn<RuleSetId>("rules");
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("expected");
    const auto row = [](const char* rule, RuleSetId rules, const char* script, const char* expected) {
        QTest::newRow(rule) << rules << QString::fromLatin1(script) << QString::fromLatin1(expected);
    };
    const RuleSetId fiba = RuleSetId::Fiba, nba = RuleSetId::Nba, nfhs = RuleSetId::Nfhs,
                    men = RuleSetId::NcaaMen, women = RuleSetId::NcaaWomen;

    row("FIBA: the first quarter is ten minutes", fiba, "N", "period=1 clock=600 fouls=0,0 left=2,2");
    row("FIBA: three fouls mark nothing", fiba, "N fH*3", "fouls=3,0 bonus=none");
    row("FIBA: the 4th foul in a quarter marks the fouling team", fiba, "N fH*4", "fouls=4,0 bonus=home");
    row("FIBA: the marker stays from the 5th foul on", fiba, "N fH*6 fV*4", "fouls=6,4 bonus=both");
    row("FIBA: a new quarter counts again", fiba, "N fH*4 N", "period=2 fouls=0,0 bonus=none");
    row("FIBA: overtime is five minutes and counts with the 4th quarter", fiba, "N*4 fV*4 N",
        "period=5 clock=300 fouls=0,4 bonus=visitor");
    row("FIBA: the second overtime counts with the 4th quarter too", fiba, "N*4 fV*3 N fV N",
        "period=6 fouls=0,4 bonus=visitor");
    row("FIBA: two timeouts in the first half, a third refused", fiba, "N tH N tH tH",
        "period=2 left=0,2 refused=1");
    row("FIBA: the second half gives three, none carried", fiba, "N N*2", "period=3 left=3,3");
    row("FIBA: at most two in the last 2:00 of the 4th quarter", fiba, "N*4 clock=100 tH*3",
        "left=0,2 refused=1");
    row("FIBA: three in the 4th quarter before its last 2:00", fiba, "N*4 tH*3 tH", "left=0,3 refused=1");
    row("FIBA: one timeout an overtime, a second refused", fiba, "N*5 tH*2", "left=0,1 refused=1");
    row("FIBA: the second overtime gives one again", fiba, "N*5 tH N", "period=6 left=1,1");

    row("NBA: the first quarter is twelve minutes", nba, "N", "clock=720 left=7,7");
    row("NBA: four fouls in a quarter are no penalty", nba, "N fH*4", "fouls=4,0 bonus=none");
    row("NBA: the 5th foul in a quarter is a penalty", nba, "N fH*5", "fouls=5,0 bonus=visitor");
    row("NBA: one foul to give in the last 2:00", nba, "N clock=100 fH", "bonus=none");
    row("NBA 2nd foul in last 2:00 is a penalty", nba, "N fH clock=100 fH*2", "fouls=3,0 bonus=visitor");
    row("NBA: the last 2:00 of the next quarter are its own", nba, "N clock=100 fH*2 N",
        "fouls=0,0 bonus=none");
    row("NBA: an overtime is a new count, no penalty at 3", nba, "N*4 fH*5 N fH*3",
        "period=5 clock=300 fouls=3,0 bonus=none");
    row("NBA: the 4th foul in an overtime is a penalty", nba, "N*4 N fH*4", "fouls=4,0 bonus=visitor");
    row("NBA: the second overtime is a new count again", nba, "N*5 fH*4 N", "period=6 fouls=0,0 bonus=none");
    row("NBA: 2nd foul in the last 2:00 of an overtime is a penalty", nba, "N*5 clock=90 fV*2", "bonus=home");
    row("NBA: seven timeouts a game, an eighth refused", nba, "N tH*3 N tH*3 N tH*2",
        "period=3 left=0,7 refused=1");
    row("NBA: at most four in the 4th quarter", nba, "N*4 tH*5", "left=0,4 refused=1");
    row("NBA: at most two after 3:00 of the 4th quarter", nba, "N*4 clock=170 tH*3", "left=0,2 refused=1");
    row("NBA: two an overtime, none carried", nba, "N*5 tH*3", "left=0,2 refused=1");
    row("NBA: the second overtime gives two again", nba, "N*5 tH*2 N", "period=6 left=2,2");

    row("NFHS: quarters of eight minutes", nfhs, "N", "clock=480 left=5,5");
    row("NFHS: four fouls, no bonus", nfhs, "N fV*4", "bonus=none");
    row("NFHS: the bonus at the 5th foul of a quarter", nfhs, "N fV*5", "fouls=0,5 bonus=home");
    row("NFHS: a new quarter counts again", nfhs, "N fV*5 N", "fouls=0,0 bonus=none");
    row("NFHS: overtime is four minutes and extends the 4th quarter", nfhs, "N*4 fV*5 N",
        "period=5 clock=240 fouls=0,5 bonus=home");
    row("NFHS: the second overtime extends it too", nfhs, "N*4 fV*4 N N fV", "period=6 fouls=0,5 bonus=home");
    row("NFHS: five timeouts a game, a sixth refused", nfhs, "N tH*2 N tH N tH*3",
        "period=3 left=0,5 refused=1");
    row("NFHS: an overtime adds one to those left", nfhs, "N tH*2 N*4", "period=5 left=4,6");
    row("NFHS: the second overtime adds one more, unused carried", nfhs, "N*5 tH N", "period=6 left=6,7");

    row("NCAA men: halves of twenty minutes", men, "N", "clock=1200 left=4,4");
    row("NCAA men: six fouls, no bonus", men, "N fH*6", "bonus=none double=none");
    row("NCAA men: one and one from the 7th foul in a half", men, "N fH*7", "bonus=visitor double=none");
    row("NCAA men: two shots from the 10th foul", men, "N fH*10", "fouls=10,0 bonus=visitor double=visitor");
    row("NCAA men: a correction below 10 puts the double bonus out", men, "N fH*10 f=H8",
        "fouls=8,0 bonus=visitor double=none");
    row("NCAA men: the second half counts again", men, "N fH*10 N",
        "period=2 fouls=0,0 bonus=none double=none");
    row("NCAA men: overtime is five minutes and extends the second half", men, "N N fH*9 N fH",
        "period=3 clock=300 fouls=10,0 double=visitor");
    row("NCAA men: the second overtime extends it too", men, "N N fH*6 N N fH",
        "period=4 fouls=7,0 bonus=visitor double=none");
    row("NCAA men: at most three timeouts into the second half", men, "N N", "left=3,3");
    row("NCAA men: two taken in the first half leave two", men, "N tH*2 N tH*2 tH", "left=0,3 refused=1");
    row("NCAA men: an overtime adds one to those left", men, "N tH N N", "period=3 left=4,4");
    row("NCAA men: the second overtime adds one more", men, "N N N tH*2 N", "period=4 left=3,5");

    row("NCAA women: quarters of ten minutes", women, "N", "clock=600 left=4,4");
    row("NCAA women: the bonus from the 5th foul of a quarter", women, "N fH*5", "bonus=visitor");
    row("NCAA women: a new quarter counts again", women, "N fH*5 N", "fouls=0,0 bonus=none");
    row("NCAA women: in the bonus in Q4, still in it in overtime", women, "N*4 fH*5 N",
        "period=5 fouls=5,0 bonus=visitor");
    row("NCAA women: and in the second overtime", women, "N*4 fH*5 N N", "period=6 fouls=5,0 bonus=visitor");
    row("NCAA women: four timeouts, a fifth refused", women, "N tH*5", "left=0,4 refused=1");
    row("NCAA women: at most three into the second half", women, "N*3", "left=3,3");
    row("NCAA women: overtimes add one each, unused carried", women, "N*5 tV N", "period=6 left=5,4");

    row("no rule set: the next period does nothing", RuleSetId::None, "N key=a", "period=0 clock=600");
    row("no rule set: the fouls are the simple board's", RuleSetId::None, "fH*5", "fouls=5,0 bonus=visitor");
    row("the next period key moves the game on", RuleSetId::Fiba, "key=a key=a", "period=2 clock=600");
    row("no next period past the 9th", RuleSetId::Nba, "N*12", "period=9 clock=300");
}

void TestRuleSets::wholeGames() {
    QFETCH(RuleSetId, rules);
    QFETCH(QString, script);
    QFETCH(QString, expected);
    m_settings.Fouls.RuleSet = rules;
    QSignalSpy refused(m_game.get(), &Game::refused);
    play(script);
    check(expected, int(refused.count()));
}

void TestRuleSets::periodUpAndBackFindsEveryCount_data() {
    QTest::addColumn<RuleSetId>("rules");
    QTest::addColumn<QString>("script");
    for (const board::RuleSetRow& r : board::RuleSetTable()) {
        QTest::addRow("%s: within the regulation", r.title)
            << r.id << QStringLiteral("N fH*3 tH N fV*5 fH tV tV clock=100 fH*2 tH");
        QTest::addRow("%s: into overtime", r.title) << r.id << QStringLiteral("N*4 fH*4 fV*9 tH N fV tV");
        QTest::addRow("%s: with a corrected count", r.title) << r.id << QStringLiteral("N fH*6 N fH*3 f=H1");
    }
}

void TestRuleSets::periodUpAndBackFindsEveryCount() {
    QFETCH(RuleSetId, rules);
    QFETCH(QString, script);
    m_settings.Fouls.RuleSet = rules;
    play(script);
    const board::GameState before = m_game->state();
    const auto left = [&] {
        return std::pair(m_game->fouls().timeoutsLeft(m_game->state(), TeamSide::Home),
                         m_game->fouls().timeoutsLeft(m_game->state(), TeamSide::Visitor));
    };
    const auto leftBefore = left();
    play(QStringLiteral("p+1"));
    QCOMPARE(m_game->state().PeriodNumber, qint16(before.PeriodNumber + 1));
    play(QStringLiteral("p-1"));
    QCOMPARE(m_game->state().Fouls, before.Fouls);
    QCOMPARE(m_game->state().Bonus, before.Bonus);
    QCOMPARE(m_game->state().DoubleBonus, before.DoubleBonus);
    QCOMPARE(left(), leftBefore);
    // And down then up again.
    play(QStringLiteral("p-1 p+1"));
    QCOMPARE(m_game->state().Fouls, before.Fouls);
    QCOMPARE(m_game->state().Bonus, before.Bonus);
}

void TestRuleSets::nextPeriodIsOneChangeAndOneStep() {
    m_settings.Fouls.RuleSet = RuleSetId::Nba;
    play(QStringLiteral("N fH*5 clock=30"));
    const board::GameState before = m_game->state();
    QSignalSpy changed(m_game.get(), &Game::changed);
    const auto steps = m_game->history().undoCount();
    play(QStringLiteral("N"));
    QCOMPARE(changed.count(), 1);
    const auto parts = changed.at(0).at(0).value<Game::Parts>();
    QVERIFY(parts.testFlag(Game::Period));
    QVERIFY(parts.testFlag(Game::ClockTime));
    QVERIFY(parts.testFlag(Game::TeamFoulCounts));
    QVERIFY(parts.testFlag(Game::Bonus));
    QCOMPARE(m_game->history().undoCount(), steps + 1);
    m_game->apply(cmd::Undo{});
    QCOMPARE(m_game->state(), before);
}

void TestRuleSets::timeoutsShownAsTheClockPassesTheCapMark_data() {
    QTest::addColumn<RuleSetId>("rules");
    QTest::addColumn<QString>("script");
    QTest::addColumn<int>("mark");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    const auto row = [](const char* name, RuleSetId rules, const char* script, int mark, const char* before,
                        const char* after) {
        QTest::newRow(name) << rules << QString::fromLatin1(script) << mark << QString::fromLatin1(before)
                            << QString::fromLatin1(after);
    };
    row("FIBA: three left become two at 2:00 of the 4th quarter", RuleSetId::Fiba, "N*4", 120, "3,3", "2,2");
    row("FIBA: one taken before the mark, only the visitor's third goes", RuleSetId::Fiba, "N*4 tH", 120,
        "2,3", "2,2");
    row("NBA: four left become two at 3:00 of the 4th quarter", RuleSetId::Nba, "N*4", 180, "4,4", "2,2");
    row("NBA: the 3rd quarter has no such mark", RuleSetId::Nba, "N*3", 180, "7,7", "7,7");
    row("FIBA: the next period into the 4th quarter starts above the mark", RuleSetId::Fiba, "N*3 clock=0 N",
        120, "3,3", "2,2");
    row("no rule set: nothing at the mark", RuleSetId::None, "p+1 p+1 p+1 p+1", 120, "5,5", "5,5");
}

void TestRuleSets::timeoutsShownAsTheClockPassesTheCapMark() {
    QFETCH(RuleSetId, rules);
    QFETCH(QString, script);
    QFETCH(int, mark);
    m_settings.Fouls.RuleSet = rules;
    play(script);
    play(QStringLiteral("clock=%1").arg(mark + 1));
    QFETCH(QString, before);
    check(QStringLiteral("left=") + before, 0);
    const auto keptAsShown = [&] {
        if (rules != RuleSetId::None)
            QCOMPARE(m_game->state().Fouls.HomeTimeoutsTaken,
                     qint16(settings::MostTimeouts -
                            m_game->fouls().timeoutsLeft(m_game->state(), TeamSide::Home)));
    };
    keptAsShown();
    if (QTest::currentTestFailed()) return;

    // Run through the mark a tenth at a time: at each tick the views are told of the timeouts
    // exactly when the timeouts left change, and the count kept says the same; no undo step.
    const auto left = [&] {
        return std::pair(m_game->fouls().timeoutsLeft(m_game->state(), TeamSide::Home),
                         m_game->fouls().timeoutsLeft(m_game->state(), TeamSide::Visitor));
    };
    const auto steps = m_game->history().undoCount();
    m_game->apply(cmd::StartStopClock{});
    QSignalSpy changed(m_game.get(), &Game::changed);
    int told = 0;
    while (m_game->state().timeLeft() > platform::Decimal(mark - 1)) {
        const auto leftBefore = left();
        changed.clear();
        m_time.advance(100);
        m_game->tick();
        QVERIFY(changed.count() <= 1);
        const bool timeouts =
            !changed.isEmpty() && changed.at(0).at(0).value<Game::Parts>().testFlag(Game::Timeouts);
        QCOMPARE(timeouts, left() != leftBefore);
        told += timeouts;
        keptAsShown();
        if (QTest::currentTestFailed()) return;
    }
    QFETCH(QString, after);
    check(QStringLiteral("left=") + after, 0);
    QCOMPARE(told, before == after ? 0 : 1);
    QCOMPARE(m_game->history().undoCount(), steps);
}

void TestRuleSets::tableValues_data() {
    QTest::addColumn<RuleSetId>("rules");
    QTest::addColumn<QString>("values"); // periods x length, overtime, limit, double, shot clock
    QTest::newRow("FIBA") << RuleSetId::Fiba << "4x600 300 5 0 24/14";
    QTest::newRow("NBA") << RuleSetId::Nba << "4x720 300 5 0 24/14";
    QTest::newRow("NFHS") << RuleSetId::Nfhs << "4x480 240 5 0 35/0";
    QTest::newRow("NCAA men") << RuleSetId::NcaaMen << "2x1200 300 7 10 30/20";
    QTest::newRow("NCAA women") << RuleSetId::NcaaWomen << "4x600 300 5 0 30/20";
}

void TestRuleSets::tableValues() {
    QFETCH(RuleSetId, rules);
    const board::RuleValues& r = board::RuleSetRowOf(rules)->values;
    QTEST(QStringLiteral("%1x%2 %3 %4 %5 %6/%7")
              .arg(r.Periods)
              .arg(r.PeriodLength)
              .arg(r.OvertimeLength)
              .arg(r.FoulLimit)
              .arg(r.DoubleBonusLimit)
              .arg(r.ShotClockFull)
              .arg(r.ShotClockShort),
          "values");
    QCOMPARE(board::RuleSetFromWord(QString::fromLatin1(board::RuleSetRowOf(rules)->word)), rules);
}

QTEST_GUILESS_MAIN(TestRuleSets)
#include "tst_rulesets.moc"
