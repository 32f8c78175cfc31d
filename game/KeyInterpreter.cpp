#include "KeyInterpreter.h"

#include "FixedKeys.h"
#include "settings/BoardSettings.h"

#include <QChar>

#include <array>
#include <tuple>
#include <utility>

namespace board {

namespace {

// Whether a released key is the given binding itself, compared as upper-cased characters.
bool isSameKey(qint16 keyCode, qint16 binding) {
    const auto upper = [](qint16 code) { return QChar(char16_t(quint8(code))).toUpper(); };
    return upper(keyCode) == upper(binding);
}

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

KeyInterpreter::Outcome KeyInterpreter::keyPress(qint16 c) {
    // Compared in this order; the first match acts, which settles every clash between bindings
    // and fixed keys.
    const auto& s = m_settings;
    // The text is only ever added to or cleared, so its length tells whether it changed; a copy of
    // it would cost a copy of a text that may be a million digits long at every key.
    const auto entryNow = [this] {
        return std::tuple(m_entry.EntryMode, m_entry.EntryOp, m_entry.EntryText.size());
    };
    const auto entryBefore = entryNow();
    const bool shotClockOn = s.ShotClock.Enabled;
    Outcome out;
    if (c == s.BonusKey) {
        m_entry.EntryMode = EntryMode::Bonus;
    } else if (c == s.PossKey) {
        m_entry.EntryMode = EntryMode::Poss;
    } else if (c == FixedKey::Options) {
        out.request = Request::Options;
    } else if (c == FixedKey::Esc) {
        out.request = Request::StartScreen;
    } else if (c == s.SetClockKey) {
        m_entry.EntryMode = EntryMode::SetClock;
        m_entry.EntryOp = EntryOp::Equals;
    } else if (c == s.StartStopClockKey) {
        out.command = command::StartStopClock{};
    } else if (c == s.ResetClockKey) {
        out.command = command::ResetClock{};
    } else if (c == s.PeriodKey) {
        m_entry.EntryMode = EntryMode::Period;
        m_entry.EntryOp = EntryOp::Equals;
    } else if (c == s.HomeKey) {
        m_entry.EntryMode = EntryMode::Home;
    } else if (c == s.VisitorKey) {
        m_entry.EntryMode = EntryMode::Visitor;
    } else if (c == s.BuzzerKey) {
        out.command = command::Buzzer{};
    } else if (s.Fouls.FoulsOn && c == s.Fouls.FoulKey) {
        m_entry.EntryMode = EntryMode::Foul;
    } else if (s.Fouls.TimeoutsOn && c == s.Fouls.TimeoutKey) {
        m_entry.EntryMode = EntryMode::Timeout;
    } else if (s.Fouls.rules() && c == s.Fouls.NextPeriodKey) {
        out.command = command::NextPeriod{};
    } else if (shotClockOn && c == s.ShotClock.ResetFullKey) {
        out.command = command::ShotClockReset{command::ShotClockReset::To::Full};
    } else if (shotClockOn && c == s.ShotClock.ResetShortKey) {
        out.command = command::ShotClockReset{command::ShotClockReset::To::Short};
    } else if (shotClockOn && c == s.ShotClock.DarkKey) {
        out.command = command::ShotClockDark{};
    } else if (shotClockOn && c == s.ShotClock.StartStopKey) {
        out.command = command::ShotClockStartStop{};
    } else if (shotClockOn && c == s.ShotClock.SetKey) {
        m_entry.EntryMode = EntryMode::ShotClock;
        m_entry.EntryOp = EntryOp::Equals;
    } else if (shotClockOn && (c == s.ShotClock.AddSecondKey || c == s.ShotClock.TakeSecondKey)) {
        const EntryOp op = c == s.ShotClock.AddSecondKey ? EntryOp::Plus : EntryOp::Minus;
        out.command = command::ShotClockSet{{op, EntryNumber{QStringLiteral("1"), {}}}};
    } else if (shotClockOn && c == s.ShotClock.HornKey) {
        out.command = command::ShotClockHorn{};
    } else if (c == FixedKey::Plus) {
        m_entry.EntryOp = EntryOp::Plus;
    } else if (c == FixedKey::Minus) {
        m_entry.EntryOp = EntryOp::Minus;
    } else if (c == FixedKey::Equals) {
        m_entry.EntryOp = EntryOp::Equals;
    } else if (c == FixedKey::Space) {
        clear();
    } else if (c == FixedKey::Enter) {
        out.command = entered();
        clear();
    } else if ((c >= '0' && c <= '9') || c == FixedKey::Period) {
        m_entry.EntryText.append(QChar(char16_t(c)));
    }
    out.entryChanged = entryNow() != entryBefore;
    return out;
}

std::optional<command::Typed> KeyInterpreter::typed() const {
    if (m_entry.EntryOp == EntryOp::None || m_entry.EntryText.isEmpty()) return std::nullopt;
    return command::Typed{m_entry.EntryOp, EntryNumber::read(m_entry.EntryText)};
}

std::optional<GameCommand> KeyInterpreter::entered() const {
    const auto value = typed();
    if (!value) return std::nullopt;
    switch (m_entry.EntryMode) {
    case EntryMode::SetClock:
        return command::SetClock{value->number};
    case EntryMode::Home:
        return command::Score{TeamSide::Home, *value};
    case EntryMode::Visitor:
        return command::Score{TeamSide::Visitor, *value};
    case EntryMode::Period:
        return command::Period{*value};
    case EntryMode::ShotClock:
        return command::ShotClockSet{*value};
    default:
        return std::nullopt;
    }
}

KeyInterpreter::Outcome KeyInterpreter::keyUp(qint16 k) {
    Outcome out;
    // An arrow after the bonus or possession key; the binding's own release leaves it waiting.
    if (m_entry.EntryMode == EntryMode::Bonus && !isSameKey(k, m_settings.BonusKey)) {
        if (const auto sides = arrowSides(k, true)) out.command = command::Bonus{*sides};
        return out;
    }
    if (m_entry.EntryMode == EntryMode::Poss && !isSameKey(k, m_settings.PossKey)) {
        if (const auto sides = arrowSides(k, false)) out.command = command::Possession{*sides};
        return out;
    }
    // The arrow after the foul or timeout key counts once and ends the entry, so that a second
    // arrow cannot add a second foul by mistake.
    const auto& fouls = m_settings.Fouls;
    const bool foul = m_entry.EntryMode == EntryMode::Foul && !isSameKey(k, fouls.FoulKey);
    const bool timeout = m_entry.EntryMode == EntryMode::Timeout && !isSameKey(k, fouls.TimeoutKey);
    if ((!foul && !timeout) || (k != ArrowKey::Left && k != ArrowKey::Right)) return out;
    // With an operator and a number typed, the count is corrected as a score is; else one more.
    const TeamSide side = k == ArrowKey::Left ? TeamSide::Home : TeamSide::Visitor;
    if (foul)
        out.command = command::Foul{side, typed()};
    else
        out.command = command::Timeout{side, typed()};
    clear();
    out.entryChanged = true;
    return out;
}

void KeyInterpreter::clear() {
    m_entry.EntryMode = EntryMode::None;
    m_entry.EntryOp = EntryOp::None;
    m_entry.EntryText.clear();
}

} // namespace board
