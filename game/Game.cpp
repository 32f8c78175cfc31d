#include "Game.h"

#include "Entry.h"
#include "FixedKeys.h"
#include "FoulRules.h"
#include "GameClock.h"
#include "settings/BoardSettings.h"

#include <QTimer>

#include <algorithm>

#include <array>
#include <tuple>
#include <utility>

namespace board {

using platform::Decimal;

namespace {

// Whether a released key is the given binding itself, compared as upper-cased characters.
bool isSameKey(qint16 keyCode, qint16 binding) {
    const auto upper = [](qint16 code) { return QChar(char16_t(quint8(code))).toUpper(); };
    return upper(keyCode) == upper(binding);
}

} // namespace

namespace {
// Each side and the arrow that picks it after the bonus or possession key.
constexpr std::array<std::pair<IndicatorSides, qint16>, 4> SideArrows{{
    {IndicatorSides::Home, ArrowKey::Left},
    {IndicatorSides::Visitor, ArrowKey::Right},
    {IndicatorSides::Both, ArrowKey::Up},
    {IndicatorSides::None, ArrowKey::Down},
}};
} // namespace

std::optional<IndicatorSides> arrowSides(qint16 keyCode, bool bothAllowed) {
    for (const auto& [side, arrow] : SideArrows)
        if (arrow == keyCode && (side != IndicatorSides::Both || bothAllowed)) return side;
    return std::nullopt;
}

qint16 arrowFor(IndicatorSides side) {
    for (const auto& [s, arrow] : SideArrows)
        if (s == side) return arrow;
    return ArrowKey::Down;
}

Game::Game(const settings::BoardSettingsRecord& settings, QObject* parent)
    : QObject(parent), m_settings(settings), m_clockTimer(new QTimer(this)) {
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
    if (const Parts parts = partsBetween(before, after) | also) emit changed(parts);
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
// Keys

void Game::keyPress(qint16 c) {
    // Compared in this order; the first match acts, which settles every clash between bindings
    // and fixed keys.
    const auto& s = m_settings;
    // The text is only ever added to or cleared, so its length tells whether it changed; a copy of
    // it would cost a copy of a text that may be a million digits long at every key.
    const auto entryNow = [this] {
        return std::tuple(m_state.EntryMode, m_state.EntryOp, m_state.EntryText.size());
    };
    const auto entryBefore = entryNow();
    if (c == s.BonusKey) {
        m_state.EntryMode = EntryMode::Bonus;
    } else if (c == s.PossKey) {
        m_state.EntryMode = EntryMode::Poss;
    } else if (c == FixedKey::Options) {
        emit optionsRequested();
    } else if (c == FixedKey::Esc) {
        emit startScreenRequested();
    } else if (c == s.SetClockKey) {
        m_state.EntryMode = EntryMode::SetClock;
        m_state.EntryOp = EntryOp::Equals;
    } else if (c == s.StartStopClockKey) {
        startStopClock();
    } else if (c == s.ResetClockKey) {
        resetClock();
    } else if (c == s.PeriodKey) {
        m_state.EntryMode = EntryMode::Period;
        m_state.EntryOp = EntryOp::Equals;
    } else if (c == s.HomeKey) {
        m_state.EntryMode = EntryMode::Home;
    } else if (c == s.VisitorKey) {
        m_state.EntryMode = EntryMode::Visitor;
    } else if (c == s.BuzzerKey) {
        Buzzer();
    } else if (s.Fouls.FoulsOn && c == s.Fouls.FoulKey) {
        m_state.EntryMode = EntryMode::Foul;
    } else if (s.Fouls.TimeoutsOn && c == s.Fouls.TimeoutKey) {
        m_state.EntryMode = EntryMode::Timeout;
    } else if (shotClockOn() && c == s.ShotClock.ResetFullKey) {
        resetShotClock(s.ShotClock.FullPeriod);
    } else if (shotClockOn() && c == s.ShotClock.ResetShortKey) {
        resetShotClock(s.ShotClock.ShortPeriod);
    } else if (shotClockOn() && c == s.ShotClock.DarkKey) {
        change([this] { m_shotClock.setDark(!m_shotClock.dark()); });
    } else if (c == FixedKey::Plus) {
        m_state.EntryOp = EntryOp::Plus;
    } else if (c == FixedKey::Minus) {
        m_state.EntryOp = EntryOp::Minus;
    } else if (c == FixedKey::Equals) {
        m_state.EntryOp = EntryOp::Equals;
    } else if (c == FixedKey::Space) {
        clearEntry();
    } else if (c == FixedKey::Enter) {
        carryOutEntry();
        clearEntry();
    } else if ((c >= '0' && c <= '9') || c == FixedKey::Period) {
        m_state.EntryText.append(QChar(char16_t(c)));
    }
    if (entryNow() != entryBefore) emit entryChanged();
}

void Game::clearEntry() {
    m_state.EntryMode = EntryMode::None;
    m_state.EntryOp = EntryOp::None;
    m_state.EntryText.clear();
}

void Game::carryOutEntry() {
    if (m_state.EntryOp == EntryOp::None || m_state.EntryMode == EntryMode::None ||
        m_state.EntryText.isEmpty())
        return;
    const EntryNumber x = EntryNumber::read(m_state.EntryText);
    if (m_state.EntryMode == EntryMode::SetClock) {
        if (const std::optional<qint16> setting = clockSettingFrom(x)) setClock(*setting);
        return;
    }
    const auto apply = [&](qint16 GameState::*field, qint16 hi) {
        change([&] {
            const qint16 periodBefore = m_state.PeriodNumber;
            m_state.*field = limitTo(DoCalc(m_state.*field, m_state.EntryOp, x), 0, hi);
            // In the same step, so that one undo brings back the period with its fouls.
            foulRules::periodChanged(m_state, periodBefore, m_settings.Fouls);
        });
    };
    switch (m_state.EntryMode) {
    case EntryMode::Home:
        apply(&GameState::HomeScore, 199);
        break;
    case EntryMode::Visitor:
        apply(&GameState::VisitorScore, 199);
        break;
    case EntryMode::Period:
        apply(&GameState::PeriodNumber, 9);
        break;
    default:
        break;
    }
}

void Game::keyUp(qint16 k) {
    // An arrow after the bonus or possession key; the binding's own release leaves it waiting.
    const auto indicator = [&](EntryMode mode, qint16 binding, IndicatorSides GameState::*field, bool both) {
        if (m_state.EntryMode != mode || isSameKey(k, binding)) return;
        if (const auto sides = arrowSides(k, both)) change([&] { m_state.*field = *sides; });
    };
    indicator(EntryMode::Bonus, m_settings.BonusKey, &GameState::Bonus, true);
    indicator(EntryMode::Poss, m_settings.PossKey, &GameState::Poss, false);
    // The arrow after the foul or timeout key counts once and ends the entry, so that a second
    // arrow cannot add a second foul by mistake.
    const auto& fouls = m_settings.Fouls;
    const bool counting = (m_state.EntryMode == EntryMode::Foul && !isSameKey(k, fouls.FoulKey)) ||
                          (m_state.EntryMode == EntryMode::Timeout && !isSameKey(k, fouls.TimeoutKey));
    if (!counting || (k != ArrowKey::Left && k != ArrowKey::Right)) return;
    countFor(k == ArrowKey::Left ? TeamSide::Home : TeamSide::Visitor);
    clearEntry();
    emit entryChanged();
}

void Game::countFor(TeamSide side) {
    const auto& s = m_settings.Fouls;
    // With an operator and a number typed, the count is worked out as a score is; else one more.
    const bool typed = m_state.EntryOp != EntryOp::None && !m_state.EntryText.isEmpty();
    const auto typedCount = [&](qint16 now, qint16 hi) {
        return limitTo(DoCalc(now, m_state.EntryOp, EntryNumber::read(m_state.EntryText)), 0, hi);
    };
    if (m_state.EntryMode == EntryMode::Foul) {
        const qint16 now = m_state.Fouls.fouls(side);
        const qint16 count = typed ? typedCount(now, settings::MostFouls) : qint16(now + 1);
        change([&] { foulRules::setFouls(m_state, side, count, s); });
        return;
    }
    const qint16 left = foulRules::timeoutsLeft(m_state.Fouls, side, s);
    if (!typed && left == 0) {
        emit refused();
        return;
    }
    const qint16 newLeft = typed ? typedCount(left, settings::MostTimeouts) : qint16(left - 1);
    change([&] { m_state.Fouls.timeoutsTaken(side) = qint16(s.Timeouts - newLeft); });
}

// ---------------------------------------------------------------------------------------------
// Commands

void Game::undo() {
    if (const auto game = m_history.undo(snapshot(), clockRunning()))
        change([&] { putGame(*game); }, Undo::Skip);
}

void Game::redo() {
    if (const auto game = m_history.redo(snapshot(), clockRunning()))
        change([&] { putGame(*game); }, Undo::Skip);
}

void Game::newGame() {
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

void Game::setKeepKeyFocus(bool keep) {
    m_state.KeepKeyFocus = keep;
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

void Game::startStopClock() {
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
    if (periodOver) Buzzer();
}

void Game::resetClock() {
    setClock(m_state.ClockSetting);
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

void Game::Buzzer() {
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
