#pragma once

#include "FoulRules.h"
#include "GameClock.h"
#include "GameCommand.h"
#include "GameHistory.h"
#include "GameLog.h"
#include "GameState.h"
#include "KeyInterpreter.h"
#include "NumberDisplay.h"
#include "ShotClock.h"

#include <QObject>

class QTimer;

namespace settings {
struct BoardSettingsRecord;
}

namespace board {

/// One basketball game: the game state, composed with the small models that keep its rules (the
/// game clock, the shot clock when its settings switch it on, team fouls and timeouts), undo and
/// redo. It needs no display: the board window, the live feed, the state file and any other display
/// are views that draw it when it says it has changed; the keyboard (through the key interpreter)
/// and a control page are inputs that give it commands.
///
/// Every change of the game takes one path: apply() for the operator's commands, tick() for the
/// running clock. It records the undo step (where the change is the operator's) and emits `changed`
/// once, naming what changed. A command or tick that changes nothing emits nothing and records
/// nothing.
///
/// The key bindings are read from the settings record handed in, which must outlive the game; the
/// record may be replaced in place (the options dialog's OK), followed by settingsApplied().
class Game : public QObject, public GameParts {
    Q_OBJECT

public:
    explicit Game(const settings::BoardSettingsRecord& settings, QObject* parent = nullptr);
    /// The game keeps a reference to its settings: a temporary record would be gone at once.
    Game(const settings::BoardSettingsRecord&& settings, QObject* parent = nullptr) = delete;
    ~Game() override;

    /// The operator's command, whoever gave it: the only way the operator changes the game.
    void apply(const GameCommand& command);

    // The keyboard: its keys go through the game's key interpreter, and the command a key completes
    // is applied.
    /// A character key: command keys, operators, digits, Enter and space.
    void keyPress(qint16 keyAscii);
    /// A released key: the arrows after the bonus, possession, foul or timeout key.
    void keyUp(qint16 keyCode);
    /// The keyboard's entry being typed.
    const KeyEntry& entry() const { return m_keys.entry(); }

    /// One tick of the clock timer: measures the run, shows the time, ends the period at zero.
    void tick();
    /// Brings back a saved game with the clock stopped: scores, period, indicators, the clock's
    /// setting and time left. The changes so far can no longer be undone.
    void restoreGame(const GameSnapshot& game);
    /// The settings record has been replaced (or the options dialog closed): the game applies them
    /// (command::ApplySettings, one undo step), the views show the game with the new settings, and
    /// a shot clock just switched on starts at its full period.
    void settingsApplied();
    /// The shot clock's settings have been read or changed: a shot clock that has just been switched
    /// on starts at its full period. Nothing while it is off.
    void shotClockSettingsApplied();

    // The game, for the views.
    /// The game as it is now: what undo and a saved game see.
    const GameState& state() const { return m_state; }
    GameSnapshot snapshot() const { return m_state; }
    /// Whether the clock runs (its tick source is active exactly then).
    bool clockRunning() const { return m_clock.running(); }
    const GameClock& clock() const { return m_clock; }
    /// What the clock shows now.
    const ClockFace& shownClock() const { return m_clock.face(); }
    const GameHistory& history() const { return m_history; }
    /// Every change the operator's commands made, for the log's views; a kept log is put back here.
    GameLog& log() { return m_log; }
    const GameLog& log() const { return m_log; }
    const settings::BoardSettingsRecord& settings() const { return m_settings; }
    /// Team fouls and timeouts under the settings.
    const FoulRules& fouls() const { return m_fouls; }
    /// Whether the shot clock is on (its settings say so).
    bool shotClockOn() const { return m_shotClock.on(); }
    /// What the shot clock shows now; dark while it is off.
    ShotClockFace shownShotClock() const { return m_shotClock.shown(); }
    const GameShotClock& shotClock() const { return m_shotClock; }
    /// The clock's 40 ms tick source, for the window that shows it and for tests and benchmarks
    /// that tick it by hand.
    QTimer& clockTimer() const { return *m_clockTimer; }

signals:
    /// The game has changed in `parts`: once for each key, tick or command that changed anything.
    void changed(board::Game::Parts parts);
    /// The keyboard's entry being typed (EntryMode, EntryOp, EntryText) has changed.
    void entryChanged();
    /// The buzzer is to sound now (the player holds back a second buzz while one sounds).
    void buzzerRequested();
    /// A key asked for what the game cannot do (a timeout for a team that has none left); the
    /// board beeps.
    void refused();
    /// The shot clock has reached 0: its own buzzer is to sound now.
    void shotClockBuzzerRequested();
    /// The operator asks for the options dialog ("o") or the start screen (Esc).
    void optionsRequested();
    void startScreenRequested();
    /// The operator asks for the game's report.
    void reportRequested();

private:
    /// What the views see of the game: compared before and after a change to find what changed.
    struct Seen {
        GameState game;
        bool running = false;
        ClockFace face;
        ShotClockFace shot;
        /// Whether the shot clock is on and has more time left than the game clock.
        bool shotLonger = false;
        /// Whether it counts (the feed tells so).
        bool shotCounting = false;
    };
    enum class Undo { Record, Skip };

    /// The game as its models have it now.
    GameState composed() const;
    Seen seen() const;
    /// The one change path: runs `edit` on the game, then records the step and reports the change.
    template <typename Edit> void change(Edit&& edit, Undo undo = Undo::Record, Parts also = {});

    /// What a key did: its command applied, its request and the entry's change reported.
    void take(const KeyInterpreter::Outcome& outcome);

    // One handler for each command.
    void on(const command::Score& c);
    void on(const command::Period& c);
    void on(const command::NextPeriod& c);
    void on(const command::Bonus& c);
    void on(const command::Possession& c);
    void on(const command::StartStopClock& c);
    void on(const command::SetClock& c);
    void on(const command::ResetClock& c);
    void on(const command::Buzzer& c);
    void on(const command::Foul& c);
    void on(const command::Timeout& c);
    void on(const command::ShotClockReset& c);
    void on(const command::ShotClockDark& c);
    void on(const command::Undo& c);
    void on(const command::Redo& c);
    void on(const command::NewGame& c);
    void on(const command::WriteReport&) { emit reportRequested(); }
    void on(const command::ApplySettings& c);
    void on(const command::ShotClockStartStop& c);
    void on(const command::ShotClockSet& c);
    void on(const command::ShotClockHorn& c);

    void stopClock();
    /// A new period starts the shot clock afresh: its full period, lit unless it is longer than the
    /// game clock, standing until it is started on its own. Part of the change that raises the period.
    void shotClockNewPeriod();
    /// Stops the clock and sets it to `setting` whole seconds, none of them used.
    void setClock(qint16 setting);
    /// Puts a game in place; the clocks' time only while the clock stands.
    void putGame(const GameState& game);
    /// The parts a change of the period shows beyond its own fields.
    Parts ruledCounts() const;

    const settings::BoardSettingsRecord& m_settings;
    /// The game as of the last change. Its clock and shot clock fields are the clocks' (composed());
    /// everything else is kept here.
    GameState m_state;
    GameHistory m_history;
    GameLog m_log;
    /// The command being applied, while it is.
    const GameCommand* m_applying = nullptr;
    /// The keyboard's command language and the entry being typed.
    KeyInterpreter m_keys;
    GameClock m_clock;
    QTimer* m_clockTimer = nullptr;
    GameShotClock m_shotClock;
    FoulRules m_fouls;
};

} // namespace board
