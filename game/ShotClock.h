#pragma once

#include "NumberDisplay.h"
#include "platform/core/Decimal.h"

#include <QString>
#include <QtGlobal>

#include <array>

namespace settings {
struct ShotClockSettings;
}

namespace board {

/// The two periods the shot clock is reset to.
enum class ShotClockPeriod { Full, Short };

/// What of the shot clock undo and a saved game see: the period it was last reset to, the time
/// used since, and whether it is dark. Period 0 is a shot clock that has never been on: putting
/// such a snapshot back leaves the shot clock as it is.
struct ShotClockSnapshot {
    qint16 Period = 0;
    platform::Decimal Used;
    bool Dark = false;

    platform::Decimal timeLeft() const;
    /// Whether the two differ in the period or the time (a reset or a run), dark or lit apart.
    bool timeDiffers(const ShotClockSnapshot& other) const {
        return Period != other.Period || Used != other.Used;
    }
    bool operator==(const ShotClockSnapshot&) const = default;
};

/// What the shot clock's two digit cells and the decimal point between them show.
struct ShotClockFace {
    std::array<qint16, 2> digits{DarkCell, DarkCell};
    bool point = false;

    bool operator==(const ShotClockFace&) const = default;
};

/// Whole seconds, rounded up (a fresh 24 shows 24 until a whole second has gone, 0 only at the
/// end), a dark first cell below ten; with `tenths`, below 5 s the seconds, the point and the exact
/// tenth ("4.9" .. "0.0"). Dark shows nothing at all.
ShotClockFace shotClockFace(platform::Decimal left, bool tenths, bool dark);

/// The face as text: "24", "7", "4.9", "0.0"; empty when dark.
QString shotClockText(const ShotClockFace& face);

/// The shot clock's arithmetic. It has no timer of its own: it runs on the game clock's runs, so the
/// two are measured on the same readings of the same clock and never drift apart. A reset during a
/// run notes the run's time at that moment and counts from there.
class ShotClock {
public:
    /// The game clock starts a run (its run time begins at 0).
    void beginRun();
    /// The game clock stops: the run so far is used time.
    void endRun();
    /// Follows the game clock's run to `runElapsed`. True when this reached 0: the shot clock then
    /// stands at 0 until a reset, whatever the game clock does.
    bool follow(platform::Decimal runElapsed);
    /// Back to `period` whole seconds, lit; while the game clock runs (its run at `runElapsed`) the
    /// count goes on from there at once.
    void reset(qint16 period, bool running, platform::Decimal runElapsed);
    void setDark(bool dark) { m_dark = dark; }
    bool dark() const { return m_dark; }
    /// Puts a snapshot's period and time in place (with the game clock standing) and its dark flag.
    void put(const ShotClockSnapshot& snapshot);

    ShotClockSnapshot snapshot() const;
    platform::Decimal timeLeft() const { return snapshot().timeLeft(); }

private:
    qint16 m_period = 0;
    platform::Decimal m_usedBefore; ///< by earlier runs since the reset
    platform::Decimal m_runMark;    ///< the game clock's run time where this run of the shot clock began
    platform::Decimal m_runUsed;    ///< used in this run, as of the last follow
    bool m_dark = false;
};

/// The shot clock as the game runs it: on while its settings say so (they must outlive it and may
/// be replaced in place), what it shows, and its rules against the game clock. While it is off it
/// shows nothing and follows nothing.
class GameShotClock {
public:
    explicit GameShotClock(const settings::ShotClockSettings& settings) : m_settings(settings) {}

    bool on() const;
    /// What it shows now; dark while it is off.
    ShotClockFace shown() const;
    /// Whether it is on and the game clock, with `gameLeft` left, has less time left than it.
    bool longerThan(platform::Decimal gameLeft) const;
    /// It goes dark the moment the game clock has less time left than it; lit again by the operator
    /// or a reset, it stays lit until that happens again. `wasLonger` is longerThan before the change.
    void darkWhenLonger(bool wasLonger, platform::Decimal gameLeft);

    /// The period in whole seconds its settings give `period`.
    qint16 seconds(ShotClockPeriod period) const;
    /// Back to `period` whole seconds, lit; while the game clock runs (its run at `runElapsed`) the
    /// count goes on from there at once.
    void reset(ShotClockPeriod period, bool running, platform::Decimal runElapsed);
    void toggleDark() { m_clock.setDark(!m_clock.dark()); }
    /// The game clock starts or ends a run.
    void beginRun() { m_clock.beginRun(); }
    void endRun() { m_clock.endRun(); }
    /// Follows the game clock's run to `runElapsed` while on. True when this reached 0.
    bool follow(platform::Decimal runElapsed);
    /// Puts a game's shot clock in place: its period and time only while the game clock stands and
    /// they differ, its dark flag always. A snapshot from before the shot clock was ever on (period
    /// 0) leaves it alone.
    void put(const ShotClockSnapshot& snapshot, bool clockRunning);
    /// A fresh game: at its full period, lit, while on.
    void newGame();
    /// Its settings have been read or changed. True when that has just switched it on: it is then to
    /// start at its full period.
    bool switchedOn();

    ShotClockSnapshot snapshot() const { return m_clock.snapshot(); }
    platform::Decimal timeLeft() const { return m_clock.timeLeft(); }
    bool dark() const { return m_clock.dark(); }

private:
    const settings::ShotClockSettings& m_settings;
    /// Runs on the game clock's runs; see ShotClock.
    ShotClock m_clock;
    /// Whether it was on when its settings were last applied.
    bool m_wasOn = false;
};

} // namespace board
