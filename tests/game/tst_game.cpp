// The game alone, without a window: every kind of command, applied or typed, reports one change
// naming what changed and records one undo step, a command or key that changes nothing reports and
// records nothing, and undo and redo bring back exactly the game the other one left.

#include "game/Game.h"
#include "platform/core/TimeSource.h"
#include "settings/BoardSettings.h"
#include "support/GameKeys.h"

#include <QSignalSpy>
#include <QTest>

#include <set>
#include <vector>

using board::Game;
using board::GameCommand;
using board::GameSnapshot;
using platform::Decimal;
namespace cmd = board::command;

namespace {

/// One command applied to a game set up by a key script first.
struct CommandRow {
    const char* name;
    QString before;
    GameCommand command;
    int parts;     ///< what the one change names; 0: no change at all
    int undoSteps; ///< change of the number of steps to undo
};

cmd::Typed typed(board::EntryOp op, const char* number) {
    return {op, board::EntryNumber::read(QString::fromLatin1(number))};
}

// Every kind of command on a fresh game with team fouls, timeouts and the shot clock on, and each
// once more where it changes nothing.
std::vector<CommandRow> commandRows() {
    using board::EntryOp;
    using board::IndicatorSides;
    using board::TeamSide;
    const int none = 0;
    const auto shot = int(Game::ShotClockShown);
    return {
        {"score", "", cmd::Score{TeamSide::Home, typed(EntryOp::Plus, "2")}, Game::HomeScore, 1},
        {"score unchanged", "", cmd::Score{TeamSide::Visitor, typed(EntryOp::Minus, "1")}, none, 0},
        {"period", "", cmd::Period{typed(EntryOp::Equals, "2")}, Game::Period, 1},
        {"period as it is", "", cmd::Period{typed(EntryOp::Equals, "0")}, none, 0},
        {"bonus", "", cmd::Bonus{IndicatorSides::Both}, Game::Bonus, 1},
        {"bonus as it is", "", cmd::Bonus{IndicatorSides::None}, none, 0},
        {"possession", "", cmd::Possession{IndicatorSides::Visitor}, Game::Possession, 1},
        {"possession never both", "", cmd::Possession{IndicatorSides::Both}, none, 0},
        {"start the clock", "", cmd::StartStopClock{}, Game::ClockRunning, 0},
        {"set the clock", "", cmd::SetClock{board::EntryNumber::read(QStringLiteral("5"))}, Game::ClockTime,
         1},
        {"clock set out of range", "", cmd::SetClock{board::EntryNumber::read(QStringLiteral("100"))}, none,
         0},
        {"reset a used clock", "~30", cmd::ResetClock{}, Game::ClockTime, 1},
        {"reset a fresh clock", "", cmd::ResetClock{}, none, 0},
        {"buzzer: no change of the game", "", cmd::Buzzer{}, none, 0},
        {"foul", "", cmd::Foul{TeamSide::Home, std::nullopt}, Game::TeamFoulCounts, 1},
        {"fouls corrected to what they are", "", cmd::Foul{TeamSide::Home, typed(EntryOp::Equals, "0")}, none,
         0},
        {"timeout", "", cmd::Timeout{TeamSide::Visitor, std::nullopt}, Game::Timeouts, 1},
        {"timeouts corrected", "", cmd::Timeout{TeamSide::Visitor, typed(EntryOp::Minus, "1")},
         Game::Timeouts, 1},
        {"timeout with none left", "i=0{RIGHT}", cmd::Timeout{TeamSide::Visitor, std::nullopt}, none, 0},
        {"shot clock short", "", cmd::ShotClockReset{cmd::ShotClockReset::To::Short}, shot, 1},
        {"shot clock full as it is", "", cmd::ShotClockReset{cmd::ShotClockReset::To::Full}, none, 0},
        {"shot clock dark", "", cmd::ShotClockDark{}, shot, 1},
        {"undo", "h+2{ENTER}", cmd::Undo{}, Game::HomeScore, -1},
        {"nothing to undo", "", cmd::Undo{}, none, 0},
        {"redo", "h+2{ENTER}{UNDO}", cmd::Redo{}, Game::HomeScore, 1},
        {"nothing to redo", "", cmd::Redo{}, none, 0},
        {"new game", "v=3{ENTER}", cmd::NewGame{}, Game::VisitorScore, 1},
        {"new game of a fresh game", "", cmd::NewGame{}, none, 0},
    };
}

} // namespace

