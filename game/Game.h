#pragma once

#include "GameCommand.h"
#include "GameHistory.h"
#include "GameLog.h"
#include "GameState.h"
#include "KeyInterpreter.h"
#include "NumberDisplay.h"
#include "ShotClock.h"

#include <QObject>

#include <optional>

class QTimer;

namespace settings {
struct BoardSettingsRecord;
}

namespace board {

/// One basketball game: the game state, the clock and its timer, the shot clock (when its settings
/// switch it on), undo and redo. It needs no display: the board window, the live feed, the state file
/// and any other display are views that draw it when it says it has changed; the keyboard (through
/// the key interpreter) and a control page are inputs that give it commands.
///
/// Every change of the game takes one path: apply() for the operator's commands, tick() for the
/// running clock. It records the undo step (where the change is the operator's) and emits `changed`
/// once, naming what changed. A command or tick that changes nothing emits nothing and records
/// nothing.
///
/// The key bindings are read from the settings record handed in, which must outlive the game; the
/// record may be replaced in place (the options dialog's OK), followed by settingsApplied().
class Game : public QObject {
    Q_OBJECT

public:
    /// What of the game a change touched.
    enum Part : unsigned {
        HomeScore = 1 << 0,
        VisitorScore = 1 << 1,
        Period = 1 << 2,
        Bonus = 1 << 3,
        Possession = 1 << 4,
        /// The time the clock shows, its setting, or its time used while it stands.
        ClockTime = 1 << 5,
        /// Whether the clock runs.
        ClockRunning = 1 << 6,
        /// The settings the board shows the game with: colours, texts, keys, the buzzer file.
        Settings = 1 << 7,
        /// Either team's fouls.
        TeamFoulCounts = 1 << 8,
        /// Either team's timeouts taken.
        Timeouts = 1 << 9,
        /// What the shot clock shows, its period or its time while the game clock stands, dark or lit.
        ShotClockShown = 1 << 12,
    };
    Q_DECLARE_FLAGS(Parts, Part)
    Q_FLAG(Parts)

    explicit Game(const settings::BoardSettingsRecord& settings, QObject* parent = nullptr);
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
    /// The settings record has been replaced: both indicators go dark, as applying the colours
    /// turns them off, and the views show the game with the new settings.
    void settingsApplied();
    /// The shot clock's settings have been read or changed: a shot clock that has just been switched
    /// on starts at its full period. Nothing while it is off.
    void shotClockSettingsApplied();

    // Reports from the views.
    /// Whether a buzzer sound is ready to play; without one, the buzzer command does nothing.
    void setBuzzerReady(bool ready);
    /// The buzzer sound has ended (played out, stopped or failed).
    void buzzerDone();

    // The game, for the views.
    const GameState& state() const { return m_state; }
    /// Whether the clock runs: exactly while its timer is enabled.
    bool clockRunning() const;
    /// What the clock shows now.
    const ClockFace& shownClock() const { return m_shownClock; }
    /// The game as undo and a saved game see it.
    GameSnapshot snapshot() const;
    const GameHistory& history() const { return m_history; }
    /// Every change the operator's commands made, for the log's views; a kept log is put back here.
    GameLog& log() { return m_log; }
    const GameLog& log() const { return m_log; }
    const settings::BoardSettingsRecord& settings() const { return m_settings; }
    /// Whether the shot clock is on (its settings say so).
    bool shotClockOn() const;
    /// What the shot clock shows now; dark while it is off.
    ShotClockFace shownShotClock() const;
    const ShotClock& shotClock() const { return m_shotClock; }
    /// The clock's 40 ms timer, for tests and benchmarks that tick it by hand.
    QTimer& clockTimer() const { return *m_clockTimer; }

signals:
    /// The game has changed in `parts`: once for each key, tick or command that changed anything.
    void changed(board::Game::Parts parts);
    /// The keyboard's entry being typed (EntryMode, EntryOp, EntryText) has changed.
    void entryChanged();
    /// The buzzer is to sound now.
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
        GameSnapshot game;
        bool running = false;
        ClockFace face;
        ShotClockFace shot;
        /// Whether the game clock has less time left than the shot clock.
        bool gameShorter = false;
    };
    enum class Undo { Record, Skip };

    Seen seen() const;
    /// The one change path: runs `edit` on the game, then records the step and reports the change.
    template <typename Edit> void change(Edit&& edit, Undo undo = Undo::Record, Parts also = {});
    static Parts partsBetween(const Seen& before, const Seen& after);

    /// What a key did: its command applied, its request and the entry's change reported.
    void take(const KeyInterpreter::Outcome& outcome);

    // One handler for each command.
    void on(const command::Score& c);
    void on(const command::Period& c);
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

    /// Sounds the buzzer unless it sounds already or there is no buzzer to sound.
    void soundBuzzer();
    void stopClock();
    /// Stops the clock and sets it to `setting` whole seconds, none of them used.
    void setClock(qint16 setting);
    void showTime(platform::Decimal seconds);
    /// Puts a game in place; the clock's part only while the clock stands.
    void putGame(const GameSnapshot& game);
    /// Resets the shot clock to `period`; undoable while the game clock stands.
    void resetShotClock(qint16 period);
    /// Whether the shot clock is on and the game clock has less time left than it.
    bool gameShorterThanShot() const;

    const settings::BoardSettingsRecord& m_settings;
    GameState m_state;
    GameHistory m_history;
    GameLog m_log;
    /// The command being applied, while it is.
    const GameCommand* m_applying = nullptr;
    /// The keyboard's command language and the entry being typed.
    KeyInterpreter m_keys;
    ClockFace m_shownClock;
    QTimer* m_clockTimer = nullptr;
    bool m_buzzerReady = false;
    /// Runs on the game clock's runs; see ShotClock.
    ShotClock m_shotClock;
    /// Whether the shot clock was on when its settings were last applied.
    bool m_shotClockWasOn = false;
};

} // namespace board

Q_DECLARE_OPERATORS_FOR_FLAGS(board::Game::Parts)
