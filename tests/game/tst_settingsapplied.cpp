// Settings applied to a running game (the options dialog closed): the bonus and possession lights go
// out in one undo step, which one undo takes back and one redo makes again; while team fouls are
// counted the bonus is worked out again from the counts under the settings now in force. The log
// keeps no entry for it and stays in step with the undo steps.

#include "game/Game.h"
#include "settings/BoardSettings.h"
#include "support/GameKeys.h"

#include <QSignalSpy>
#include <QTest>

using board::Game;
using board::IndicatorSides;

Q_DECLARE_METATYPE(board::IndicatorSides)

class TestSettingsApplied : public QObject {
    Q_OBJECT

private slots:
    void lightsOutInOneUndoStep_data();
    void lightsOutInOneUndoStep();
    void unchangedGameMakesNoStep();
    void logStaysInStepWithUndo();
    void underARuleSetBothLightsFollowTheSheet();
    void ruleSetChosenMidGameKeepsTheCountsShown_data();
    void ruleSetChosenMidGameKeepsTheCountsShown();
};

namespace {

const QString HomeFoul = QStringLiteral("f{LEFT}");
const QString VisitorFoul = QStringLiteral("f{RIGHT}");

settings::BoardSettingsRecord withFouls(bool on, qint16 limit = 5) {
    settings::BoardSettingsRecord s = settings::defaultSettings();
    s.Fouls.FoulsOn = on;
    s.Fouls.FoulLimit = limit;
    return s;
}

} // namespace

void TestSettingsApplied::lightsOutInOneUndoStep_data() {
    QTest::addColumn<bool>("fouls");
    QTest::addColumn<int>("limitBefore");
    QTest::addColumn<int>("limitAfter");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<IndicatorSides>("bonusBefore");
    QTest::addColumn<IndicatorSides>("bonusApplied");
    QTest::addColumn<IndicatorSides>("possBefore");

    const QString p1 = QStringLiteral("p1{ENTER}");
    QTest::newRow("fouls not counted: the operator's lights go out")
        << false << 5 << 5 << p1 + QStringLiteral("u{UP}n{LEFT}") << IndicatorSides::Both
        << IndicatorSides::None << IndicatorSides::Home;
    QTest::newRow("the bonus the counts give stays lit, possession goes out")
        << true << 5 << 5 << p1 + HomeFoul.repeated(5) + QStringLiteral("n{RIGHT}") << IndicatorSides::Visitor
        << IndicatorSides::Visitor << IndicatorSides::Visitor;
    QTest::newRow("the operator's bonus the counts do not give goes out")
        << true << 5 << 5 << p1 + HomeFoul.repeated(2) + QStringLiteral("u{LEFT}") << IndicatorSides::Home
        << IndicatorSides::None << IndicatorSides::None;
    QTest::newRow("a lower limit lights the bonus at once")
        << true << 5 << 3 << p1 + HomeFoul.repeated(3) + VisitorFoul.repeated(4) << IndicatorSides::None
        << IndicatorSides::Both << IndicatorSides::None;
    QTest::newRow("a higher limit puts it out at once")
        << true << 5 << 7 << p1 + HomeFoul.repeated(6) + VisitorFoul.repeated(5) << IndicatorSides::Both
        << IndicatorSides::None << IndicatorSides::None;
}

void TestSettingsApplied::lightsOutInOneUndoStep() {
    QFETCH(bool, fouls);
    QFETCH(int, limitBefore);
    QFETCH(int, limitAfter);
    QFETCH(QString, keys);
    QFETCH(IndicatorSides, bonusBefore);
    QFETCH(IndicatorSides, bonusApplied);
    QFETCH(IndicatorSides, possBefore);
    settings::BoardSettingsRecord s = withFouls(fouls, qint16(limitBefore));
    Game game(s);
    playKeys(game, keys);
    QCOMPARE(game.state().Bonus, bonusBefore);
    QCOMPARE(game.state().Poss, possBefore);
    const board::GameState before = game.state();
    const std::size_t steps = game.history().undoCount();
    const std::size_t entries = game.log().entries().size();

    // The options dialog's OK replaces the record in place, then the game applies it.
    s.Fouls.FoulLimit = qint16(limitAfter);
    QSignalSpy changed(&game, &Game::changed);
    game.settingsApplied();
    QCOMPARE(changed.count(), 1);
    QVERIFY(changed.at(0).at(0).value<Game::Parts>() & Game::Settings);
    QCOMPARE(game.state().Bonus, bonusApplied);
    QCOMPARE(game.state().Poss, IndicatorSides::None);
    QCOMPARE(game.history().undoCount(), steps + 1);
    QCOMPARE(game.log().entries().size(), entries);
    // Nothing else of the game changed.
    board::GameState lightsBack = game.state();
    lightsBack.Bonus = before.Bonus;
    lightsBack.Poss = before.Poss;
    QCOMPARE(lightsBack, before);

    const board::GameState applied = game.state();
    playKeys(game, QStringLiteral("{UNDO}"));
    QCOMPARE(game.state(), before);
    playKeys(game, QStringLiteral("{REDO}"));
    QCOMPARE(game.state(), applied);
}

// Applied once more with nothing lit that would go out: no undo step that would take back nothing,
// but the views are still told of the settings.
void TestSettingsApplied::unchangedGameMakesNoStep() {
    const settings::BoardSettingsRecord s = withFouls(true);
    Game game(s);
    playKeys(game, QStringLiteral("p1{ENTER}") + HomeFoul.repeated(5));
    game.settingsApplied();
    const std::size_t steps = game.history().undoCount();
    QSignalSpy changed(&game, &Game::changed);
    game.settingsApplied();
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).value<Game::Parts>(), Game::Parts(Game::Settings));
    QCOMPARE(game.history().undoCount(), steps);
    QCOMPARE(game.state().Bonus, IndicatorSides::Visitor);
}

