// The shot clock in the game model, on time moved by hand: it counts while it and the game clock run,
// stops and starts on its own, resets running on while it counts and holding while it stands, is
// set and corrected, sounds once at 0 and stands there, goes dark when the game clock has less time
// left and then counts and sounds nothing, starts each period afresh, and comes back after undo
// (one step for each of its changes, running or not), redo and a fresh game. Switched off, it
// changes nothing at all.

#include "game/Game.h"
#include "platform/core/TimeSource.h"
#include "recovery/SavedGame.h"
#include "settings/BoardSettings.h"
#include "support/GameKeys.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

using board::Game;
using platform::Decimal;

class TestShotClock : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void face_data();
    void face();
    void everyTenthShownForItsTime_data();
    void everyTenthShownForItsTime();
    void runAsACrewDoes_data();
    void runAsACrewDoes();
    void undoWhileRunningLeavesTheGameClock();
    void followsTheGameClock_data();
    void followsTheGameClock();
    void reportsEachChangeOnce_data();
    void reportsEachChangeOnce();
    void neverDriftsFromTheGameClock();
    void offChangesNothing();
    void switchedOnStartsAtTheFullPeriod();
    void savedGameKeepsIt();
    void keptGameKeepsItsOwnStop_data();
    void keptGameKeepsItsOwnStop();
    void aloneSwitchedOnAndOff();
    void alonePutsASnapshotAsItsRulesSay();
    void aloneGoesDarkWhenTheGameClockGetsShorter();

private:
    void makeGame(bool tenths = true);
    /// Plays keys (as GameKeys.h names them); "@N" lets N tenths of a second pass and ticks once
    /// if the game clock runs, as its timer would.
    void play(const QString& script);
    /// Plays a row's script, as followsTheGameClock_data gives its columns, and checks the outcome.
    void playAndCheck();
    QString shown() const { return board::shotClockText(m_game->shownShotClock()); }

    settings::BoardSettingsRecord m_settings;
    platform::ManualTimeSource m_time;
    std::unique_ptr<Game> m_game;
};

void TestShotClock::init() {
    m_time = platform::ManualTimeSource();
    platform::setTimeSource(&m_time);
    makeGame();
}

void TestShotClock::cleanup() {
    m_game.reset();
    platform::setTimeSource(nullptr);
}

void TestShotClock::makeGame(bool tenths) {
    m_game.reset();
    m_settings = settings::defaultSettings();
    m_settings.ShotClock.Enabled = true;
    m_settings.ShotClock.TenthsBelowFive = tenths;
    m_game = std::make_unique<Game>(m_settings);
    m_game->shotClockSettingsApplied();
}

void TestShotClock::play(const QString& script) {
    static const QRegularExpression step(QStringLiteral("@(\\d+)"));
    qsizetype at = 0;
    for (const QRegularExpressionMatch& m : step.globalMatch(script)) {
        playKeys(*m_game, script.mid(at, m.capturedStart() - at));
        m_time.advance(100 * m.captured(1).toInt());
        if (m_game->clockRunning()) m_game->tick();
        at = m.capturedEnd();
    }
    playKeys(*m_game, script.mid(at));
}

void TestShotClock::face_data() {
    QTest::addColumn<QString>("left");
    QTest::addColumn<bool>("tenths");
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("point");

    QTest::newRow("full") << "24" << true << false << "24" << false;
    QTest::newRow("a tenth gone still shows the whole second") << "23.9" << true << false << "24" << false;
    QTest::newRow("ten") << "10" << true << false << "10" << false;
    QTest::newRow("below ten, first cell dark") << "9.1" << true << false << "10" << false;
    QTest::newRow("nine") << "9" << true << false << "9" << false;
    QTest::newRow("five, in tenths") << "5" << true << false << "5.0" << true;
    QTest::newRow("above five, whole") << "5.1" << true << false << "6" << false;
    QTest::newRow("below five, tenths") << "4.9" << true << false << "4.9" << true;
    QTest::newRow("last tenth") << "0.1" << true << false << "0.1" << true;
    QTest::newRow("zero with tenths") << "0" << true << false << "0.0" << true;
    QTest::newRow("below five without tenths") << "4.9" << false << false << "5" << false;
    QTest::newRow("last tenth without tenths") << "0.1" << false << false << "1" << false;
    QTest::newRow("zero without tenths") << "0" << false << false << "0" << false;
    QTest::newRow("ninety-nine") << "99" << true << false << "99" << false;
    QTest::newRow("dark") << "24" << true << true << "" << false;
}

