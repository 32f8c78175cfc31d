#pragma once

#include "NumberDisplay.h"
#include "platform/core/Decimal.h"
#include "platform/core/TimeSource.h"

#include <QtGlobal>

namespace board {

/// The game clock: its setting, the time used, whether it runs, and the face it shows. A run's time
/// is the number of tenth-of-a-second boundaries of the local clock crossed since the start: the
/// start's milliseconds fix where the boundaries lie, and the time passed is taken from the
/// monotonic clock, so that a change of the system time, a daylight-saving change or midnight never
/// moves the game clock. It has no timer: its owner ticks it while it runs.
///
/// The time left is setting - usedBefore - runElapsed. The face changes only when the clock is set,
/// put in place or ticked: a clock that stops keeps the face of its last tick.
class GameClock {
public:
    GameClock();

    /// Starts a run at the local time `now` and the monotonic reading `monotonicMs`.
    void start(const platform::LocalTime& now, qint64 monotonicMs);
    /// Stops the clock: the run so far is used time. Nothing while it stands.
    void stop();
    /// Stops the clock and sets it to `setting` whole seconds, none of them used.
    void set(qint16 setting);
    /// Puts a setting and its time used in place, while the clock stands and they differ from its own.
    void put(qint16 setting, platform::Decimal used);
    /// Measures the run at `monotonicMs` and shows the time left. True when that reaches 0: the
    /// clock then stops at 0 with its whole setting used, the period over.
    bool tick(qint64 monotonicMs);

    bool running() const { return m_running; }
    qint16 setting() const { return m_setting; }
    /// Time used up by earlier runs since the clock was last set or reset.
    platform::Decimal usedBefore() const { return m_usedBefore; }
    /// Time run since the last start, as the last tick measured it (steps of 0.1 s).
    platform::Decimal runElapsed() const { return m_runElapsed; }
    /// Time used, a running clock's run so far included.
    platform::Decimal used() const { return m_running ? m_usedBefore + m_runElapsed : m_usedBefore; }
    /// The time left as a saved game sees it: setting - used.
    platform::Decimal left() const { return platform::Decimal(m_setting) - used(); }
    /// The time left a tick at `monotonicMs` would measure.
    platform::Decimal leftAt(qint64 monotonicMs) const;
    /// setting - usedBefore - runElapsed.
    platform::Decimal remaining() const;
    /// What the clock shows now.
    const ClockFace& face() const { return m_face; }
    /// Whether a tick at `monotonicMs` would leave the face as it is, the period not over: true for
    /// most ticks of a running clock, false while it stands.
    bool showsSameAt(qint64 monotonicMs) const;
    /// The tick of a running clock whose face stays as it is: measures the run at `monotonicMs` once
    /// and, when showsSameAt would be true, takes that run and is true. Otherwise it leaves the
    /// clock as it is and is false, for a tick() that shows or ends something.
    bool tickShowingSame(qint64 monotonicMs);

    /// The run's time at a monotonic reading, in tenths of a second.
    platform::Decimal measureRun(qint64 monotonicMs) const;
    /// The same, no further than the clock goes: a late last tick may measure past its end.
    platform::Decimal runTo(qint64 monotonicMs) const;

private:
    void show(platform::Decimal seconds);
    /// The run's tenths at a monotonic reading, as a plain count.
    qint64 runTenthsAt(qint64 monotonicMs) const;
    /// Whether a run of `tenths` leaves the face as it is, the period not over, on a running clock.
    bool showsSameWith(qint64 tenths) const;

    bool m_running = false;
    qint16 m_setting = 600;
    platform::Decimal m_usedBefore;
    platform::Decimal m_runElapsed;
    /// The local milliseconds of the last start and the monotonic clock's reading then: the run is
    /// measured on the monotonic clock, so that a change of the system time does not move it.
    qint16 m_runStartMillis = 0;
    qint64 m_runStartMonotonicMs = 0;
    ClockFace m_face;
};

} // namespace board
