// The game alone, without a window: every kind of command, applied or typed, reports one change
// naming what changed and records one undo step, a command or key that changes nothing reports and
// records nothing, and undo and redo bring back exactly the game the other one left. Then the
// keyboard's command language typed as key sequences, the game clock on a time source moved by hand,
// and undo and redo, read as a spectator reads the board.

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
        {"period: the shot clock holds its new time", "", cmd::Period{typed(EntryOp::Equals, "2")},
         Game::Period | Game::ShotClockRuns, 1},
        {"period as it is", "", cmd::Period{typed(EntryOp::Equals, "0")}, none, 0},
        {"next period: nothing without a rule set", "", cmd::NextPeriod{}, none, 0},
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
        {"shot clock stopped on its own: its time as it is, kept", "", cmd::ShotClockStartStop{},
         Game::ShotClockRuns, 0},
        {"shot clock set", "", cmd::ShotClockSet{typed(EntryOp::Equals, "10")}, shot, 1},
        {"shot clock set to what it shows", "", cmd::ShotClockSet{typed(EntryOp::Equals, "24")}, none, 0},
        {"shot clock a second less", "", cmd::ShotClockSet{typed(EntryOp::Minus, "1")}, shot, 1},
        {"shot clock horn: no change of the game", "", cmd::ShotClockHorn{}, none, 0},
        {"undo", "h+2{ENTER}", cmd::Undo{}, Game::HomeScore, -1},
        {"nothing to undo", "", cmd::Undo{}, none, 0},
        {"redo", "h+2{ENTER}{UNDO}", cmd::Redo{}, Game::HomeScore, 1},
        {"nothing to redo", "", cmd::Redo{}, none, 0},
        {"new game", "v=3{ENTER}", cmd::NewGame{}, Game::VisitorScore, 1},
        {"new game of a fresh game", "", cmd::NewGame{}, none, 0},
        {"report: no change of the game", "h+2{ENTER}", cmd::WriteReport{}, none, 0},
        {"settings applied: the lights out", "u{UP}n{LEFT}", cmd::ApplySettings{},
         Game::Settings | Game::Bonus | Game::Possession, 1},
        {"settings applied with nothing lit", "", cmd::ApplySettings{}, Game::Settings, 0},
    };
}

// The board as a spectator reads it, from what the game gives its views: the clock's cells with the
// colon or the decimal point, the scores' and the period's cells, and the bonus and possession
// lights (home, visitor; "*" lit).
QString shown(const Game& game) {
    const auto digits = [](const auto& captions) {
        QString s;
        for (const qint16 c : captions)
            if (c >= 0) s += QString::number(c);
        return s;
    };
    const board::ClockFace& face = game.shownClock();
    QString clock;
    for (int i = 0; i < 4; ++i) {
        if (i == 2) clock += face.colon ? u':' : u'.';
        if (face.time[std::size_t(i)] >= 0) clock += QString::number(face.time[std::size_t(i)]);
    }
    const auto lights = [](board::IndicatorSides sides) {
        using board::IndicatorSides;
        const bool home = sides == IndicatorSides::Home || sides == IndicatorSides::Both;
        const bool visitor = sides == IndicatorSides::Visitor || sides == IndicatorSides::Both;
        return QString(home ? u'*' : u'-') + QString(visitor ? u'*' : u'-');
    };
    const board::GameState& st = game.state();
    return QStringLiteral("%1 H%2 V%3 P%4 B%5 N%6")
        .arg(clock, digits(board::scoreCaptions(st.HomeScore)), digits(board::scoreCaptions(st.VisitorScore)),
             QString::number(st.PeriodNumber), lights(st.Bonus), lights(st.Poss));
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
    // The keyboard's command language, the clock on time moved by hand, and undo, as the board
    // shows them.
    void keySequences_data();
    void keySequences();
    void undoLeavesARunningClockAlone();
    void undoKeepsAtLeastAHundredSteps();
    void clockStartStopBanksTheRun();
    void clockStopWithinFirstTickUsesNothing();
    void clockAcrossTheMinuteMark();
    void clockRunsOut();
    void clockIgnoresSystemTimeJumpsAndMidnight();
    void setAndResetWhileRunning();
    void keysFasterThanTicksAreAllTaken();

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
    // Each buzzer key asks for it: holding back a second buzz while one sounds, and silence without
    // a sound, are the player's (tst_board_buzzer).
    QCOMPARE(buzzer.count(), 2);
    // The clock running out sounds it.
    play(QStringLiteral("t.01{ENTER}s@20"));
    QVERIFY(!m_game->clockRunning());
    QCOMPARE(buzzer.count(), 3);
    // A tick that comes after the clock has stopped at 0 (one already queued) is no second end.
    const size_t logged = m_game->log().entries().size();
    play(QStringLiteral("@5"));
    QCOMPARE(buzzer.count(), 3);
    QCOMPARE(m_game->log().entries().size(), logged);
}