class TestGame : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void oneChangeOneStepPerCommand_data();
    void oneChangeOneStepPerCommand();
    void undoThenRedoGivesBackTheSameGame_data();
    void undoThenRedoGivesBackTheSameGame();
    void newGameIsUndoableAndStopsTheClock();
    void everyCommandOneChangeOneStep_data();
    void everyCommandOneChangeOneStep();
    void everyKindOfCommandHasARow();
    void entryReportsApartFromTheGame();
    void requestsGoToWhoeverShowsThem();

private:
    /// Plays a script in which "~N" lets N tenths of a second pass with the clock running (started
    /// and stopped around them) and "@N" lets them pass with one tick, whatever the clock does.
    void play(const QString& script);

    settings::BoardSettingsRecord m_settings;
    platform::ManualTimeSource m_time;
    std::unique_ptr<Game> m_game;
};

void TestGame::init() {
    m_settings = settings::defaultSettings();
    m_time = platform::ManualTimeSource();
    platform::setTimeSource(&m_time);
    m_game = std::make_unique<Game>(m_settings);
    m_game->setBuzzerReady(true);
}

void TestGame::cleanup() {
    m_game.reset();
    platform::setTimeSource(nullptr);
}

void TestGame::play(const QString& script) {
    qsizetype i = 0;
    while (i < script.size()) {
        const QChar c = script[i];
        if (c != u'~' && c != u'@') {
            const qsizetype next = script.indexOf(QRegularExpression(QStringLiteral("[~@]")), i);
            const qsizetype end = next < 0 ? script.size() : next;
            playKeys(*m_game, script.mid(i, end - i));
            i = end;
            continue;
        }
        qsizetype j = i + 1;
        while (j < script.size() && script[j].isDigit())
            ++j;
        const int tenths = script.mid(i + 1, j - i - 1).toInt();
        if (c == u'~') playKeys(*m_game, QStringLiteral("s"));
        m_time.advance(100 * tenths);
        m_game->tick();
        if (c == u'~') playKeys(*m_game, QStringLiteral("s"));
        i = j;
    }
}

void TestGame::oneChangeOneStepPerCommand_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("parts");
    QTest::addColumn<int>("undoSteps"); // change of the number of steps to undo

    const int none = 0;
    QTest::newRow("home score") << ""
                                << "h+2{ENTER}" << int(Game::HomeScore) << 1;
    QTest::newRow("visitor score") << ""
                                   << "v=5{ENTER}" << int(Game::VisitorScore) << 1;
    QTest::newRow("period") << ""
                            << "p+1{ENTER}" << int(Game::Period) << 1;
    QTest::newRow("bonus") << ""
                           << "u{UP}" << int(Game::Bonus) << 1;
    QTest::newRow("possession") << ""
                                << "n{RIGHT}" << int(Game::Possession) << 1;
    QTest::newRow("set the clock") << ""
                                   << "t5{ENTER}" << int(Game::ClockTime) << 1;
    QTest::newRow("reset a used clock") << "~30"
                                        << "r" << int(Game::ClockTime) << 1;
    QTest::newRow("reset a running clock") << "s@30"
                                           << "r" << int(Game::ClockTime | Game::ClockRunning) << 1;
    QTest::newRow("set a running clock") << "s@30"
                                         << "t9{ENTER}" << int(Game::ClockTime | Game::ClockRunning) << 1;
    QTest::newRow("start the clock") << ""
                                     << "s" << int(Game::ClockRunning) << 0;
    QTest::newRow("stop the clock") << "s@30"
                                    << "s" << int(Game::ClockRunning) << 0;
    QTest::newRow("undo") << "h+2{ENTER}"
                          << "{UNDO}" << int(Game::HomeScore) << -1;
    QTest::newRow("redo") << "h+2{ENTER}{UNDO}"
                          << "{REDO}" << int(Game::HomeScore) << 1;
    // Keys that change nothing of the game.
    QTest::newRow("score unchanged") << ""
                                     << "h+0{ENTER}" << none << 0;
    QTest::newRow("score past its limit") << "h=199{ENTER}"
                                          << "h+1{ENTER}" << none << 0;
    QTest::newRow("bonus as it is") << "u{LEFT}"
                                    << "u{LEFT}" << none << 0;
    QTest::newRow("possession never both") << ""
                                           << "n{UP}" << none << 0;
    QTest::newRow("reset a fresh clock") << ""
                                         << "r" << none << 0;
    QTest::newRow("clock set to what it shows") << ""
                                                << "t10{ENTER}" << none << 0;
    QTest::newRow("clock time out of range") << ""
                                             << "t100{ENTER}" << none << 0;
    QTest::newRow("entry without Enter") << ""
                                         << "h+5" << none << 0;
    QTest::newRow("started over") << ""
                                  << "h+5 " << none << 0;
    QTest::newRow("Enter alone") << ""
                                 << "{ENTER}" << none << 0;
    QTest::newRow("buzzer") << ""
                            << "b" << none << 0;
    QTest::newRow("unbound letter") << ""
                                    << "x" << none << 0;
    QTest::newRow("nothing to undo") << ""
                                     << "{UNDO}" << none << 0;
    QTest::newRow("nothing to redo") << "h+1{ENTER}"
                                     << "{REDO}" << none << 0;
}