void TestShotClock::face() {
    QFETCH(QString, left);
    QFETCH(bool, tenths);
    QFETCH(bool, dark);
    QFETCH(QString, text);
    QFETCH(bool, point);
    const board::ShotClockFace f = board::shotClockFace(*Decimal::parse(left), tenths, dark);
    QCOMPARE(board::shotClockText(f), text);
    QCOMPARE(f.point, point);
}

namespace {

// The columns of a played script and what it leads to, for playAndCheck().
void addScriptColumns() {
    QTest::addColumn<bool>("tenths");
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("shot");     // what the shot clock shows afterwards
    QTest::addColumn<QString>("left");     // its time left
    QTest::addColumn<int>("buzzers");      // shot clock buzzers requested
    QTest::addColumn<bool>("gameRunning"); // whether the game clock runs afterwards
}

} // namespace

void TestShotClock::followsTheGameClock_data() {
    addScriptColumns();

    // Runs and stops with the game clock.
    QTest::newRow("fresh") << true << ""
                           << "24"
                           << "24" << 0 << false;
    QTest::newRow("time passing with the clocks standing") << true << "@50"
                                                           << "24"
                                                           << "24" << 0 << false;
    QTest::newRow("a second run") << true << "s@10"
                                  << "23"
                                  << "23" << 0 << true;
    QTest::newRow("half a second shows the whole") << true << "s@5"
                                                   << "24"
                                                   << "23.5" << 0 << true;
    QTest::newRow("stops with the game clock") << true << "s@30s@50"
                                               << "21"
                                               << "21" << 0 << false;
    QTest::newRow("starts again with it") << true << "s@30s@50s@20"
                                          << "19"
                                          << "19" << 0 << true;
    QTest::newRow("tenths below five") << true << "s@195"
                                       << "4.5"
                                       << "4.5" << 0 << true;
    QTest::newRow("whole seconds without tenths") << false << "s@195"
                                                  << "5"
                                                  << "4.5" << 0 << true;
    // 0 sounds once and stops; the game clock goes on.
    QTest::newRow("zero") << true << "s@240"
                          << "0.0"
                          << "0" << 1 << true;
    QTest::newRow("stands at zero") << true << "s@239@5@10@30"
                                    << "0.0"
                                    << "0" << 1 << true;
    QTest::newRow("zero without tenths") << false << "s@240@10"
                                         << "0"
                                         << "0" << 1 << true;
    QTest::newRow("zero, stopped and started again") << true << "s@250s@10s@10"
                                                     << "0.0"
                                                     << "0" << 1 << true;
    QTest::newRow("a late last tick of the game clock") << true << "t.10{ENTER}ls@120"
                                                        << "14"
                                                        << "14" << 0 << false;
    QTest::newRow("dark at the game clock's late last tick") << true << "t.10{ENTER}s@120"
                                                             << ""
                                                             << "24" << 0 << false;
    QTest::newRow("zero at the game clock's end") << true
                                                  << "t.24{ENTER}c"
                                                     "s@240"
                                                  << "0.0"
                                                  << "0" << 1 << false;
    // Resets while running restart the count at once; while standing they wait for the clock.
    QTest::newRow("full reset while running") << true << "s@100c@10"
                                              << "23"
                                              << "23" << 0 << true;
    QTest::newRow("short reset while running") << true << "s@100x@10"
                                               << "13"
                                               << "13" << 0 << true;
    QTest::newRow("reset after a tick counts from that tick") << true << "s@100@1x@9"
                                                              << "14"
                                                              << "13.1" << 0 << true;
    QTest::newRow("reset while standing") << true << "s@100sx"
                                          << "14"
                                          << "14" << 0 << false;
    QTest::newRow("reset while standing, then run") << true
                                                    << "s@100sx"
                                                       "s@20"
                                                    << "12"
                                                    << "12" << 0 << true;
    QTest::newRow("reset after zero, sounds again") << true << "s@240c@240"
                                                    << "0.0"
                                                    << "0" << 2 << true;
    QTest::newRow("reset after zero") << true << "s@240@50c@10"
                                      << "23"
                                      << "23" << 1 << true;
    // Dark and lit by the key.
    QTest::newRow("dark key") << true << "l"
                              << ""
                              << "24" << 0 << false;
    QTest::newRow("dark key twice") << true << "ll"
                                    << "24"
                                    << "24" << 0 << false;
    QTest::newRow("dark while running counts nothing") << true << "s@10l@30l"
                                                       << "23"
                                                       << "23" << 0 << true;
    QTest::newRow("lit again, counting on") << true << "s@10l@30l@20"
                                            << "21"
                                            << "21" << 0 << true;
    QTest::newRow("a reset lights it") << true << "lx"
                                       << "14"
                                       << "14" << 0 << false;
    // Dark when the game clock has less time left.
    QTest::newRow("game clock set below it") << true << "t.20{ENTER}"
                                             << ""
                                             << "24" << 0 << false;
    QTest::newRow("game clock set equal") << true << "t.24{ENTER}"
                                          << "24"
                                          << "24" << 0 << false;
    QTest::newRow("reset above the game clock") << true << "t.30{ENTER}s@70c"
                                                << ""
                                                << "24" << 0 << true;
    QTest::newRow("reset below it again") << true << "t.30{ENTER}s@70cx"
                                          << "14"
                                          << "14" << 0 << true;
    QTest::newRow("lit by the operator stays lit") << true << "t.30{ENTER}s@70cl@10"
                                                   << "23"
                                                   << "23" << 0 << true;
    QTest::newRow("dark, silent where it would reach 0") << true << "sl@300"
                                                         << ""
                                                         << "24" << 0 << true;
    QTest::newRow("a second reset near the end stays dark") << true << "t.23{ENTER}sc@10c"
                                                            << ""
                                                            << "24" << 0 << true;
    QTest::newRow("dark after a reset above the game clock, silent at its 0")
        << true << "t.30{ENTER}s@70c@240"
        << ""
        << "24" << 0 << false;
}