void TestGame::keySequences_data() {
    QTest::addColumn<QString>("bindings"); // e.g. "HomeKey=53"
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("entryText");

    const QString nines14(14, u'9');
    QTest::newRow("add to home") << ""
                                 << "h=10{ENTER}h+3{ENTER}"
                                 << "10:00 H13 V0 P0 B-- N--"
                                 << "";
    QTest::newRow("number before mode") << ""
                                        << "h=10{ENTER}3+h{ENTER}"
                                        << "10:00 H13 V0 P0 B-- N--"
                                        << "";
    QTest::newRow("no operator does nothing") << ""
                                              << "h3{ENTER}+3{ENTER}"
                                              << "10:00 H0 V0 P0 B-- N--"
                                              << "";
    QTest::newRow("period set") << ""
                                << "p7{ENTER}"
                                << "10:00 H0 V0 P7 B-- N--"
                                << "";
    QTest::newRow("period limited") << ""
                                    << "p12{ENTER}"
                                    << "10:00 H0 V0 P9 B-- N--"
                                    << "";
    QTest::newRow("period minus") << ""
                                  << "p2{ENTER}p-5{ENTER}"
                                  << "10:00 H0 V0 P0 B-- N--"
                                  << "";
    QTest::newRow("period plus") << ""
                                 << "p2{ENTER}p+1{ENTER}"
                                 << "10:00 H0 V0 P3 B-- N--"
                                 << "";
    QTest::newRow("visitor above range") << ""
                                         << "v=250{ENTER}"
                                         << "10:00 H0 V199 P0 B-- N--"
                                         << "";
    QTest::newRow("visitor half on 10") << ""
                                        << "v=10{ENTER}v+2.5{ENTER}"
                                        << "10:00 H0 V12 P0 B-- N--"
                                        << "";
    QTest::newRow("visitor half on 11") << ""
                                        << "v=11{ENTER}v+2.5{ENTER}"
                                        << "10:00 H0 V14 P0 B-- N--"
                                        << "";
    QTest::newRow("visitor below zero") << ""
                                        << "v=12{ENTER}v-40{ENTER}"
                                        << "10:00 H0 V0 P0 B-- N--"
                                        << "";
    QTest::newRow("fourteen nines") << ""
                                    << "h=" + nines14 + "{ENTER}"
                                    << "10:00 H199 V0 P0 B-- N--"
                                    << "";
    QTest::newRow("hundreds") << ""
                              << "h=105{ENTER}v=57{ENTER}"
                              << "10:00 H105 V57 P0 B-- N--"
                              << "";
    QTest::newRow("space starts over") << ""
                                       << "h+1 v+2{ENTER}"
                                       << "10:00 H0 V2 P0 B-- N--"
                                       << "";
    QTest::newRow("bonus left") << ""
                                << "u{LEFT}"
                                << "10:00 H0 V0 P0 B*- N--"
                                << "";
    QTest::newRow("bonus left then up") << ""
                                        << "u{LEFT}{UP}"
                                        << "10:00 H0 V0 P0 B** N--"
                                        << "";
    QTest::newRow("bonus up then down") << ""
                                        << "u{UP}{DOWN}"
                                        << "10:00 H0 V0 P0 B-- N--"
                                        << "";
    QTest::newRow("bonus right") << ""
                                 << "u{RIGHT}"
                                 << "10:00 H0 V0 P0 B-* N--"
                                 << "";
    QTest::newRow("bonus ends with space") << ""
                                           << "u{LEFT} {RIGHT}"
                                           << "10:00 H0 V0 P0 B*- N--"
                                           << "";
    QTest::newRow("poss up does nothing") << ""
                                          << "n{UP}"
                                          << "10:00 H0 V0 P0 B-- N--"
                                          << "";
    QTest::newRow("poss right") << ""
                                << "n{LEFT}{RIGHT}"
                                << "10:00 H0 V0 P0 B-- N-*"
                                << "";
    QTest::newRow("poss down") << ""
                               << "n{LEFT}{DOWN}"
                               << "10:00 H0 V0 P0 B-- N--"
                               << "";
    QTest::newRow("bonus and poss independent") << ""
                                                << "u{UP}n{LEFT}"
                                                << "10:00 H0 V0 P0 B** N*-"
                                                << "";
    QTest::newRow("unbound keys ignored") << ""
                                          << "1xS{BS}{TAB}2"
                                          << "10:00 H0 V0 P0 B-- N--"
                                          << "12";
    QTest::newRow("home key on a digit") << "HomeKey=53"
                                         << "=125{ENTER}"
                                         << "10:00 H12 V0 P0 B-- N--"
                                         << "";
    QTest::newRow("key bound twice acts first") << "VisitorKey=104"
                                                << "h=4{ENTER}"
                                                << "10:00 H4 V0 P0 B-- N--"
                                                << "";
    QTest::newRow("case matters") << ""
                                  << "H=4{ENTER}"
                                  << "10:00 H0 V0 P0 B-- N--"
                                  << "";
    QTest::newRow("upper-case binding") << "HomeKey=72"
                                        << "H=4{ENTER}h=5{ENTER}"
                                        << "10:00 H4 V0 P0 B-- N--"
                                        << "";
    QTest::newRow("binding takes plus") << "HomeKey=43"
                                        << "=3+{ENTER}"
                                        << "10:00 H3 V0 P0 B-- N--"
                                        << "";
    QTest::newRow("bonus key percent disables left") << "BonusKey=37"
                                                     << "%{LEFT}{RIGHT}"
                                                     << "10:00 H0 V0 P0 B-* N--"
                                                     << "";
    QTest::newRow("set clock") << ""
                               << "t20.30{ENTER}"
                               << "20:30 H0 V0 P0 B-- N--"
                               << "";
    QTest::newRow("set clock seconds") << ""
                                       << "t1.75{ENTER}"
                                       << "2:15 H0 V0 P0 B-- N--"
                                       << "";
    QTest::newRow("set clock below a minute") << ""
                                              << "t.05{ENTER}"
                                              << "5.0 H0 V0 P0 B-- N--"
                                              << "";
    QTest::newRow("set clock cut") << ""
                                   << "t12.555{ENTER}"
                                   << "12:55 H0 V0 P0 B-- N--"
                                   << "";
    QTest::newRow("set clock tenths") << ""
                                      << "t0.29{ENTER}"
                                      << "29.0 H0 V0 P0 B-- N--"
                                      << "";
    QTest::newRow("set clock out of range") << ""
                                            << "t99.6{ENTER}"
                                            << "10:00 H0 V0 P0 B-- N--"
                                            << "";
    QTest::newRow("set clock zero") << ""
                                    << "t0{ENTER}t.{ENTER}"
                                    << "10:00 H0 V0 P0 B-- N--"
                                    << "";
    QTest::newRow("reset shows the set time") << ""
                                              << "t12.5{ENTER}r"
                                              << "12:50 H0 V0 P0 B-- N--"
                                              << "";
    QTest::newRow("undo a score") << ""
                                  << "h=10{ENTER}h+3{ENTER}{UNDO}"
                                  << "10:00 H10 V0 P0 B-- N--"
                                  << "";
    QTest::newRow("undo twice, redo once") << ""
                                           << "h=10{ENTER}v=5{ENTER}p2{ENTER}{UNDO}{UNDO}{REDO}"
                                           << "10:00 H10 V5 P0 B-- N--"
                                           << "";
    QTest::newRow("redo with ctrl+y") << ""
                                      << "p2{ENTER}p+1{ENTER}{UNDO}{UNDO}{REDOY}"
                                      << "10:00 H0 V0 P2 B-- N--"
                                      << "";
    QTest::newRow("a new change drops the redo") << ""
                                                 << "h=10{ENTER}{UNDO}v=2{ENTER}{REDO}{REDOY}"
                                                 << "10:00 H0 V2 P0 B-- N--"
                                                 << "";
    QTest::newRow("undo the indicators") << ""
                                         << "u{LEFT}{UP}n{RIGHT}{UNDO}{UNDO}"
                                         << "10:00 H0 V0 P0 B*- N--"
                                         << "";
    QTest::newRow("an arrow that changes nothing is no step") << ""
                                                              << "u{LEFT}{LEFT}n{UP}{UNDO}"
                                                              << "10:00 H0 V0 P0 B-- N--"
                                                              << "";
    QTest::newRow("undo and redo a clock set") << ""
                                               << "t12{ENTER}t.35{ENTER}{UNDO}{UNDO}{REDO}"
                                               << "12:00 H0 V0 P0 B-- N--"
                                               << "";
    QTest::newRow("an entry in progress is left alone") << ""
                                                        << "v=3{ENTER}h+12{UNDO}"
                                                        << "10:00 H0 V0 P0 B-- N--"
                                                        << "12";
    QTest::newRow("nothing to undo or redo") << ""
                                             << "{UNDO}{REDO}{REDOY}h+1{ENTER}{REDO}"
                                             << "10:00 H1 V0 P0 B-- N--"
                                             << "";
    QTest::newRow("pending entry kept") << ""
                                        << "h+12"
                                        << "10:00 H0 V0 P0 B-- N--"
                                        << "12";
}

