#include "Game.h"

#include "Entry.h"
#include "FoulRules.h"
#include "GameClock.h"
#include "settings/BoardSettings.h"

#include <QTimer>

#include <algorithm>

namespace board {

using platform::Decimal;

Game::Game(const settings::BoardSettingsRecord& settings, QObject* parent)
    : QObject(parent), m_settings(settings), m_keys(settings), m_clockTimer(new QTimer(this)) {
    m_clockTimer->setObjectName(QStringLiteral("tmrClock1"));
    m_clockTimer->setInterval(40);
    m_clockTimer->setTimerType(Qt::PreciseTimer);
    connect(m_clockTimer, &QTimer::timeout, this, &Game::tick);
    m_state.ClockSetting = 600;
    showTime(Decimal(600));
}

Game::~Game() = default;

// ---------------------------------------------------------------------------------------------
// The change path

Game::Seen Game::seen() const {
    return {snapshot(), clockRunning(), m_shownClock, shownShotClock(), gameShorterThanShot()};
}

template <typename Edit> void Game::change(Edit&& edit, Undo undo, Parts also) {
    const Seen before = seen();
    edit();
    // The shot clock goes dark the moment the game clock has less time left than it; lit again by
    // the operator or a reset, it stays lit until that happens again.
    if (!before.gameShorter && gameShorterThanShot()) m_shotClock.setDark(true);
    const Seen after = seen();
    if (undo == Undo::Record) m_history.record(before.game, after.game);
    const Parts parts = partsBetween(before, after) | also;
    if (m_applying)
        m_log.note(*m_applying, before.game, after.game, after.running, parts.toInt() != 0,
                   undo == Undo::Record && before.game != after.game);
    if (parts) emit changed(parts);
}

Game::Parts Game::partsBetween(const Seen& before, const Seen& after) {
    const GameSnapshot& a = before.game;
    const GameSnapshot& b = after.game;
    Parts parts;
    parts.setFlag(HomeScore, a.HomeScore != b.HomeScore);
    parts.setFlag(VisitorScore, a.VisitorScore != b.VisitorScore);
    parts.setFlag(Period, a.PeriodNumber != b.PeriodNumber);
    parts.setFlag(Bonus, a.Bonus != b.Bonus);
    parts.setFlag(Possession, a.Poss != b.Poss);
    parts.setFlag(TeamFoulCounts,
                  a.Fouls.HomeFouls != b.Fouls.HomeFouls || a.Fouls.VisitorFouls != b.Fouls.VisitorFouls);
    parts.setFlag(Timeouts, a.Fouls.HomeTimeoutsTaken != b.Fouls.HomeTimeoutsTaken ||
                                a.Fouls.VisitorTimeoutsTaken != b.Fouls.VisitorTimeoutsTaken);
    parts.setFlag(ClockRunning, before.running != after.running);
    // A running clock uses time at every tick; that is a change once the time shown changes.
    const bool standing = !before.running && !after.running;
    parts.setFlag(ClockTime, before.face != after.face || a.ClockSetting != b.ClockSetting ||
                                 (standing && a.ClockUsed != b.ClockUsed));
    parts.setFlag(ShotClockShown, before.shot != after.shot || a.ShotClock.Period != b.ShotClock.Period ||
                                      a.ShotClock.Dark != b.ShotClock.Dark ||
                                      (standing && a.ShotClock.Used != b.ShotClock.Used));
    return parts;
}

// ---------------------------------------------------------------------------------------------
// Commands

void Game::apply(const GameCommand& command) {
    m_applying = &command;
    std::visit([this](const auto& c) { on(c); }, command);
    m_applying = nullptr;
}

void Game::keyPress(qint16 keyAscii) {
    take(m_keys.keyPress(keyAscii));
}

void Game::keyUp(qint16 keyCode) {
    take(m_keys.keyUp(keyCode));
}

void Game::take(const KeyInterpreter::Outcome& outcome) {
    if (outcome.command) apply(*outcome.command);
    if (outcome.request == KeyInterpreter::Request::Options) emit optionsRequested();
    if (outcome.request == KeyInterpreter::Request::StartScreen) emit startScreenRequested();
    if (outcome.entryChanged) emit entryChanged();
}

namespace {
// A count worked out from a typed number as a score is, within 0 to hi.
qint16 worked(qint16 now, const command::Typed& typed, qint16 hi) {
    return limitTo(DoCalc(now, typed.op, typed.number), 0, hi);
}
} // namespace

void Game::on(const command::Score& c) {
    qint16& score = c.side == TeamSide::Home ? m_state.HomeScore : m_state.VisitorScore;
    change([&] { score = worked(score, c.value, 199); });
}

void Game::on(const command::Period& c) {
    change([&] {
        const qint16 periodBefore = m_state.PeriodNumber;
        m_state.PeriodNumber = worked(m_state.PeriodNumber, c.value, 9);
        // In the same step, so that one undo brings back the period with its fouls.
        foulRules::periodChanged(m_state, periodBefore, m_settings.Fouls);
    });
}

void Game::on(const command::Bonus& c) {
    change([&] { m_state.Bonus = c.sides; });
}

void Game::on(const command::Possession& c) {
    // Possession never lights both sides.
    if (c.sides != IndicatorSides::Both) change([&] { m_state.Poss = c.sides; });
}

void Game::on(const command::SetClock& c) {
    if (const std::optional<qint16> setting = clockSettingFrom(c.time)) setClock(*setting);
}

void Game::on(const command::ResetClock&) {
    setClock(m_state.ClockSetting);
}

void Game::on(const command::Buzzer&) {
    soundBuzzer();
}

void Game::on(const command::Foul& c) {
    const auto& s = m_settings.Fouls;
    if (!s.FoulsOn) return;
    const qint16 now = m_state.Fouls.fouls(c.side);
    const qint16 count = c.correction ? worked(now, *c.correction, settings::MostFouls) : qint16(now + 1);
    change([&] { foulRules::setFouls(m_state, c.side, count, s); });
}

void Game::on(const command::Timeout& c) {
    const auto& s = m_settings.Fouls;
    if (!s.TimeoutsOn) return;
    const qint16 left = foulRules::timeoutsLeft(m_state.Fouls, c.side, s);
    if (!c.correction && left == 0) {
        emit refused();
        return;
    }
    const qint16 newLeft =
        c.correction ? worked(left, *c.correction, settings::MostTimeouts) : qint16(left - 1);
    change([&] { m_state.Fouls.timeoutsTaken(c.side) = qint16(s.Timeouts - newLeft); });
}

void Game::on(const command::ShotClockReset& c) {
    if (!shotClockOn()) return;
    const auto& s = m_settings.ShotClock;
    resetShotClock(c.to == command::ShotClockReset::To::Full ? s.FullPeriod : s.ShortPeriod);
}

void Game::on(const command::ShotClockDark&) {
    if (shotClockOn()) change([this] { m_shotClock.setDark(!m_shotClock.dark()); });
}

void Game::on(const command::Undo&) {
    if (const auto game = m_history.undo(snapshot(), clockRunning()))
        change([&] { putGame(*game); }, Undo::Skip);
}

void Game::on(const command::Redo&) {
    if (const auto game = m_history.redo(snapshot(), clockRunning()))
        change([&] { putGame(*game); }, Undo::Skip);
}

void Game::on(const command::NewGame&) {
    change([this] {
        stopClock();
        putGame(GameSnapshot{});
        if (shotClockOn()) m_shotClock.reset(m_settings.ShotClock.FullPeriod, false, Decimal(0));
    });
}

void Game::restoreGame(const GameSnapshot& game) {
    change(
        [&] {
            stopClock();
            putGame(game);
        },
        Undo::Skip);
    m_history.clear();
    m_log.clearSteps();
}

void Game::settingsApplied() {
    change(
        [this] {
            m_state.Bonus = IndicatorSides::None;
            m_state.Poss = IndicatorSides::None;
        },
        Undo::Skip, Settings);
    shotClockSettingsApplied();
}

void Game::shotClockSettingsApplied() {
    const bool on = shotClockOn();
    if (on && !m_shotClockWasOn)
        change(
            [this] {
                m_shotClock.reset(m_settings.ShotClock.FullPeriod, clockRunning(), m_state.RunElapsed);
            },
            Undo::Skip);
    m_shotClockWasOn = on;
}

void Game::putGame(const GameSnapshot& game) {
    m_state.HomeScore = game.HomeScore;
    m_state.VisitorScore = game.VisitorScore;
    m_state.PeriodNumber = game.PeriodNumber;
    m_state.Bonus = game.Bonus;
    m_state.Poss = game.Poss;
    m_state.Fouls = game.Fouls;
    if (game.clockDiffers(snapshot()) && !clockRunning()) {
        m_state.ClockSetting = game.ClockSetting;
        m_state.UsedBefore = game.ClockUsed;
        m_state.RunElapsed = Decimal(0);
        showTime(game.timeLeft());
    }
    // A snapshot from before the shot clock was ever on leaves it alone.
    if (game.ShotClock.Period != 0) {
        if (!clockRunning() && game.ShotClock.timeDiffers(m_shotClock.snapshot()))
            m_shotClock.put(game.ShotClock);
        m_shotClock.setDark(game.ShotClock.Dark);
    }
}

// ---------------------------------------------------------------------------------------------
// The clock

bool Game::clockRunning() const {
    return m_clockTimer->isActive();
}

GameSnapshot Game::snapshot() const {
    GameSnapshot s = snapshotOf(m_state, clockRunning());
    s.ShotClock = m_shotClock.snapshot();
    return s;
}

void Game::showTime(Decimal seconds) {
    m_shownClock = clockFace(seconds);
}

void Game::on(const command::StartStopClock&) {
    change(
        [this] {
            if (clockRunning()) {
                stopClock();
            } else {
                m_clockTimer->start();
                GameClock::beginRun(m_state, platform::GetLocalTime(), platform::MonotonicMs());
                m_shotClock.beginRun();
            }
        },
        Undo::Skip);
}

void Game::stopClock() {
    if (!clockRunning()) return;
    m_clockTimer->stop();
    m_state.UsedBefore += m_state.RunElapsed;
    m_state.RunElapsed = Decimal(0);
    m_shotClock.endRun();
}

void Game::tick() {
    bool periodOver = false;
    bool shotClockOver = false;
    change(
        [&] {
            m_state.RunElapsed = GameClock::measureRun(m_state, platform::MonotonicMs());
            const Decimal remaining = GameClock::remaining(m_state);
            // No further than the game clock goes: a late last tick may measure past its end.
            if (shotClockOn())
                shotClockOver = m_shotClock.follow(
                    std::min(m_state.RunElapsed, Decimal(m_state.ClockSetting) - m_state.UsedBefore));
            if (remaining > Decimal(0)) {
                showTime(remaining);
                return;
            }
            m_clockTimer->stop();
            showTime(Decimal(0));
            m_state.UsedBefore = Decimal(m_state.ClockSetting);
            m_state.RunElapsed = Decimal(0);
            m_shotClock.endRun();
            periodOver = true;
        },
        Undo::Skip);
    if (shotClockOver) emit shotClockBuzzerRequested();
    if (periodOver) {
        m_log.notePeriodEnd(snapshot());
        soundBuzzer();
    }
}

void Game::setClock(qint16 setting) {
    change([&] {
        m_clockTimer->stop();
        m_shotClock.endRun();
        m_state.UsedBefore = Decimal(0);
        m_state.RunElapsed = Decimal(0);
        m_state.ClockSetting = setting;
        showTime(Decimal(setting));
    });
}

// ---------------------------------------------------------------------------------------------
// The shot clock

bool Game::shotClockOn() const {
    return m_settings.ShotClock.Enabled;
}

ShotClockFace Game::shownShotClock() const {
    if (!shotClockOn()) return {};
    return shotClockFace(m_shotClock.timeLeft(), m_settings.ShotClock.TenthsBelowFive, m_shotClock.dark());
}

void Game::resetShotClock(qint16 period) {
    // While the game clock runs the count starts again at once, from the run's time the game clock
    // shows, so that the two stay whole tenths apart; such a reset is part of the running game and
    // not undone.
    const bool running = clockRunning();
    change([&] { m_shotClock.reset(period, running, m_state.RunElapsed); },
           running ? Undo::Skip : Undo::Record);
}

bool Game::gameShorterThanShot() const {
    return shotClockOn() && snapshotOf(m_state, clockRunning()).timeLeft() < m_shotClock.timeLeft();
}

// ---------------------------------------------------------------------------------------------
// The buzzer

void Game::soundBuzzer() {
    if (!m_buzzerReady || m_state.Buzzing) return;
    m_state.Buzzing = true;
    emit buzzerRequested();
}

void Game::buzzerDone() {
    m_state.Buzzing = false;
}

void Game::setBuzzerReady(bool ready) {
    m_buzzerReady = ready;
}

} // namespace board