void TestShotClock::followsTheGameClock() {
    playAndCheck();
}

void TestShotClock::playAndCheck() {
    QFETCH(bool, tenths);
    QFETCH(QString, script);
    QFETCH(QString, shot);
    QFETCH(QString, left);
    QFETCH(int, buzzers);
    QFETCH(bool, gameRunning);
    makeGame(tenths);
    QSignalSpy buzzer(m_game.get(), &Game::shotClockBuzzerRequested);
    play(script);
    QCOMPARE(shown(), shot);
    QCOMPARE(m_game->shotClock().timeLeft(), *Decimal::parse(left));
    QCOMPARE(buzzer.size(), buzzers);
    QCOMPARE(m_game->clockRunning(), gameRunning);
}

void TestShotClock::everyTenthShownForItsTime_data() {
    QTest::addColumn<int>("tenths"); // tenths of a second run from 6.0
    QTest::addColumn<QString>("shot");

    // From 6.0 down: "6" for a whole second, then the tenths from 5.0; no "5" for a single tenth.
    for (int t = 0; t <= 12; ++t) {
        const int left = 60 - t;
        const QString text =
            left > 50 ? QStringLiteral("6") : QStringLiteral("%1.%2").arg(left / 10).arg(left % 10);
        QTest::addRow("%d.%d", left / 10, left % 10) << t << text;
    }
}