void TestGame::keySequences() {
    QFETCH(QString, bindings);
    QFETCH(QString, script);
    QFETCH(QString, expected);
    QFETCH(QString, entryText);
    if (!bindings.isEmpty()) {
        const auto kv = bindings.split(u'=');
        auto& s = m_settings;
        const qint16 code = qint16(kv[1].toInt());
        if (kv[0] == u"HomeKey")
            s.HomeKey = code;
        else if (kv[0] == u"VisitorKey")
            s.VisitorKey = code;
        else if (kv[0] == u"BonusKey")
            s.BonusKey = code;
    }
    play(script);
    QCOMPARE(shown(*m_game), expected);
    QCOMPARE(m_game->entry().EntryText, entryText);
    QVERIFY(!m_game->clockRunning());
}

void TestGame::undoLeavesARunningClockAlone() {
    play(QStringLiteral("t12{ENTER}s"));
    m_time.advance(5300);
    m_game->tick();
    // The set is not undone while the clock runs; a score is, and the clock runs on untouched.
    play(QStringLiteral("h=3{ENTER}{UNDO}{UNDO}"));
    QVERIFY(m_game->clockRunning());
    QCOMPARE(shown(*m_game), QStringLiteral("11:55 H0 V0 P0 B-- N--"));
    QCOMPARE(m_game->clock().runElapsed(), Decimal::fromTenths(53));
    m_time.advance(1000);
    m_game->tick();
    QCOMPARE(shown(*m_game), QStringLiteral("11:54 H0 V0 P0 B-- N--"));
    // Redo of the score while running; then, stopped, the set is undone and the clock stands.
    play(QStringLiteral("{REDO}s{UNDO}"));
    QVERIFY(!m_game->clockRunning());
    QCOMPARE(shown(*m_game), QStringLiteral("11:54 H0 V0 P0 B-- N--"));
    play(QStringLiteral("{UNDO}"));
    QVERIFY(!m_game->clockRunning());
    QCOMPARE(shown(*m_game), QStringLiteral("10:00 H0 V0 P0 B-- N--"));
    // Redo brings back the board the undo left: the set with the 6.3 s run since it.
    play(QStringLiteral("{REDO}"));
    QCOMPARE(shown(*m_game), QStringLiteral("11:54 H0 V0 P0 B-- N--"));
    // A reset while running, undone: the time it showed comes back, the clock still stopped.
    play(QStringLiteral("s"));
    m_time.advance(20000);
    m_game->tick();
    play(QStringLiteral("r"));
    QCOMPARE(shown(*m_game), QStringLiteral("12:00 H0 V0 P0 B-- N--"));
    play(QStringLiteral("{UNDO}"));
    QVERIFY(!m_game->clockRunning());
    QCOMPARE(shown(*m_game), QStringLiteral("11:34 H0 V0 P0 B-- N--"));
    // Started from there it counts on from the time brought back.
    play(QStringLiteral("s"));
    m_time.advance(1000);
    m_game->tick();
    QCOMPARE(shown(*m_game), QStringLiteral("11:33 H0 V0 P0 B-- N--"));
}

