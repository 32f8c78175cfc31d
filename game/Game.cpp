#include "Game.h"

#include "Entry.h"
#include "RuleSet.h"
#include "settings/BoardSettings.h"

#include <QTimer>

namespace board {

using platform::Decimal;

namespace {

// A typed number of seconds, cut to tenths; anything of more than two whole digits is more than
// the shot clock can show, and reads as such.
Decimal secondsFrom(const EntryNumber& number) {
    if (number.whole.size() > 2) return Decimal(100);
    const QString text = (number.whole.isEmpty() ? QStringLiteral("0") : number.whole) + u'.' +
                         (number.fraction.isEmpty() ? QStringLiteral("0") : number.fraction.left(1));
    return Decimal::parse(text).value_or(Decimal(0));
}

} // namespace

Game::Game(const settings::BoardSettingsRecord& settings, QObject* parent)
    : QObject(parent), m_settings(settings), m_keys(settings), m_clockTimer(new QTimer(this)),
      m_shotClock(settings.ShotClock), m_fouls(settings.Fouls) {
    m_clockTimer->setInterval(40);
    m_clockTimer->setTimerType(Qt::PreciseTimer);
    connect(m_clockTimer, &QTimer::timeout, this, &Game::tick);
    m_state = composed();
}

Game::~Game() = default;

// ---------------------------------------------------------------------------------------------
// The change path

GameState Game::composed() const {
    GameState game = m_state;
    game.ClockSetting = m_clock.setting();
    game.ClockUsed = m_clock.used();
    game.ShotClock = m_shotClock.snapshot();
    return game;
}

Game::Seen Game::seen() const {
    return {composed(),
            clockRunning(),
            m_clock.face(),
            m_shotClock.shown(),
            m_shotClock.longerThan(m_clock.left()),
            m_shotClock.counting()};
}

template <typename Edit> void Game::change(Edit&& edit, Undo undo, Parts also) {
    const Seen before = seen();
    edit();
    // Under a rule set the timeouts left hang on the time left in the last period's closing
    // minutes: a change that takes the clock across their mark shows them again with it.
    if (m_fouls.timeoutCapTurns(m_state, before.game.timeLeft(), m_clock.left())) {
        m_state = composed();
        m_fouls.refreshCounts(m_state);
    }
    m_shotClock.darkWhenLonger(before.shotLonger, m_clock.left());
    // The shot clock counts exactly while it may, after whatever the change did to either clock.
    m_shotClock.countWhile(m_clock.running(), m_clock.runElapsed());
    // The timer runs exactly while the clock does.
    if (m_clockTimer->isActive() != m_clock.running())
        m_clock.running() ? m_clockTimer->start() : m_clockTimer->stop();
    const Seen after = seen();
    m_state = after.game;
    if (undo == Undo::Record) m_history.record(before.game, after.game);
    Parts parts = partsBetween(before.game, after.game, !before.running && !after.running) | also;
    parts.setFlag(ClockRunning, before.running != after.running);
    // A running clock uses time at every tick; that is a change once the time shown changes.
    if (before.face != after.face) parts |= ClockTime;
    // Its own start or stop while the game clock runs changes whether it counts, not yet what it
    // shows; with the game clock's start or stop that is told as the clock's running.
    const bool countingOnItsOwn =
        before.shotCounting != after.shotCounting && before.running == after.running;
    if (before.shot != after.shot || countingOnItsOwn) parts |= ShotClockShown;
    if (m_applying)
        m_log.note(*m_applying, before.game, after.game, after.running, parts.toInt() != 0,
                   undo == Undo::Record && before.game != after.game);
    if (parts) emit changed(parts);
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

void Game::on(const command::Score& c) {
    qint16& score = c.side == TeamSide::Home ? m_state.HomeScore : m_state.VisitorScore;
    change([&] { score = c.value.applied(score, 199); });
}

void Game::on(const command::Period& c) {
    change(
        [&] {
            const qint16 periodBefore = m_state.PeriodNumber;
            m_state.PeriodNumber = c.value.applied(m_state.PeriodNumber, 9);
            // In the same step, so that one undo brings back the period with its fouls.
            m_fouls.periodChanged(m_state, periodBefore);
            // A correction down leaves the shot clock as it is.
            if (m_state.PeriodNumber > periodBefore) shotClockNewPeriod();
        },
        Undo::Record, ruledCounts());
}

void Game::on(const command::NextPeriod&) {
    const RuleValues* rules = m_settings.Fouls.rules();
    if (!rules || m_state.PeriodNumber >= 9) return;
    change(
        [&] {
            const qint16 periodBefore = m_state.PeriodNumber;
            ++m_state.PeriodNumber;
            m_fouls.periodChanged(m_state, periodBefore);
            // One step: undo brings back the period, its counts and the clock together.
            m_clock.set(PeriodPlace::length(*rules, m_state.PeriodNumber));
            shotClockNewPeriod();
        },
        Undo::Record, ruledCounts());
}

Game::Parts Game::ruledCounts() const {
    // Under a rule set the timeouts left hang on the period as well as on the count taken.
    return m_settings.Fouls.rules() && m_settings.Fouls.TimeoutsOn ? Parts(Timeouts) : Parts();
}

void Game::on(const command::Bonus& c) {
    change([&] { m_state.Bonus = c.sides; });
}

void Game::on(const command::Possession& c) {
    // Possession never lights both sides.
    if (c.sides != IndicatorSides::Both) change([&] { m_state.Poss = c.sides; });
}

void Game::on(const command::StartStopClock&) {
    change(
        [this] {
            if (clockRunning()) {
                stopClock();
            } else {
                m_clock.start(platform::GetLocalTime(), platform::MonotonicMs());
            }
        },
        Undo::Skip);
}

void Game::on(const command::SetClock& c) {
    if (const std::optional<qint16> setting = clockSettingFrom(c.time)) setClock(*setting);
}

void Game::on(const command::ResetClock&) {
    setClock(m_clock.setting());
}

void Game::on(const command::Buzzer&) {
    emit buzzerRequested();
}

void Game::on(const command::Foul& c) {
    change([&] { m_fouls.foul(m_state, c); });
}

void Game::on(const command::Timeout& c) {
    bool taken = true;
    change([&] { taken = m_fouls.timeout(m_state, c); });
    if (!taken) emit refused();
}

void Game::on(const command::ShotClockReset& c) {
    if (!shotClockOn()) return;
    // While it counts the count starts again at once, from the run's time the game clock shows, so
    // that the two stay whole tenths apart; while it stands it holds the new time. Either way one
    // step to undo, which gives back the time it would have had without the reset.
    change([&] {
        m_shotClock.reset(c.to, m_clock.runElapsed());
        m_shotClock.darkIfLonger(m_clock.left());
    });
}

void Game::on(const command::ShotClockStartStop&) {
    if (shotClockOn()) change([this] { m_shotClock.startStop(); }, Undo::Skip);
}

void Game::on(const command::ShotClockSet& c) {
    if (!shotClockOn()) return;
    const Decimal typed = secondsFrom(c.value.number);
    const bool correction = c.value.op == EntryOp::Plus || c.value.op == EntryOp::Minus;
    change([&] {
        // A time typed as the new value lights it, as a reset does; a time added or taken off keeps
        // the tenths it has and leaves it dark or lit.
        if (correction) {
            m_shotClock.correct(c.value.op == EntryOp::Plus ? typed : -typed, m_clock.runElapsed());
        } else {
            m_shotClock.set(typed, m_clock.runElapsed());
            m_shotClock.lightUp();
        }
        m_shotClock.darkIfLonger(m_clock.left());
    });
}

void Game::on(const command::ShotClockHorn&) {
    // A dark shot clock gives no signal.
    if (shotClockOn() && !m_shotClock.dark()) emit shotClockBuzzerRequested();
}

void Game::on(const command::ShotClockDark&) {
    if (shotClockOn()) change([this] { m_shotClock.toggleDark(); });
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
        putGame(GameState{});
        m_shotClock.newGame();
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

void Game::on(const command::ApplySettings&) {
    // One step, so that one undo brings back the lights the options put out.
    change(
        [this] {
            m_state.Bonus = IndicatorSides::None;
            m_state.DoubleBonus = IndicatorSides::None;
            m_state.Poss = IndicatorSides::None;
            // The automatic bonus follows the counts under the new limit at once, not only when a
            // count next crosses it.
            m_fouls.recountBonus(m_state);
        },
        Undo::Record, Settings);
}

void Game::settingsApplied() {
    apply(command::ApplySettings{});
    shotClockSettingsApplied();
}

void Game::shotClockSettingsApplied() {
    if (m_shotClock.switchedOn())
        change([this] { m_shotClock.reset(ShotClockPeriod::Full, m_clock.runElapsed()); }, Undo::Skip);
}

void Game::putGame(const GameState& game) {
    // The game's own fields whole; the clocks take theirs as their rules say.
    m_state = game;
    m_clock.put(game.ClockSetting, game.ClockUsed);
    m_shotClock.put(game.ShotClock, m_clock.runElapsed());
}

// ---------------------------------------------------------------------------------------------
// The clock

void Game::shotClockNewPeriod() {
    m_shotClock.newPeriod(m_clock.runElapsed());
    m_shotClock.darkIfLonger(m_clock.left());
}

void Game::stopClock() {
    m_clock.stop();
}

void Game::tick() {
    // A tick already on its way when the clock stopped finds nothing to measure.
    if (!m_clock.running()) return;
    const qint64 now = platform::MonotonicMs();
    // Most ticks show nothing new: without a shot clock to follow they only move the time used on,
    // and the whole change path would find nothing to tell.
    // A tick that takes the game into the closing minutes of a timeout cap goes the whole way, so
    // that the timeouts left shown follow it; the check before the quiet tick, which moves the clock.
    if (!m_shotClock.on() &&
        !(m_fouls.watchesTimeoutCaps() &&
          m_fouls.timeoutCapTurns(m_state, m_clock.left(), m_clock.leftAt(now))) &&
        m_clock.tickShowingSame(now)) {
        m_state.ClockUsed = m_clock.used();
        return;
    }
    bool periodOver = false;
    bool shotClockOver = false;
    change(
        [&] {
            shotClockOver = m_shotClock.follow(m_clock.runTo(now));
            periodOver = m_clock.tick(now);
        },
        Undo::Skip);
    if (shotClockOver) emit shotClockBuzzerRequested();
    if (periodOver) {
        m_log.notePeriodEnd(snapshot());
        emit buzzerRequested();
    }
}

void Game::setClock(qint16 setting) {
    change([&] {
        m_clock.set(setting);
        // The shot clock keeps its time; it shows only as long as the game clock has time for it.
        m_shotClock.darkOnlyIfLonger(m_clock.left());
    });
}

} // namespace board