void TestShotClock::everyTenthShownForItsTime() {
    QFETCH(int, tenths);
    QFETCH(QString, shot);
    play(QStringLiteral("j6{ENTER}s"));
    for (int t = 0; t < tenths; ++t)
        play(QStringLiteral("@1"));
    QCOMPARE(shown(), shot);
    QCOMPARE(m_game->shotClock().timeLeft(), Decimal::fromTenths(60 - tenths));
}

void TestShotClock::runAsACrewDoes_data() {
    addScriptColumns();

    // k: its own start and stop; j: set; e, d: a second more or less; g: its horn.
    QTest::newRow("made basket: stopped, reset, held for the throw-in") << true << "s@50kc@30"
                                                                        << "24"
                                                                        << "24" << 0 << true;
    QTest::newRow("made basket: started at the touch") << true << "s@50kc@30k@10"
                                                       << "23"
                                                       << "23" << 0 << true;
    QTest::newRow("ring touch: stopped, the game clock runs on") << true << "s@50k@20"
                                                                 << "19"
                                                                 << "19" << 0 << true;
    QTest::newRow("ring touch: reset 14 and run") << true << "s@50k@20xk@10"
                                                  << "13"
                                                  << "13" << 0 << true;
    QTest::newRow("stopped on its own stays stopped as the game clock starts") << true << "s@50ks@10s@20"
                                                                               << "19"
                                                                               << "19" << 0 << true;
    QTest::newRow("started on its own while the game clock stands") << true << "s@50sk@10ks@20"
                                                                    << "17"
                                                                    << "17" << 0 << true;
    QTest::newRow("stopped on its own, silent where it would reach 0") << true << "s@10k@300"
                                                                       << "23"
                                                                       << "23" << 0 << true;
    QTest::newRow("set to 10") << true << "j10{ENTER}"
                               << "10"
                               << "10" << 0 << false;
    QTest::newRow("set to 10 while running counts on") << true << "s@50j10{ENTER}@10"
                                                       << "9"
                                                       << "9" << 0 << true;
    QTest::newRow("set to 10 and a second more") << true << "j10{ENTER}e"
                                                 << "11"
                                                 << "11" << 0 << false;
    QTest::newRow("a second less while running") << true << "s@55d@5"
                                                 << "17"
                                                 << "17" << 0 << true;
    QTest::newRow("tenths below the threshold") << true << "j4.56{ENTER}"
                                                << "4.5"
                                                << "4.5" << 0 << false;
    QTest::newRow("tenths above it: the whole second shown") << true << "j12.5{ENTER}"
                                                             << "13"
                                                             << "13" << 0 << false;
    QTest::newRow("without tenths: whole seconds") << false << "j4.5{ENTER}"
                                                   << "5"
                                                   << "5" << 0 << false;
    QTest::newRow("more than it can show") << true << "j1234{ENTER}"
                                           << "99"
                                           << "99" << 0 << false;
    QTest::newRow("a second more at 99") << true << "j99{ENTER}e"
                                         << "99"
                                         << "99" << 0 << false;
    QTest::newRow("a second less below one: 0, no horn") << true << "j.5{ENTER}d"
                                                         << "0.0"
                                                         << "0" << 0 << false;
    QTest::newRow("a set lights it") << true << "lj10{ENTER}"
                                     << "10"
                                     << "10" << 0 << false;
    QTest::newRow("a second more leaves it dark") << true << "le"
                                                  << ""
                                                  << "25" << 0 << false;
    QTest::newRow("set above the game clock: dark") << true << "t.08{ENTER}j10{ENTER}"
                                                    << ""
                                                    << "10" << 0 << false;
    QTest::newRow("a second more above the game clock: dark") << true << "t.24{ENTER}e"
                                                              << ""
                                                              << "25" << 0 << false;
    QTest::newRow("horn") << true << "g"
                          << "24"
                          << "24" << 1 << false;
    QTest::newRow("horn while dark: silent") << true << "lg"
                                             << ""
                                             << "24" << 0 << false;
    QTest::newRow("a new period: full, holding as the game clock runs") << true << "s@50sp+1{ENTER}s@20"
                                                                        << "24"
                                                                        << "24" << 0 << true;
    QTest::newRow("a new period: started on its own") << true << "s@50sp+1{ENTER}s@20k@10"
                                                      << "23"
                                                      << "23" << 0 << true;
    QTest::newRow("a new period after 4.0 and a period's end, then the clock set")
        << true << "t.20{ENTER}ls@200p+1{ENTER}t10{ENTER}s@30"
        << "24"
        << "24" << 0 << true;
    QTest::newRow("a new period with no time on the game clock: dark")
        << true << "t.20{ENTER}ls@200p+1{ENTER}"
        << ""
        << "24" << 0 << false;
    QTest::newRow("a period corrected down leaves it") << true << "p3{ENTER}ks@50sp2{ENTER}"
                                                       << "19"
                                                       << "19" << 0 << false;
    QTest::newRow("the game clock set leaves its time") << true << "s@50st5{ENTER}"
                                                        << "19"
                                                        << "19" << 0 << false;
    QTest::newRow("the game clock set below it: dark") << true << "s@50st.10{ENTER}"
                                                       << ""
                                                       << "19" << 0 << false;
}