void TestGame::undoKeepsAtLeastAHundredSteps() {
    QString script;
    for (int i = 0; i < 150; ++i)
        script += QStringLiteral("h+1{ENTER}");
    play(script);
    QCOMPARE(m_game->state().HomeScore, qint16(150));
    play(QString(QStringLiteral("{UNDO}")).repeated(150));
    QCOMPARE(m_game->state().HomeScore, qint16(0));
    play(QString(QStringLiteral("{REDOY}")).repeated(100));
    QCOMPARE(m_game->state().HomeScore, qint16(100));
}

void TestGame::clockStartStopBanksTheRun() {
    play(QStringLiteral("s"));
    QVERIFY(m_game->clockRunning());
    m_time.advance(5300);
    m_game->tick();
    play(QStringLiteral("s"));
    QVERIFY(!m_game->clockRunning());
    QCOMPARE(shown(*m_game), QStringLiteral("9:55 H0 V0 P0 B-- N--"));
    QCOMPARE(m_game->clock().usedBefore(), Decimal::fromTenths(53));
    play(QStringLiteral("s"));
    m_time.advance(4700);
    m_game->tick();
    play(QStringLiteral("s"));
    QCOMPARE(shown(*m_game), QStringLiteral("9:50 H0 V0 P0 B-- N--"));
    QCOMPARE(m_game->clock().usedBefore(), Decimal(10));
}

