#include "GameClock.h"

namespace board::GameClock {

void beginRun(GameState& state, const platform::LocalTime& now, qint64 monotonicMs) {
    state.RunStartStamp = now;
    state.RunStartStamp.millisecond = 0;
    state.RunStartMillis = qint16(now.millisecond);
    state.RunStartMonotonicMs = monotonicMs;
    state.RunElapsed = platform::Decimal();
}

platform::Decimal measureRun(const GameState& state, qint64 monotonicMs) {
    const qint64 passed = std::max<qint64>(0, monotonicMs - state.RunStartMonotonicMs);
    // S + (b - a) / 10 with b and a the tenths digits of the two readings: the tenth boundaries
    // between the start's millisecond and that plus the time passed.
    const qint64 startMs = state.RunStartMillis;
    const qint64 tenths = (startMs + passed) / 100 - startMs / 100;
    return platform::Decimal::fromTenths(tenths);
}

platform::Decimal remaining(const GameState& state) {
    return platform::Decimal(state.ClockSetting) - state.UsedBefore - state.RunElapsed;
}

} // namespace board::GameClock