void TestGame::oneChangeOneStepPerCommand() {
    QFETCH(QString, before);
    QFETCH(QString, command);
    QFETCH(int, parts);
    QFETCH(int, undoSteps);
    play(before);
    QSignalSpy changed(m_game.get(), &Game::changed);
    const int stepsBefore = int(m_game->history().undoCount());
    play(command);
    if (parts == 0) {
        QCOMPARE(changed.count(), 0);
    } else {
        QCOMPARE(changed.count(), 1);
        QCOMPARE(int(changed.at(0).at(0).value<Game::Parts>()), parts);
    }
    QCOMPARE(int(m_game->history().undoCount()) - stepsBefore, undoSteps);
}

void TestGame::everyCommandOneChangeOneStep_data() {
    QTest::addColumn<int>("row");
    const auto rows = commandRows();
    for (std::size_t i = 0; i < rows.size(); ++i)
        QTest::newRow(rows[i].name) << int(i);
}

void TestGame::everyCommandOneChangeOneStep() {
    QFETCH(int, row);
    const CommandRow r = commandRows()[std::size_t(row)];
    m_settings.Fouls.FoulsOn = true;
    m_settings.Fouls.TimeoutsOn = true;
    m_settings.ShotClock.Enabled = true;
    m_game->shotClockSettingsApplied();
    play(r.before);
    QSignalSpy changed(m_game.get(), &Game::changed);
    const int stepsBefore = int(m_game->history().undoCount());
    m_game->apply(r.command);
    if (r.parts == 0) {
        QCOMPARE(changed.count(), 0);
    } else {
        QCOMPARE(changed.count(), 1);
        QCOMPARE(int(changed.at(0).at(0).value<Game::Parts>()), r.parts);
    }
    QCOMPARE(int(m_game->history().undoCount()) - stepsBefore, r.undoSteps);
}

void TestGame::everyKindOfCommandHasARow() {
    std::set<std::size_t> kinds;
    for (const CommandRow& r : commandRows())
        kinds.insert(r.command.index());
    QCOMPARE(kinds.size(), std::variant_size_v<GameCommand>);
}

