// Team fouls, the automatic bonus and timeouts in the game alone: tables of key sequences with the
// counts and the bonus they leave, each count one change and one undo step, and nothing at all
// while the features are off.

#include "game/FoulRules.h"
#include "game/Game.h"
#include "settings/BoardSettings.h"
#include "support/GameKeys.h"

#include <QSignalSpy>
#include <QTest>

using board::Game;
using board::IndicatorSides;
using board::TeamSide;

Q_DECLARE_METATYPE(board::IndicatorSides)
Q_DECLARE_METATYPE(board::TeamFouls)

namespace {

// Settings from words: "fouls" and "timeouts" switch the features on; "limit=N", "count=N",
// "reset=half" and "per=half" set the rest.
settings::BoardSettingsRecord settingsFrom(const QString& words) {
    settings::BoardSettingsRecord s = settings::defaultSettings();
    for (const QString& word : words.split(u' ', Qt::SkipEmptyParts)) {
        const QString value = word.section(u'=', 1);
        if (word == u"fouls")
            s.Fouls.FoulsOn = true;
        else if (word == u"timeouts")
            s.Fouls.TimeoutsOn = true;
        else if (word.startsWith(u"limit="))
            s.Fouls.FoulLimit = qint16(value.toInt());
        else if (word.startsWith(u"count="))
            s.Fouls.Timeouts = qint16(value.toInt());
        else if (word == u"reset=half")
            s.Fouls.FoulReset = settings::FoulReset::EveryHalf;
        else if (word == u"per=half")
            s.Fouls.TimeoutScope = settings::TimeoutScope::PerHalf;
        else
            qFatal("settingsFrom: unknown word %s", qPrintable(word));
    }
    return s;
}

QString repeated(const QString& keys, int times) {
    return keys.repeated(times);
}

const QString HomeFoul = QStringLiteral("f{LEFT}");
const QString VisitorFoul = QStringLiteral("f{RIGHT}");

} // namespace

class TestTeamFouls : public QObject {
    Q_OBJECT

private slots:
    void rulesAloneOnAGame_data();
    void rulesAloneOnAGame();
    void keySequencesLeaveCountsAndBonus_data();
    void keySequencesLeaveCountsAndBonus();
    void eachCountIsOneChangeAndOneStep_data();
    void eachCountIsOneChangeAndOneStep();
    void periodSegments_data();
    void periodSegments();
};