// The settings' step makes no entry; undoing it marks none, and the undo after it marks the entry
// of the change before. Redo brings both back in the same order.
void TestSettingsApplied::logStaysInStepWithUndo() {
    const settings::BoardSettingsRecord s = withFouls(false);
    Game game(s);
    playKeys(game, QStringLiteral("h+2{ENTER}n{LEFT}"));
    game.settingsApplied();
    const auto& log = game.log().entries();
    QCOMPARE(log.size(), std::size_t(2));

    playKeys(game, QStringLiteral("{UNDO}"));
    QCOMPARE(game.state().Poss, IndicatorSides::Home);
    QVERIFY(!log[0].takenBack);
    QVERIFY(!log[1].takenBack);
    playKeys(game, QStringLiteral("{UNDO}"));
    QCOMPARE(game.state().Poss, IndicatorSides::None);
    QVERIFY(log[1].takenBack);
    QVERIFY(!log[0].takenBack);

    playKeys(game, QStringLiteral("{REDO}"));
    QCOMPARE(game.state().Poss, IndicatorSides::Home);
    QCOMPARE(log.size(), std::size_t(3));
    QCOMPARE(log[2].event, board::LogEvent::Possession);
    playKeys(game, QStringLiteral("{REDO}"));
    QCOMPARE(game.state().Poss, IndicatorSides::None);
    QCOMPARE(log.size(), std::size_t(3));
    QCOMPARE(game.state().HomeScore, qint16(2));
}

// Under a rule set with a double bonus, applying the settings puts out what the operator lit and
// works both lights out again from the period counts: the double bonus is not lost.
void TestSettingsApplied::underARuleSetBothLightsFollowTheSheet() {
    settings::BoardSettingsRecord s = withFouls(true);
    s.Fouls.RuleSet = board::RuleSetId::NcaaMen; // 1-and-1 from the 7th foul a half, 2 shots from the 10th
    Game game(s);
    playKeys(game, QStringLiteral("p1{ENTER}") + HomeFoul.repeated(10) + QStringLiteral("n{LEFT}"));
    QCOMPARE(game.state().Bonus, IndicatorSides::Visitor);
    QCOMPARE(game.state().DoubleBonus, IndicatorSides::Visitor);
    playKeys(game, QStringLiteral("u{UP}"));
    const board::GameState before = game.state();

    game.settingsApplied();
    QCOMPARE(game.state().Bonus, IndicatorSides::Visitor);
    QCOMPARE(game.state().DoubleBonus, IndicatorSides::Visitor);
    QCOMPARE(game.state().Poss, IndicatorSides::None);
    QCOMPARE(game.state().Fouls.HomeFouls, qint16(10));

    playKeys(game, QStringLiteral("{UNDO}"));
    QCOMPARE(game.state(), before);
}

void TestSettingsApplied::ruleSetChosenMidGameKeepsTheCountsShown_data() {
    QTest::addColumn<int>("rulesBefore");
    QTest::addColumn<int>("rulesAfter");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("applied");    // the fouls shown once the settings are applied
    QTest::addColumn<QString>("oneMore");    // and after one more home foul
    QTest::addColumn<QString>("nextPeriod"); // and after the next period key
    const int none = int(board::RuleSetId::None);
    const QString p2 = QStringLiteral("p2{ENTER}");
    QTest::newRow("FIBA chosen in the 2nd quarter keeps its counts")
        << none << int(board::RuleSetId::Fiba) << p2 + HomeFoul.repeated(3) + VisitorFoul.repeated(5) << "3,5"
        << "4,5"
        << "0,0";
    QTest::newRow("NCAA men chosen in the 2nd half keeps its counts, overtime goes on with them")
        << none << int(board::RuleSetId::NcaaMen) << p2 + HomeFoul.repeated(8) << "8,0"
        << "9,0"
        << "9,0";
    QTest::newRow("applied again in overtime: the half's fouls on an earlier line are not carried twice")
        << int(board::RuleSetId::NcaaMen) << int(board::RuleSetId::NcaaMen)
        << p2 + HomeFoul.repeated(6) + QStringLiteral("p3{ENTER}") << "6,0"
        << "7,0"
        << "7,0";
}

// A rule set chosen mid-game finds no fouls on the sheet: the counts the board shows go on the
// current period's line, so they stay on the board and count on, in the same one undo step.
void TestSettingsApplied::ruleSetChosenMidGameKeepsTheCountsShown() {
    QFETCH(int, rulesBefore);
    QFETCH(int, rulesAfter);
    QFETCH(QString, keys);
    settings::BoardSettingsRecord s = withFouls(true);
    s.Fouls.RuleSet = board::RuleSetId(rulesBefore);
    Game game(s);
    playKeys(game, keys);
    const board::GameState before = game.state();
    const auto fouls = [&] {
        return QStringLiteral("%1,%2").arg(game.state().Fouls.HomeFouls).arg(game.state().Fouls.VisitorFouls);
    };

    s.Fouls.RuleSet = board::RuleSetId(rulesAfter);
    game.settingsApplied();
    QTEST(fouls(), "applied");
    // Settings that change nothing of the game make no step to undo.
    if (game.state() != before) {
        playKeys(game, QStringLiteral("{UNDO}"));
        QCOMPARE(game.state(), before);
        playKeys(game, QStringLiteral("{REDO}"));
        QTEST(fouls(), "applied");
    }
    playKeys(game, HomeFoul);
    QTEST(fouls(), "oneMore");
    playKeys(game, QStringLiteral("a"));
    QTEST(fouls(), "nextPeriod");
}

QTEST_MAIN(TestSettingsApplied)
#include "tst_settingsapplied.moc"