void TestGame::undoThenRedoGivesBackTheSameGame_data() {
    QTest::addColumn<QString>("step");  // the step undone and redone
    QTest::addColumn<QString>("after"); // what happens after it, before the undo

    QTest::newRow("set the clock, then run") << "t5{ENTER}"
                                             << "~30";
    QTest::newRow("reset the clock, then run") << "t5{ENTER}~20r"
                                               << "~30";
    QTest::newRow("score, clock run between") << "h+2{ENTER}"
                                              << "~30";
    QTest::newRow("period") << "p=3{ENTER}"
                            << "~7";
    QTest::newRow("bonus") << "u{UP}"
                           << "~12";
    QTest::newRow("possession") << "n{LEFT}"
                                << "";
    QTest::newRow("fresh game") << "h=12{ENTER}~40{NEWGAME}"
                                << "~25";
}

void TestGame::undoThenRedoGivesBackTheSameGame() {
    QFETCH(QString, step);
    QFETCH(QString, after);
    play(step);
    play(after);
    const GameSnapshot left = m_game->snapshot();
    m_game->apply(cmd::Undo{});
    const GameSnapshot undone = m_game->snapshot();
    QVERIFY(undone != left);
    m_game->apply(cmd::Redo{});
    QCOMPARE(m_game->snapshot(), left);
    QCOMPARE(m_game->snapshot().ClockUsed, left.ClockUsed);
    m_game->apply(cmd::Undo{});
    QCOMPARE(m_game->snapshot(), undone);
    // The clock shows what the game says, too.
    QCOMPARE(m_game->shownClock(), board::clockFace(undone.timeLeft()));
}

void TestGame::newGameIsUndoableAndStopsTheClock() {
    play(QStringLiteral("h=12{ENTER}v=9{ENTER}p2{ENTER}u{UP}n{LEFT}t8{ENTER}s@50"));
    QVERIFY(m_game->clockRunning());
    m_game->apply(cmd::NewGame{});
    QVERIFY(!m_game->clockRunning());
    QCOMPARE(m_game->snapshot(), GameSnapshot{});
    QCOMPARE(m_game->shownClock(), board::clockFace(Decimal(600)));
    m_game->apply(cmd::Undo{});
    GameSnapshot expected;
    expected.HomeScore = 12;
    expected.VisitorScore = 9;
    expected.PeriodNumber = 2;
    expected.Bonus = board::IndicatorSides::Both;
    expected.Poss = board::IndicatorSides::Home;
    expected.ClockSetting = 480;
    expected.ClockUsed = Decimal(5);
    QCOMPARE(m_game->snapshot(), expected);
}

void TestGame::entryReportsApartFromTheGame() {
    QSignalSpy changed(m_game.get(), &Game::changed);
    QSignalSpy entry(m_game.get(), &Game::entryChanged);
    play(QStringLiteral("h+12"));
    QCOMPARE(entry.count(), 4);
    QCOMPARE(m_game->entry().EntryText, QStringLiteral("12"));
    QCOMPARE(changed.count(), 0);
    play(QStringLiteral("{ENTER}"));
    QCOMPARE(entry.count(), 5);
    QCOMPARE(changed.count(), 1);
    QVERIFY(m_game->entry().EntryText.isEmpty());
}

void TestGame::requestsGoToWhoeverShowsThem() {
    QSignalSpy options(m_game.get(), &Game::optionsRequested);
    QSignalSpy start(m_game.get(), &Game::startScreenRequested);
    QSignalSpy buzzer(m_game.get(), &Game::buzzerRequested);
    play(QStringLiteral("o{ESC}bb"));
    QCOMPARE(options.count(), 1);
    QCOMPARE(start.count(), 1);
    // One buzz until the player reports its end; none without a buzzer to sound.
    QCOMPARE(buzzer.count(), 1);
    m_game->buzzerDone();
    play(QStringLiteral("b"));
    QCOMPARE(buzzer.count(), 2);
    m_game->buzzerDone();
    m_game->setBuzzerReady(false);
    play(QStringLiteral("b"));
    QCOMPARE(buzzer.count(), 2);
    // The clock running out sounds it.
    m_game->setBuzzerReady(true);
    play(QStringLiteral("t.01{ENTER}s@20"));
    QVERIFY(!m_game->clockRunning());
    QCOMPARE(buzzer.count(), 3);
}

QTEST_GUILESS_MAIN(TestGame)
#include "tst_game.moc"