void TestGame::clockStopWithinFirstTickUsesNothing() {
    play(QStringLiteral("s"));
    m_time.advance(2000);
    m_game->tick();
    play(QStringLiteral("s"));
    // A second run stopped before its first tick adds nothing, though the first run used time.
    play(QStringLiteral("s"));
    m_time.advance(30);
    play(QStringLiteral("s"));
    QCOMPARE(m_game->clock().usedBefore(), Decimal(2));
    QCOMPARE(shown(*m_game), QStringLiteral("9:58 H0 V0 P0 B-- N--"));
}

void TestGame::clockAcrossTheMinuteMark() {
    play(QStringLiteral("t1{ENTER}s"));
    m_game->tick();
    QCOMPARE(shown(*m_game), QStringLiteral("1:00 H0 V0 P0 B-- N--"));
    QStringList seen;
    for (int i = 0; i < 600; ++i) {
        m_time.advance(100);
        m_game->tick();
        seen << shown(*m_game).section(u' ', 0, 0);
    }
    QCOMPARE(seen.at(0), QStringLiteral("59.9"));
    QCOMPARE(seen.at(1), QStringLiteral("59.8"));
    QCOMPARE(seen.at(590), QStringLiteral("0.9"));
    QCOMPARE(seen.at(598), QStringLiteral("0.1"));
    QCOMPARE(seen.at(599), QStringLiteral("0.0"));
    QVERIFY(!m_game->clockRunning());
}