void TestShotClock::runAsACrewDoes() {
    playAndCheck();
}

void TestShotClock::undoWhileRunningLeavesTheGameClock() {
    // A stray reset at 19, found 2 s later: undone, the shot clock shows what it would have without
    // it, and the game clock runs on untouched; redone, the reset with the same 2 s counted.
    play(QStringLiteral("s@50x@20"));
    QCOMPARE(shown(), QStringLiteral("12"));
    const Decimal gameLeft = m_game->snapshot().timeLeft();
    play(QStringLiteral("{UNDO}"));
    QVERIFY(m_game->clockRunning());
    QCOMPARE(m_game->snapshot().timeLeft(), gameLeft);
    QCOMPARE(m_game->shotClock().timeLeft(), Decimal(17));
    play(QStringLiteral("@10"));
    QCOMPARE(shown(), QStringLiteral("16"));
    QCOMPARE(m_game->snapshot().timeLeft(), gameLeft - Decimal(1));
    play(QStringLiteral("{REDO}"));
    QCOMPARE(m_game->shotClock().timeLeft(), Decimal(11));
    // A set and a second more: two steps.
    play(QStringLiteral("j10{ENTER}e{UNDO}"));
    QCOMPARE(shown(), QStringLiteral("10"));
    play(QStringLiteral("{UNDO}"));
    QCOMPARE(shown(), QStringLiteral("11"));
    QVERIFY(m_game->clockRunning());
}

