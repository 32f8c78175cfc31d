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
/// used since, whether it is dark, and whether it runs by its own start and stop. Period 0 is a
/// shot clock that has never been on: putting such a snapshot back leaves the shot clock as it is.
struct ShotClockSnapshot {
    qint16 Period = 0;
    platform::Decimal Used;
    bool Dark = false;
    /// False while it is stopped on its own: by the operator, or holding a new period's time until
    /// it is started. It counts only while this is true and the game clock runs.
    bool Runs = true;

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

/// The last tenths the shot clock shows as tenths, with `tenths` on: from 5.0 down it shows the
/// seconds, the point and the exact tenth ("5.0" .. "0.0"); above, whole seconds rounded up (a fresh
/// 24 shows 24 until a whole second has gone), a dark first cell below ten. So every whole second
/// shown stands for a whole second: "6" for 6.0 to 5.1, never a "5" for a single tenth.
inline constexpr qint64 ShotClockTenthsFrom = 50;

/// What the shot clock shows for `left`; see ShotClockTenthsFrom. Without `tenths`, whole seconds
/// rounded up down to 0. Dark shows nothing at all.
ShotClockFace shotClockFace(platform::Decimal left, bool tenths, bool dark);

/// The face as text: "24", "7", "4.9", "0.0"; empty when dark.
QString shotClockText(const ShotClockFace& face);

/// The shot clock's arithmetic. It has no timer of its own: it counts on the game clock's runs, so the
/// two are measured on the same readings of the same clock and never drift apart. It counts only
/// while its owner says so (setCounting); a start of its count notes the game clock's run time at
/// that moment and counts from there.
class ShotClock {
public:
    /// Starts or stops counting; a start counts on from the game clock's run at `runElapsed`, a
    /// stop keeps the time counted so far.
    void setCounting(bool counting, platform::Decimal runElapsed);
    bool counting() const { return m_counting; }
    /// Follows the game clock's run to `runElapsed` while counting. True when this reached 0: the
    /// shot clock then stands at 0 until a reset, whatever the game clock does.
    bool follow(platform::Decimal runElapsed);
    /// To `left` (0 to 99 s, in tenths), dark or lit as it is; while counting the count goes on
    /// from the game clock's run at `runElapsed`.
    void set(platform::Decimal left, platform::Decimal runElapsed);
    /// Back to `period` whole seconds, lit.
    void reset(qint16 period, platform::Decimal runElapsed);
    void setDark(bool dark) { m_dark = dark; }
    bool dark() const { return m_dark; }
    /// Puts a snapshot's period, time and dark flag in place; while counting the count goes on from
    /// the game clock's run at `runElapsed`.
    void put(const ShotClockSnapshot& snapshot, platform::Decimal runElapsed);

    ShotClockSnapshot snapshot() const;
    platform::Decimal timeLeft() const { return snapshot().timeLeft(); }

private:
    qint16 m_period = 0;
    platform::Decimal m_usedBefore; ///< by earlier counts since the reset
    platform::Decimal m_runMark;    ///< the game clock's run time where this count began
    platform::Decimal m_runUsed;    ///< used in this count, as of the last follow
    bool m_dark = false;
    bool m_counting = false;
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
    /// It goes dark the moment a running game clock gets less time left than it; lit again by the
    /// operator, it stays lit until that happens again. `wasLonger` is longerThan before the change.
    void darkWhenLonger(bool wasLonger, platform::Decimal gameLeft);
    /// After a reset or set of its own: dark when it shows more than the game clock has left.
    void darkIfLonger(platform::Decimal gameLeft);
    /// After the game clock is set: dark exactly when it shows more than the game clock has left.
    void darkOnlyIfLonger(platform::Decimal gameLeft);

    /// The period in whole seconds its settings give `period`.
    qint16 seconds(ShotClockPeriod period) const;
    /// Back to `period` whole seconds, lit; while it counts the count goes on from the game clock's
    /// run at `runElapsed` at once, while it stands it holds the new time until it counts.
    void reset(ShotClockPeriod period, platform::Decimal runElapsed);
    /// The time it can be set to for `wanted`: 0 to 99 s; tenths only where it shows them, above
    /// that the whole second it would show.
    platform::Decimal settable(platform::Decimal wanted) const;
    /// To settable(`wanted`), dark or lit as it is; counting on as a reset does.
    void set(platform::Decimal wanted, platform::Decimal runElapsed);
    /// `by` added to its time (taken off when negative), within 0 to 99 s, its tenths kept, dark or
    /// lit as it is; counting on as a reset does.
    void correct(platform::Decimal by, platform::Decimal runElapsed);
    void toggleDark() { m_clock.setDark(!m_clock.dark()); }
    void lightUp() { m_clock.setDark(false); }
    /// Its own start and stop: it counts only while it runs and the game clock runs.
    void startStop() { m_runs = !m_runs; }
    /// Whether it runs by its own start and stop (it counts while the game clock runs too).
    bool runs() const { return m_runs; }
    /// A new period: its full period, lit, standing until it is started on its own.
    void newPeriod(platform::Decimal runElapsed);
    /// Counts exactly while it is on, lit, runs and the game clock runs; called after every change.
    void countWhile(bool gameRunning, platform::Decimal runElapsed);
    /// Follows the game clock's run to `runElapsed` while it counts. True when this reached 0.
    bool follow(platform::Decimal runElapsed);
    bool counting() const { return m_clock.counting(); }
    /// Puts a game's shot clock in place: its period and time where they differ (counting on from
    /// the game clock's run at `runElapsed` while it counts), its dark flag and its own start and
    /// stop always. A snapshot from before the shot clock was ever on (period 0) leaves it alone.
    void put(const ShotClockSnapshot& snapshot, platform::Decimal runElapsed);
    /// A fresh game: at its full period, lit, running with the game clock, while on.
    void newGame();
    /// Its settings have been read or changed. True when that has just switched it on: it is then to
    /// start at its full period.
    bool switchedOn();

    ShotClockSnapshot snapshot() const;
    platform::Decimal timeLeft() const { return m_clock.timeLeft(); }
    bool dark() const { return m_clock.dark(); }

private:
    const settings::ShotClockSettings& m_settings;
    /// Counts on the game clock's runs; see ShotClock.
    ShotClock m_clock;
    /// Its own start and stop.
    bool m_runs = true;
    /// Whether it was on when its settings were last applied.
    bool m_wasOn = false;
};

} // namespace board
