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
    if (tenths && tenthsLeft <= ShotClockTenthsFrom) {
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

void ShotClock::setCounting(bool counting, Decimal runElapsed) {
    if (counting == m_counting) return;
    m_counting = counting;
    if (!counting) m_usedBefore += m_runUsed;
    m_runMark = runElapsed;
    m_runUsed = Decimal(0);
}

bool ShotClock::follow(Decimal runElapsed) {
    if (!m_counting) return false;
    const Decimal leftBefore = timeLeft();
    // Never past 0: the shot clock stands there while the game clock goes on.
    m_runUsed = std::max(Decimal(0), std::min(runElapsed - m_runMark, Decimal(m_period) - m_usedBefore));
    return leftBefore > Decimal(0) && timeLeft() == Decimal(0);
}

void ShotClock::set(Decimal left, Decimal runElapsed) {
    // The period is the whole second at or above the time left, so that a snapshot keeps whole
    // seconds for its period and the tenths in the time used; at least 1, as period 0 is the shot
    // clock that has never been on, which undo and the kept game leave alone.
    const qint64 tenths = std::max<qint64>(0, left.units() / (Decimal::Scale / 10));
    m_period = std::max<qint16>(1, qint16((tenths + 9) / 10));
    m_usedBefore = Decimal(m_period) - Decimal::fromTenths(tenths);
    m_runMark = runElapsed;
    m_runUsed = Decimal(0);
}

void ShotClock::reset(qint16 period, Decimal runElapsed) {
    set(Decimal(period), runElapsed);
    m_dark = false;
}

void ShotClock::put(const ShotClockSnapshot& snapshot, Decimal runElapsed) {
    m_period = snapshot.Period;
    m_usedBefore = snapshot.Used;
    m_runMark = runElapsed;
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

void GameShotClock::darkIfLonger(Decimal gameLeft) {
    if (longerThan(gameLeft)) m_clock.setDark(true);
}

void GameShotClock::darkOnlyIfLonger(Decimal gameLeft) {
    if (on()) m_clock.setDark(longerThan(gameLeft));
}

qint16 GameShotClock::seconds(ShotClockPeriod period) const {
    return period == ShotClockPeriod::Full ? m_settings.FullPeriod : m_settings.ShortPeriod;
}

void GameShotClock::reset(ShotClockPeriod period, Decimal runElapsed) {
    m_clock.reset(seconds(period), runElapsed);
}

Decimal GameShotClock::settable(Decimal wanted) const {
    using Limits = settings::ShotClockSettings;
    const Decimal within = std::clamp(wanted, Decimal(0), Decimal(Limits::LongestPeriod));
    // Tenths as far as it shows them; above, the whole second it shows, so that what is set is what
    // it shows.
    const qint64 tenths = within.units() / (Decimal::Scale / 10);
    if (m_settings.TenthsBelowFive && tenths <= ShotClockTenthsFrom) return Decimal::fromTenths(tenths);
    const qint64 up = (within.units() + Decimal::Scale - 1) / Decimal::Scale;
    return Decimal(int(up));
}

void GameShotClock::set(Decimal wanted, Decimal runElapsed) {
    m_clock.set(settable(wanted), runElapsed);
}

void GameShotClock::correct(Decimal by, Decimal runElapsed) {
    using Limits = settings::ShotClockSettings;
    m_clock.set(std::clamp(timeLeft() + by, Decimal(0), Decimal(Limits::LongestPeriod)), runElapsed);
}

void GameShotClock::newPeriod(Decimal runElapsed) {
    if (!on()) return;
    m_clock.reset(m_settings.FullPeriod, runElapsed);
    m_runs = false;
}

void GameShotClock::countWhile(bool gameRunning, Decimal runElapsed) {
    m_clock.setCounting(on() && gameRunning && m_runs && !m_clock.dark(), runElapsed);
}

bool GameShotClock::follow(Decimal runElapsed) {
    return on() && m_clock.follow(runElapsed);
}

void GameShotClock::put(const ShotClockSnapshot& snapshot, Decimal runElapsed) {
    if (snapshot.Period == 0) return;
    if (snapshot.timeDiffers(m_clock.snapshot()))
        m_clock.put(snapshot, runElapsed);
    else
        m_clock.setDark(snapshot.Dark);
    m_runs = snapshot.Runs;
}

ShotClockSnapshot GameShotClock::snapshot() const {
    ShotClockSnapshot snapshot = m_clock.snapshot();
    snapshot.Runs = m_runs;
    return snapshot;
}

void GameShotClock::newGame() {
    if (!on()) return;
    m_clock.reset(m_settings.FullPeriod, Decimal(0));
    m_runs = true;
}

bool GameShotClock::switchedOn() {
    const bool now = on();
    const bool switched = now && !m_wasOn;
    m_wasOn = now;
    return switched;
}

} // namespace board
