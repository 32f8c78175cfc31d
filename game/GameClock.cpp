#include "GameClock.h"

#include <algorithm>

namespace board {

using platform::Decimal;

GameClock::GameClock() {
    show(Decimal(m_setting));
}

void GameClock::start(const platform::LocalTime& now, qint64 monotonicMs) {
    m_running = true;
    m_runStartMillis = qint16(now.millisecond);
    m_runStartMonotonicMs = monotonicMs;
    m_runElapsed = Decimal();
}

void GameClock::stop() {
    if (!m_running) return;
    m_running = false;
    m_usedBefore += m_runElapsed;
    m_runElapsed = Decimal(0);
}

void GameClock::set(qint16 setting) {
    m_running = false;
    m_usedBefore = Decimal(0);
    m_runElapsed = Decimal(0);
    m_setting = setting;
    show(Decimal(setting));
}

void GameClock::put(qint16 setting, Decimal used) {
    if (m_running || (setting == m_setting && used == m_usedBefore)) return;
    m_setting = setting;
    m_usedBefore = used;
    m_runElapsed = Decimal(0);
    show(Decimal(setting) - used);
}

bool GameClock::tick(qint64 monotonicMs) {
    m_runElapsed = measureRun(monotonicMs);
    if (const Decimal left = remaining(); left > Decimal(0)) {
        show(left);
        return false;
    }
    m_running = false;
    show(Decimal(0));
    m_usedBefore = Decimal(m_setting);
    m_runElapsed = Decimal(0);
    return true;
}

bool GameClock::showsSameAt(qint64 monotonicMs) const {
    return m_running && showsSameWith(runTenthsAt(monotonicMs));
}

bool GameClock::tickShowingSame(qint64 monotonicMs) {
    if (!m_running) return false;
    const qint64 tenths = runTenthsAt(monotonicMs);
    if (!showsSameWith(tenths)) return false;
    m_runElapsed = Decimal::fromTenths(tenths);
    return true;
}

bool GameClock::showsSameWith(qint64 tenths) const {
    // Most ticks fall in the tenth the last one measured (the timer runs at 40 ms): the time left is
    // the one shown, and only whether it is above zero is left to see (a clock started with none).
    if (tenths == m_runElapsed.units() / (Decimal::Scale / 10)) return remaining() > Decimal(0);
    const Decimal left = Decimal(m_setting) - m_usedBefore - Decimal::fromTenths(tenths);
    return left > Decimal(0) && clockFace(left) == m_face;
}

Decimal GameClock::leftAt(qint64 monotonicMs) const {
    return Decimal(m_setting) - m_usedBefore - runTo(monotonicMs);
}

Decimal GameClock::remaining() const {
    return Decimal(m_setting) - m_usedBefore - m_runElapsed;
}

Decimal GameClock::measureRun(qint64 monotonicMs) const {
    return Decimal::fromTenths(runTenthsAt(monotonicMs));
}

qint64 GameClock::runTenthsAt(qint64 monotonicMs) const {
    const qint64 passed = std::max<qint64>(0, monotonicMs - m_runStartMonotonicMs);
    // S + (b - a) / 10 with b and a the tenths digits of the two readings: the tenth boundaries
    // between the start's millisecond and that plus the time passed.
    const qint64 startMs = m_runStartMillis;
    return (startMs + passed) / 100 - startMs / 100;
}

Decimal GameClock::runTo(qint64 monotonicMs) const {
    return std::min(measureRun(monotonicMs), Decimal(m_setting) - m_usedBefore);
}

void GameClock::show(Decimal seconds) {
    m_face = clockFace(seconds);
}

} // namespace board