void TestShotClock::reportsEachChangeOnce_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("changes"); // reports naming the shot clock
    QTest::addColumn<int>("undoSteps");
    QTest::addColumn<QString>("afterUndo"); // what it shows after undoing once more ("-": no undo)
    QTest::addColumn<QString>("afterRedo");

    QTest::newRow("reset while standing") << "s@50s"
                                          << "x" << 1 << 1 << "19"
                                          << "14";
    QTest::newRow("full reset while standing") << "s@50s"
                                               << "c" << 1 << 1 << "19"
                                               << "24";
    QTest::newRow("reset while running") << "s@50"
                                         << "x" << 1 << 1 << "19"
                                         << "14";
    QTest::newRow("set") << "s@50s"
                         << "j10{ENTER}" << 1 << 1 << "19"
                         << "10";
    QTest::newRow("a second more while running") << "s@50"
                                                 << "e" << 1 << 1 << "19"
                                                 << "20";
    QTest::newRow("its own stop: told, no step") << "s@50"
                                                 << "k" << 1 << 0 << "-"
                                                 << "-";
    QTest::newRow("a new period") << "s@50s"
                                  << "p+1{ENTER}" << 1 << 1 << "19"
                                  << "24";
    QTest::newRow("dark") << ""
                          << "l" << 1 << 1 << "24"
                          << "";
    QTest::newRow("reset to what it shows") << ""
                                            << "c" << 0 << 0 << "-"
                                            << "-";
    QTest::newRow("a reset from 0.0") << "s@50sj0{ENTER}"
                                      << "c" << 1 << 1 << "0.0"
                                      << "24";
    QTest::newRow("a tick within the second") << "s"
                                              << "@3" << 0 << 0 << "-"
                                              << "-";
    QTest::newRow("a tick into the next second") << "s@3"
                                                 << "@7" << 1 << 0 << "-"
                                                 << "-";
    QTest::newRow("a fresh game") << "s@50s"
                                  << "{NEWGAME}" << 1 << 1 << "19"
                                  << "24";
    QTest::newRow("a score keeps it") << "s@50s"
                                      << "h+2{ENTER}" << 0 << 1 << "19"
                                      << "19";
}

void TestShotClock::reportsEachChangeOnce() {
    QFETCH(QString, before);
    QFETCH(QString, command);
    QFETCH(int, changes);
    QFETCH(int, undoSteps);
    QFETCH(QString, afterUndo);
    QFETCH(QString, afterRedo);
    play(before);
    const auto steps = m_game->history().undoCount();
    QSignalSpy spy(m_game.get(), &Game::changed);
    play(command);
    int shotChanges = 0;
    for (const QList<QVariant>& args : spy)
        shotChanges += args.at(0).value<Game::Parts>().testFlag(Game::ShotClockShown) ? 1 : 0;
    QCOMPARE(shotChanges, changes);
    QCOMPARE(int(m_game->history().undoCount() - steps), undoSteps);
    if (afterUndo == u"-") return;
    if (m_game->clockRunning()) play(QStringLiteral("s"));
    const QString now = shown();
    play(QStringLiteral("{UNDO}"));
    QCOMPARE(shown(), afterUndo);
    play(QStringLiteral("{REDO}"));
    QCOMPARE(shown(), afterRedo);
    QCOMPARE(shown(), now);
}

void TestShotClock::neverDriftsFromTheGameClock() {
    // Both clocks set apart by 35.0 s and started together: at every tick of a run of irregular
    // ticks, with a reset in between, the difference stays what the reset made it.
    play(QStringLiteral("t.59{ENTER}s"));
    const auto gameLeft = [this] { return m_game->snapshot().timeLeft(); };
    const auto check = [&](Decimal apart) { QCOMPARE(gameLeft() - m_game->shotClock().timeLeft(), apart); };
    check(Decimal(35));
    for (int i = 0; i < 150; ++i) {
        m_time.advance(37 + (i * 13) % 50);
        m_game->tick();
        check(Decimal(35));
    }
    m_time.advance(31);
    play(QStringLiteral("x"));
    const Decimal apart = gameLeft() - m_game->shotClock().timeLeft();
    for (int i = 0; i < 80; ++i) {
        m_time.advance(41 + (i * 7) % 30);
        m_game->tick();
        check(apart);
    }
}