void TestTeamFouls::keySequencesLeaveCountsAndBonus_data() {
    QTest::addColumn<QString>("features");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<int>("homeFouls");
    QTest::addColumn<int>("visitorFouls");
    QTest::addColumn<IndicatorSides>("bonus");
    QTest::addColumn<int>("homeTimeoutsLeft");
    QTest::addColumn<int>("visitorTimeoutsLeft");
    QTest::addColumn<int>("refusals");

    const auto row = [](const char* name, const char* features, const QString& keys, int hf, int vf,
                        IndicatorSides bonus, int hto = 5, int vto = 5, int refusals = 0) {
        QTest::newRow(name) << QString::fromLatin1(features) << keys << hf << vf << bonus << hto << vto
                            << refusals;
    };
    using S = IndicatorSides;
    const QString p1 = QStringLiteral("p1{ENTER}");

    // Fouls and the automatic bonus.
    row("one home foul", "fouls", p1 + HomeFoul, 1, 0, S::None);
    row("fourth foul leaves the bonus off", "fouls", p1 + repeated(HomeFoul, 4), 4, 0, S::None);
    row("fifth home foul: visitor in the bonus", "fouls", p1 + repeated(HomeFoul, 5), 5, 0, S::Visitor);
    row("fifth visitor foul: home in the bonus", "fouls", p1 + repeated(VisitorFoul, 5), 0, 5, S::Home);
    row("both at five: both in the bonus", "fouls", p1 + repeated(HomeFoul, 5) + repeated(VisitorFoul, 5), 5,
        5, S::Both);
    row("sixth foul keeps the bonus", "fouls", p1 + repeated(HomeFoul, 6), 6, 0, S::Visitor);
    row("limit of three", "fouls limit=3", p1 + repeated(VisitorFoul, 3), 0, 3, S::Home);
    row("second arrow adds nothing", "fouls", p1 + QStringLiteral("f{LEFT}{LEFT}{RIGHT}"), 1, 0, S::None);
    row("up and down name no side", "fouls", p1 + QStringLiteral("f{UP}{DOWN}"), 0, 0, S::None);
    row("Enter after the foul key adds nothing", "fouls", p1 + QStringLiteral("f{ENTER}{LEFT}"), 0, 0,
        S::None);
    row("space after the foul key cancels it", "fouls", p1 + QStringLiteral("f {LEFT}"), 0, 0, S::None);

    // Corrections.
    row("count set with =", "fouls", p1 + QStringLiteral("f=3{RIGHT}"), 0, 3, S::None);
    row("count set to the limit: bonus on", "fouls", p1 + QStringLiteral("f=7{LEFT}"), 7, 0, S::Visitor);
    row("count set below the limit: bonus off", "fouls",
        p1 + repeated(HomeFoul, 5) + QStringLiteral("f=4{LEFT}"), 4, 0, S::None);
    row("count less one", "fouls", p1 + repeated(HomeFoul, 3) + QStringLiteral("f-1{LEFT}"), 2, 0, S::None);
    row("count plus two", "fouls", p1 + QStringLiteral("f+2{LEFT}"), 2, 0, S::None);
    row("never below 0", "fouls", p1 + QStringLiteral("f-3{LEFT}"), 0, 0, S::None);
    row("never above 99", "fouls", p1 + QStringLiteral("f=150{RIGHT}"), 0, 99, S::Home);
    row("undo takes back a foul and its bonus", "fouls",
        p1 + repeated(HomeFoul, 5) + QStringLiteral("{UNDO}"), 4, 0, S::None);
    row("redo brings both back", "fouls", p1 + repeated(HomeFoul, 5) + QStringLiteral("{UNDO}{REDO}"), 5, 0,
        S::Visitor);

    // The operator's bonus key.
    row("manual bonus off wins over the count", "fouls",
        p1 + repeated(HomeFoul, 5) + QStringLiteral("u{DOWN}"), 5, 0, S::None);
    row("a sixth foul does not undo the manual choice", "fouls",
        p1 + repeated(HomeFoul, 5) + QStringLiteral("u{DOWN}") + HomeFoul, 6, 0, S::None);
    row("the next automatic change lights only its side", "fouls",
        p1 + repeated(HomeFoul, 5) + QStringLiteral("u{DOWN}") + repeated(VisitorFoul, 5), 5, 5, S::Home);
    row("manual home bonus, then visitor in the bonus", "fouls",
        p1 + QStringLiteral("u{LEFT}") + repeated(HomeFoul, 5), 5, 0, S::Both);
    row("manual bonus without fouls stays", "fouls", p1 + QStringLiteral("u{RIGHT}") + HomeFoul, 1, 0,
        S::Visitor);

    // Period changes.
    row("next period: fouls and bonus start again", "fouls",
        p1 + repeated(HomeFoul, 5) + VisitorFoul + QStringLiteral("p+1{ENTER}"), 0, 0, S::None);
    row("next period turns a manual bonus off too", "fouls", p1 + QStringLiteral("u{UP}p2{ENTER}"), 0, 0,
        S::None);
    row("same period typed again changes nothing", "fouls",
        p1 + repeated(HomeFoul, 5) + QStringLiteral("p1{ENTER}"), 5, 0, S::Visitor);
    row("halves: second period keeps the fouls", "fouls reset=half",
        p1 + repeated(HomeFoul, 5) + QStringLiteral("p2{ENTER}"), 5, 0, S::Visitor);
    row("halves: third period starts again", "fouls reset=half",
        p1 + repeated(HomeFoul, 5) + QStringLiteral("p2{ENTER}p3{ENTER}"), 0, 0, S::None);
    row("undo of the period brings the fouls back", "fouls",
        p1 + repeated(HomeFoul, 5) + QStringLiteral("p2{ENTER}{UNDO}"), 5, 0, S::Visitor);
    row("a fresh game has no fouls", "fouls timeouts",
        p1 + repeated(HomeFoul, 5) + QStringLiteral("i{LEFT}{NEWGAME}"), 0, 0, S::None);

    // Timeouts.
    row("a home timeout", "timeouts", QStringLiteral("i{LEFT}"), 0, 0, S::None, 4, 5);
    row("a visitor timeout", "timeouts", QStringLiteral("i{RIGHT}i{RIGHT}"), 0, 0, S::None, 5, 3);
    row("none left: refused, nothing changes", "timeouts count=2", repeated(QStringLiteral("i{LEFT}"), 3), 0,
        0, S::None, 0, 2, 1);
    row("set for a correction", "timeouts", QStringLiteral("i=2{RIGHT}"), 0, 0, S::None, 5, 2);
    row("a correction gives one back", "timeouts", QStringLiteral("i{LEFT}i{LEFT}i+1{LEFT}"), 0, 0, S::None,
        4, 5);
    row("set to more than the team has", "timeouts count=2", QStringLiteral("i=4{LEFT}"), 0, 0, S::None, 4,
        2);
    row("set never above 9", "timeouts", QStringLiteral("i=12{LEFT}"), 0, 0, S::None, 9, 5);
    row("set to 0, then refused", "timeouts", QStringLiteral("i=0{LEFT}i{LEFT}"), 0, 0, S::None, 0, 5, 1);
    row("per game: a new half gives none back", "timeouts", p1 + QStringLiteral("i{LEFT}p3{ENTER}"), 0, 0,
        S::None, 4, 5);
    row("per half: the second period gives none back", "timeouts per=half count=2",
        p1 + QStringLiteral("i{LEFT}p2{ENTER}"), 0, 0, S::None, 1, 2);
    row("per half: the third period gives them back", "timeouts per=half count=2",
        p1 + QStringLiteral("i{LEFT}i{RIGHT}p3{ENTER}"), 0, 0, S::None, 2, 2);
    row("undo takes back a timeout", "timeouts", QStringLiteral("i{LEFT}{UNDO}"), 0, 0, S::None, 5, 5);
    row("timeouts do not touch fouls or bonus", "fouls timeouts", p1 + QStringLiteral("i{LEFT}"), 0, 0,
        S::None, 4, 5);

    // Switched off, the keys are what they were before: nothing.
    row("fouls off: the foul key does nothing", "", p1 + repeated(HomeFoul, 5), 0, 0, S::None);
    row("timeouts off: the timeout key does nothing", "fouls", QStringLiteral("i{LEFT}"), 0, 0, S::None);
    row("fouls off: a new period keeps the bonus", "timeouts", p1 + QStringLiteral("u{LEFT}p2{ENTER}"), 0, 0,
        S::Home);
}

