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
    const Decimal left = Decimal(m_setting) - m_usedBefore - measureRun(monotonicMs);
    return m_running && left > Decimal(0) && clockFace(left) == m_face;
}

Decimal GameClock::leftAt(qint64 monotonicMs) const {
    return Decimal(m_setting) - m_usedBefore - runTo(monotonicMs);
}

Decimal GameClock::remaining() const {
    return Decimal(m_setting) - m_usedBefore - m_runElapsed;
}

Decimal GameClock::measureRun(qint64 monotonicMs) const {
    const qint64 passed = std::max<qint64>(0, monotonicMs - m_runStartMonotonicMs);
    // S + (b - a) / 10 with b and a the tenths digits of the two readings: the tenth boundaries
    // between the start's millisecond and that plus the time passed.
    const qint64 startMs = m_runStartMillis;
    const qint64 tenths = (startMs + passed) / 100 - startMs / 100;
    return Decimal::fromTenths(tenths);
}

Decimal GameClock::runTo(qint64 monotonicMs) const {
    return std::min(measureRun(monotonicMs), Decimal(m_setting) - m_usedBefore);
}

void GameClock::show(Decimal seconds) {
    m_face = clockFace(seconds);
}

} // namespace board