void TestShotClock::offChangesNothing() {
    m_settings.ShotClock.Enabled = false;
    Game game(m_settings);
    game.shotClockSettingsApplied();
    QSignalSpy changes(&game, &Game::changed);
    QSignalSpy entry(&game, &Game::entryChanged);
    QSignalSpy buzzer(&game, &Game::shotClockBuzzerRequested);
    playKeys(game, QStringLiteral("cxl"));
    QCOMPARE(changes.size(), 0);
    QCOMPARE(entry.size(), 0);
    playKeys(game, QStringLiteral("s"));
    for (int i = 0; i < 300; ++i) {
        m_time.advance(100);
        game.tick();
    }
    QCOMPARE(buzzer.size(), 0);
    for (const QList<QVariant>& args : changes)
        QVERIFY(!args.at(0).value<Game::Parts>().testFlag(Game::ShotClockShown));
    QCOMPARE(board::shotClockText(game.shownShotClock()), QString());
    QCOMPARE(game.snapshot().ShotClock, board::ShotClockSnapshot{});
    // The state file is what it always was.
    QVERIFY(!recovery::serialise({game.snapshot(), true, false}).contains("shot"));
}

void TestShotClock::switchedOnStartsAtTheFullPeriod() {
    m_settings.ShotClock.Enabled = false;
    m_settings.ShotClock.FullPeriod = 30;
    Game game(m_settings);
    game.shotClockSettingsApplied();
    playKeys(game, QStringLiteral("s"));
    m_time.advance(2000);
    game.tick();
    QSignalSpy changes(&game, &Game::changed);
    m_settings.ShotClock.Enabled = true;
    game.settingsApplied();
    QCOMPARE(board::shotClockText(game.shownShotClock()), QStringLiteral("30"));
    QVERIFY(changes.last().at(0).value<Game::Parts>().testFlag(Game::ShotClockShown));
    // Running with the game clock from now on.
    m_time.advance(1000);
    game.tick();
    QCOMPARE(board::shotClockText(game.shownShotClock()), QStringLiteral("29"));
    // Applying the settings again leaves it running where it is.
    game.settingsApplied();
    QCOMPARE(board::shotClockText(game.shownShotClock()), QStringLiteral("29"));
}

void TestShotClock::savedGameKeepsIt() {
    play(QStringLiteral("s@123l"));
    const recovery::SavedGame saved{m_game->snapshot(), true, false};
    const recovery::ParsedGame parsed = recovery::parse(recovery::serialise(saved));
    QVERIFY2(parsed.saved, qPrintable(parsed.error));
    QCOMPARE(parsed.saved->game.ShotClock, (board::ShotClockSnapshot{24, *Decimal::parse("12.3"), true}));
    // After a crash: stopped, with its time.
    makeGame();
    m_game->restoreGame(parsed.saved->game);
    QVERIFY(!m_game->clockRunning());
    QCOMPARE(m_game->shotClock().timeLeft(), *Decimal::parse("11.7"));
    play(QStringLiteral("l"));
    QCOMPARE(shown(), QStringLiteral("12"));
}

void TestShotClock::keptGameKeepsItsOwnStop_data() {
    QTest::addColumn<QString>("before"); // played, then the game kept and brought back
    QTest::addColumn<QString>("after");  // played on the game brought back and on the one kept
    QTest::addColumn<QString>("shot");   // what the shot clock shows then

    QTest::newRow("running with the game clock") << "s@50"
                                                 << "s@20"
                                                 << "17";
    QTest::newRow("stopped on its own while the game clock runs") << "s@50k"
                                                                  << "s@20"
                                                                  << "19";
    QTest::newRow("stopped on its own while the game clock stands") << "s@50sk"
                                                                    << "s@20"
                                                                    << "19";
    QTest::newRow("a made basket's reset held") << "s@50kc"
                                                << "s@30"
                                                << "24";
    QTest::newRow("the held reset started") << "s@50kc"
                                            << "s@30k@10"
                                            << "23";
    QTest::newRow("a new period's time held") << "s@50sp+1{ENTER}"
                                              << "s@20"
                                              << "24";
    QTest::newRow("started again on its own") << "s@50sk"
                                              << "ks@20"
                                              << "17";
    QTest::newRow("set to 0.0") << "s@50sj0{ENTER}"
                                << "s@20"
                                << "0.0";
}