void TestTeamFouls::keySequencesLeaveCountsAndBonus() {
    QFETCH(QString, features);
    QFETCH(QString, keys);
    QFETCH(int, homeFouls);
    QFETCH(int, visitorFouls);
    QFETCH(IndicatorSides, bonus);
    QFETCH(int, homeTimeoutsLeft);
    QFETCH(int, visitorTimeoutsLeft);
    QFETCH(int, refusals);
    const settings::BoardSettingsRecord s = settingsFrom(features);
    Game game(s);
    QSignalSpy refused(&game, &Game::refused);

    playKeys(game, keys);

    QCOMPARE(game.state().Fouls.HomeFouls, homeFouls);
    QCOMPARE(game.state().Fouls.VisitorFouls, visitorFouls);
    QCOMPARE(game.state().Bonus, bonus);
    QCOMPARE(game.fouls().timeoutsLeft(game.state().Fouls, TeamSide::Home), homeTimeoutsLeft);
    QCOMPARE(game.fouls().timeoutsLeft(game.state().Fouls, TeamSide::Visitor), visitorTimeoutsLeft);
    QCOMPARE(refused.count(), refusals);
}

void TestTeamFouls::eachCountIsOneChangeAndOneStep_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("command");
    QTest::addColumn<Game::Parts>("parts");

    const auto row = [](const char* name, const QString& before, const char* command, Game::Parts parts) {
        QTest::newRow(name) << before << QString::fromLatin1(command) << parts;
    };
    const QString p1 = QStringLiteral("p1{ENTER}");
    row("a foul", p1, "f{LEFT}", Game::TeamFoulCounts);
    row("the foul that reaches the limit", p1 + repeated(HomeFoul, 4), "f{LEFT}",
        Game::TeamFoulCounts | Game::Bonus);
    row("a count typed", p1, "f=3{RIGHT}", Game::TeamFoulCounts);
    row("a timeout", p1, "i{RIGHT}", Game::Timeouts);
    row("a new period with fouls and bonus", p1 + repeated(HomeFoul, 5), "p2{ENTER}",
        Game::Period | Game::TeamFoulCounts | Game::Bonus);
    row("a new half with timeouts taken", p1 + QStringLiteral("i{LEFT}p2{ENTER}"), "p3{ENTER}",
        Game::Period | Game::Timeouts);
    row("a new period without fouls", p1, "p2{ENTER}", Game::Period);
}

void TestTeamFouls::eachCountIsOneChangeAndOneStep() {
    QFETCH(QString, before);
    QFETCH(QString, command);
    QFETCH(Game::Parts, parts);
    const settings::BoardSettingsRecord s = settingsFrom(QStringLiteral("fouls timeouts per=half"));
    Game game(s);
    playKeys(game, before);
    const std::size_t steps = game.history().undoCount();
    QSignalSpy changed(&game, &Game::changed);

    playKeys(game, command);

    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).value<Game::Parts>(), parts);
    QCOMPARE(game.history().undoCount(), steps + 1);
}

