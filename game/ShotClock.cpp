#include "ShotClock.h"

#include "settings/ShotClockSettings.h"

#include <algorithm>

namespace board {

using platform::Decimal;

Decimal ShotClockSnapshot::timeLeft() const {
    return std::max(Decimal(0), Decimal(Period) - Used);
}

ShotClockFace shotClockFace(Decimal left, bool tenths, bool dark) {
    ShotClockFace face;
    if (dark) return face;
    const qint64 tenthsLeft = std::max<qint64>(0, left.units() / (Decimal::Scale / 10));
    if (tenths && tenthsLeft < 50) {
        face.digits = {qint16(tenthsLeft / 10), qint16(tenthsLeft % 10)};
        face.point = true;
        return face;
    }
    const auto seconds = qint16((tenthsLeft + 9) / 10);
    face.digits = {seconds >= 10 ? qint16(seconds / 10 % 10) : DarkCell, qint16(seconds % 10)};
    return face;
}

QString shotClockText(const ShotClockFace& face) {
    QString text;
    for (std::size_t i = 0; i < face.digits.size(); ++i) {
        if (i == 1 && face.point) text += u'.';
        if (face.digits[i] >= 0 && face.digits[i] <= 9) text += QChar(u'0' + face.digits[i]);
    }
    return text;
}

void ShotClock::beginRun() {
    m_runMark = Decimal(0);
    m_runUsed = Decimal(0);
}

void ShotClock::endRun() {
    m_usedBefore += m_runUsed;
    m_runMark = Decimal(0);
    m_runUsed = Decimal(0);
}

bool ShotClock::follow(Decimal runElapsed) {
    const Decimal leftBefore = timeLeft();
    // Never past 0: the shot clock stands there while the game clock goes on.
    m_runUsed = std::max(Decimal(0), std::min(runElapsed - m_runMark, Decimal(m_period) - m_usedBefore));
    return leftBefore > Decimal(0) && timeLeft() == Decimal(0);
}

void ShotClock::reset(qint16 period, bool running, Decimal runElapsed) {
    m_period = period;
    m_usedBefore = Decimal(0);
    m_runUsed = Decimal(0);
    m_runMark = running ? runElapsed : Decimal(0);
    m_dark = false;
}

void ShotClock::put(const ShotClockSnapshot& snapshot) {
    m_period = snapshot.Period;
    m_usedBefore = snapshot.Used;
    m_runMark = Decimal(0);
    m_runUsed = Decimal(0);
    m_dark = snapshot.Dark;
}

ShotClockSnapshot ShotClock::snapshot() const {
    return {m_period, m_usedBefore + m_runUsed, m_dark};
}

bool GameShotClock::on() const {
    return m_settings.Enabled;
}

ShotClockFace GameShotClock::shown() const {
    if (!on()) return {};
    return shotClockFace(m_clock.timeLeft(), m_settings.TenthsBelowFive, m_clock.dark());
}

bool GameShotClock::longerThan(Decimal gameLeft) const {
    return on() && gameLeft < m_clock.timeLeft();
}

void GameShotClock::darkWhenLonger(bool wasLonger, Decimal gameLeft) {
    if (!wasLonger && longerThan(gameLeft)) m_clock.setDark(true);
}

qint16 GameShotClock::seconds(ShotClockPeriod period) const {
    return period == ShotClockPeriod::Full ? m_settings.FullPeriod : m_settings.ShortPeriod;
}

void GameShotClock::reset(ShotClockPeriod period, bool running, Decimal runElapsed) {
    m_clock.reset(seconds(period), running, runElapsed);
}

bool GameShotClock::follow(Decimal runElapsed) {
    return on() && m_clock.follow(runElapsed);
}

void GameShotClock::put(const ShotClockSnapshot& snapshot, bool clockRunning) {
    if (snapshot.Period == 0) return;
    if (!clockRunning && snapshot.timeDiffers(m_clock.snapshot())) m_clock.put(snapshot);
    m_clock.setDark(snapshot.Dark);
}

void GameShotClock::newGame() {
    if (on()) m_clock.reset(m_settings.FullPeriod, false, Decimal(0));
}

bool GameShotClock::switchedOn() {
    const bool now = on();
    const bool switched = now && !m_wasOn;
    m_wasOn = now;
    return switched;
}

} // namespace board