void TestGame::clockRunsOut() {
    play(QStringLiteral("t.05{ENTER}s"));
    m_time.advance(4950);
    m_game->tick();
    QCOMPARE(shown(*m_game).section(u' ', 0, 0), QStringLiteral("0.1"));
    m_time.advance(100);
    m_game->tick();
    QVERIFY(!m_game->clockRunning());
    QCOMPARE(shown(*m_game).section(u' ', 0, 0), QStringLiteral("0.0"));
    QCOMPARE(m_game->clock().usedBefore(), Decimal(5));
    // Started again, the first tick finds no time left and stops at once.
    play(QStringLiteral("s"));
    QVERIFY(m_game->clockRunning());
    m_time.advance(40);
    m_game->tick();
    QVERIFY(!m_game->clockRunning());
    QCOMPARE(shown(*m_game).section(u' ', 0, 0), QStringLiteral("0.0"));
    // Reset gives the set time back.
    play(QStringLiteral("r"));
    QCOMPARE(shown(*m_game).section(u' ', 0, 0), QStringLiteral("5.0"));
}

void TestGame::clockIgnoresSystemTimeJumpsAndMidnight() {
    m_time.local = {2026, 12, 31, 23, 59, 58, 500};
    play(QStringLiteral("s"));
    m_time.advance(3000); // across midnight into the new year
    m_game->tick();
    QCOMPARE(m_game->clock().runElapsed(), Decimal(3));
    // The system time jumps an hour forward, then two hours back: the game clock counts on.
    m_time.local.hour = 1;
    m_time.advance(1000);
    m_game->tick();
    QCOMPARE(m_game->clock().runElapsed(), Decimal(4));
    m_time.local = {2026, 12, 31, 22, 0, 0, 0};
    m_time.advance(1000);
    m_game->tick();
    QCOMPARE(m_game->clock().runElapsed(), Decimal(5));
    QVERIFY(m_game->clockRunning());
    QCOMPARE(shown(*m_game).section(u' ', 0, 0), QStringLiteral("9:55"));
}

void TestGame::setAndResetWhileRunning() {
    play(QStringLiteral("s"));
    m_time.advance(2000);
    m_game->tick();
    play(QStringLiteral("t99.6{ENTER}"));
    QVERIFY(m_game->clockRunning());
    play(QStringLiteral("t20.30{ENTER}"));
    QVERIFY(!m_game->clockRunning());
    QCOMPARE(shown(*m_game).section(u' ', 0, 0), QStringLiteral("20:30"));
    play(QStringLiteral("s"));
    m_time.advance(2000);
    m_game->tick();
    play(QStringLiteral("r"));
    QVERIFY(!m_game->clockRunning());
    QCOMPARE(shown(*m_game).section(u' ', 0, 0), QStringLiteral("20:30"));
    QCOMPARE(m_game->clock().usedBefore(), Decimal(0));
}

void TestGame::keysFasterThanTicksAreAllTaken() {
    play(QStringLiteral("s"));
    // A burst of keys between two ticks: every one of them counts.
    QString burst;
    for (int i = 0; i < 50; ++i)
        burst += QStringLiteral("h+1{ENTER}");
    play(burst);
    m_time.advance(100);
    m_game->tick();
    QCOMPARE(m_game->state().HomeScore, qint16(50));
    // A number of a million digits is limited without a fuss.
    m_game->keyPress('v');
    m_game->keyPress('=');
    for (int i = 0; i < 1'000'000; ++i)
        m_game->keyPress('9');
    m_game->keyPress(13);
    QCOMPARE(m_game->state().VisitorScore, qint16(199));
}

QTEST_GUILESS_MAIN(TestGame)
#include "tst_game.moc"