// After a crash the game comes back with both clocks standing; the shot clock, started or stopped
// on its own as it was, then goes on exactly as the game kept would have.
void TestShotClock::keptGameKeepsItsOwnStop() {
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(QString, shot);
    play(before);
    if (m_game->clockRunning()) play(QStringLiteral("s"));
    const recovery::ParsedGame parsed =
        recovery::parse(recovery::serialise({m_game->snapshot(), false, false}));
    QVERIFY2(parsed.saved, qPrintable(parsed.error));
    QCOMPARE(parsed.saved->game, m_game->snapshot());
    std::unique_ptr<Game> kept = std::move(m_game);
    makeGame();
    m_game->restoreGame(parsed.saved->game);
    QCOMPARE(m_game->snapshot(), kept->snapshot());
    play(after);
    QCOMPARE(shown(), shot);
    std::swap(m_game, kept);
    play(after);
    QCOMPARE(shown(), shot);
    QCOMPARE(kept->snapshot(), m_game->snapshot());
}

void TestShotClock::aloneSwitchedOnAndOff() {
    settings::ShotClockSettings s;
    board::GameShotClock shot(s);
    QVERIFY(!shot.on());
    QVERIFY(!shot.switchedOn());
    shot.newGame();
    QCOMPARE(shot.snapshot(), board::ShotClockSnapshot{});
    QCOMPARE(board::shotClockText(shot.shown()), QString());
    QVERIFY(!shot.follow(Decimal(30)));
    s.Enabled = true;
    QVERIFY(shot.switchedOn());
    QVERIFY(!shot.switchedOn()); // once
    shot.newGame();
    QCOMPARE(board::shotClockText(shot.shown()), QStringLiteral("24"));
    QCOMPARE(shot.seconds(board::ShotClockPeriod::Short), qint16(14));
    shot.reset(board::ShotClockPeriod::Short, Decimal(0));
    QCOMPARE(board::shotClockText(shot.shown()), QStringLiteral("14"));
}

void TestShotClock::alonePutsASnapshotAsItsRulesSay() {
    settings::ShotClockSettings s;
    s.Enabled = true;
    board::GameShotClock shot(s);
    shot.newGame();
    // Never on when the snapshot was taken: left alone.
    shot.put(board::ShotClockSnapshot{}, Decimal(0));
    QCOMPARE(shot.snapshot(), (board::ShotClockSnapshot{24, Decimal(0), false}));
    // The same time: only the dark flag.
    shot.put({24, Decimal(0), true}, Decimal(0));
    QCOMPARE(shot.snapshot(), (board::ShotClockSnapshot{24, Decimal(0), true}));
    // While it counts, another time counts on from the game clock's run at the put.
    shot.countWhile(true, Decimal(2));
    QVERIFY(!shot.counting()); // dark
    shot.put({14, Decimal(3), false}, Decimal(2));
    shot.countWhile(true, Decimal(2));
    QVERIFY(shot.counting());
    shot.follow(Decimal(5));
    QCOMPARE(shot.snapshot(), (board::ShotClockSnapshot{14, Decimal(6), false}));
}

void TestShotClock::aloneGoesDarkWhenTheGameClockGetsShorter() {
    settings::ShotClockSettings s;
    s.Enabled = true;
    board::GameShotClock shot(s);
    shot.newGame();
    QVERIFY(!shot.longerThan(Decimal(30)));
    QVERIFY(shot.longerThan(Decimal(20)));
    shot.darkWhenLonger(false, Decimal(30));
    QVERIFY(!shot.dark());
    // Lit again by the operator while already longer: it stays lit.
    shot.darkWhenLonger(true, Decimal(20));
    QVERIFY(!shot.dark());
    shot.darkWhenLonger(false, Decimal(20));
    QVERIFY(shot.dark());
}

QTEST_GUILESS_MAIN(TestShotClock)
#include "tst_shotclock.moc"