void TestTeamFouls::periodSegments_data() {
    QTest::addColumn<int>("period");
    QTest::addColumn<bool>("byHalf");
    QTest::addColumn<int>("segment");
    const std::tuple<int, bool, int> rows[] = {{0, false, 0}, {3, false, 3}, {0, true, 0}, {1, true, 1},
                                               {2, true, 1},  {3, true, 2},  {4, true, 2}, {5, true, 3}};
    for (const auto& [period, byHalf, segment] : rows)
        QTest::addRow("period %d%s", period, byHalf ? " by half" : "") << period << byHalf << segment;
}

void TestTeamFouls::periodSegments() {
    QFETCH(int, period);
    QFETCH(bool, byHalf);
    QFETCH(int, segment);
    QCOMPARE(board::FoulRules::periodSegment(qint16(period), byHalf), segment);
}

void TestTeamFouls::rulesAloneOnAGame_data() {
    QTest::addColumn<QString>("settings");
    QTest::addColumn<board::TeamFouls>("before");
    QTest::addColumn<IndicatorSides>("bonusBefore");
    QTest::addColumn<QString>("command"); // "foul", "foul=N", "timeout", "timeout=N", for home
    QTest::addColumn<board::TeamFouls>("after");
    QTest::addColumn<IndicatorSides>("bonusAfter");
    QTest::addColumn<bool>("taken");
    QTest::newRow("the foul reaching the limit lights the other side's bonus")
        << "fouls" << board::TeamFouls{4, 0, 0, 0} << IndicatorSides::None << "foul"
        << board::TeamFouls{5, 0, 0, 0} << IndicatorSides::Visitor << true;
    QTest::newRow("a foul past the limit leaves the operator's lights")
        << "fouls" << board::TeamFouls{5, 0, 0, 0} << IndicatorSides::Home << "foul"
        << board::TeamFouls{6, 0, 0, 0} << IndicatorSides::Home << true;
    QTest::newRow("a correction below the limit puts the other side's light out")
        << "fouls" << board::TeamFouls{6, 0, 0, 0} << IndicatorSides::Both << "foul=2"
        << board::TeamFouls{2, 0, 0, 0} << IndicatorSides::Home << true;
    QTest::newRow("fouls not counted: nothing")
        << "timeouts" << board::TeamFouls{} << IndicatorSides::None << "foul" << board::TeamFouls{}
        << IndicatorSides::None << true;
    QTest::newRow("the last timeout taken")
        << "timeouts count=1" << board::TeamFouls{} << IndicatorSides::None << "timeout"
        << board::TeamFouls{0, 0, 1, 0} << IndicatorSides::None << true;
    QTest::newRow("none left: refused")
        << "timeouts count=1" << board::TeamFouls{0, 0, 1, 0} << IndicatorSides::None << "timeout"
        << board::TeamFouls{0, 0, 1, 0} << IndicatorSides::None << false;
    QTest::newRow("timeouts left corrected")
        << "timeouts" << board::TeamFouls{0, 0, 4, 0} << IndicatorSides::None << "timeout=2"
        << board::TeamFouls{0, 0, 3, 0} << IndicatorSides::None << true;
    QTest::newRow("timeouts not counted: never refused")
        << "fouls" << board::TeamFouls{0, 0, 9, 0} << IndicatorSides::None << "timeout"
        << board::TeamFouls{0, 0, 9, 0} << IndicatorSides::None << true;
}

void TestTeamFouls::rulesAloneOnAGame() {
    QFETCH(QString, settings);
    QFETCH(board::TeamFouls, before);
    QFETCH(IndicatorSides, bonusBefore);
    QFETCH(QString, command);
    const settings::BoardSettingsRecord s = settingsFrom(settings);
    const board::FoulRules rules(s.Fouls);
    board::GameState game;
    game.Fouls = before;
    game.Bonus = bonusBefore;
    const QString number = command.section(u'=', 1);
    std::optional<board::command::Typed> correction;
    if (!number.isEmpty())
        correction = board::command::Typed{board::EntryOp::Equals, board::EntryNumber::read(number)};
    bool taken = true;
    if (command.startsWith(u"foul"))
        rules.foul(game, {TeamSide::Home, correction});
    else
        taken = rules.timeout(game, {TeamSide::Home, correction});
    QTEST(game.Fouls, "after");
    QTEST(game.Bonus, "bonusAfter");
    QTEST(taken, "taken");
}

QTEST_GUILESS_MAIN(TestTeamFouls)
#include "tst_teamfouls.moc"
