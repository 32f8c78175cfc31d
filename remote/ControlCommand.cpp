#include "ControlCommand.h"

#include "game/FixedKeys.h"
#include "game/Game.h"
#include "settings/BoardSettings.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <array>
#include <utility>

namespace control {

namespace {

using Action = ControlCommand::Action;
using board::IndicatorSides;

constexpr std::array<std::pair<QLatin1StringView, Action>, 16> Names{{
    {QLatin1StringView("clock"), Action::StartStopClock},
    {QLatin1StringView("setClock"), Action::SetClock},
    {QLatin1StringView("resetClock"), Action::ResetClock},
    {QLatin1StringView("period"), Action::Period},
    {QLatin1StringView("home"), Action::Home},
    {QLatin1StringView("visitor"), Action::Visitor},
    {QLatin1StringView("buzzer"), Action::Buzzer},
    {QLatin1StringView("bonus"), Action::Bonus},
    {QLatin1StringView("possession"), Action::Possession},
    {QLatin1StringView("undo"), Action::Undo},
    {QLatin1StringView("redo"), Action::Redo},
    {QLatin1StringView("foul"), Action::Foul},
    {QLatin1StringView("timeout"), Action::Timeout},
    {QLatin1StringView("shotClockFull"), Action::ShotClockFull},
    {QLatin1StringView("shotClockShort"), Action::ShotClockShort},
    {QLatin1StringView("shotClockDark"), Action::ShotClockDark},
}};

bool takesASide(Action action) {
    return action == Action::Bonus || action == Action::Possession || action == Action::Foul ||
           action == Action::Timeout;
}

constexpr std::array<std::pair<QLatin1StringView, IndicatorSides>, 4> Sides{{
    {QLatin1StringView("none"), IndicatorSides::None},
    {QLatin1StringView("home"), IndicatorSides::Home},
    {QLatin1StringView("visitor"), IndicatorSides::Visitor},
    {QLatin1StringView("both"), IndicatorSides::Both},
}};

/// The keypad: its keys by name, as the character codes the key interpreter takes.
std::optional<qint16> keypadKey(const QString& name) {
    if (name == QLatin1StringView("enter")) return board::FixedKey::Enter;
    if (name == QLatin1StringView("clear")) return board::FixedKey::Space;
    if (name.size() != 1) return std::nullopt;
    const char16_t c = name.front().unicode();
    if ((c >= u'0' && c <= u'9') || c == u'.' || c == u'+' || c == u'-' || c == u'=') return qint16(c);
    return std::nullopt;
}

template <typename Table> auto lookUp(const Table& table, const QString& name) {
    std::optional<decltype(table.front().second)> found;
    for (const auto& [n, value] : table)
        if (n == name) found = value;
    return found;
}

} // namespace

std::variant<ControlCommand, CommandError> readCommand(QByteArrayView body) {
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(body.toByteArray(), &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        return CommandError{QStringLiteral("the body is not a JSON object")};
    const QJsonObject object = document.object();
    const QJsonValue command = object.value(QLatin1StringView("command"));
    const QJsonValue key = object.value(QLatin1StringView("key"));
    if (command.isUndefined() == key.isUndefined())
        return CommandError{QStringLiteral("give either \"command\" or \"key\"")};

    if (!key.isUndefined()) {
        if (const auto code = keypadKey(key.toString())) return ControlCommand{Action::Key, {}, *code};
        return CommandError{QStringLiteral("no such key")};
    }
    const auto action = lookUp(Names, command.toString());
    if (!action) return CommandError{QStringLiteral("no such command")};
    ControlCommand result{*action, IndicatorSides::None, 0};
    if (takesASide(*action)) {
        const auto side = lookUp(Sides, object.value(QLatin1StringView("side")).toString());
        // Only the bonus lights for both, and only an indicator goes off; a foul or a timeout is
        // one team's.
        const bool counted = *action == Action::Foul || *action == Action::Timeout;
        if (!side || (*side == IndicatorSides::Both && *action != Action::Bonus) ||
            (counted && *side == IndicatorSides::None))
            return CommandError{QStringLiteral("no such side")};
        result.side = *side;
    }
    return result;
}

void carryOut(board::Game& game, const ControlCommand& command) {
    const settings::BoardSettingsRecord& keys = game.settings();
    switch (command.action) {
    case Action::StartStopClock:
        return game.keyPress(keys.StartStopClockKey);
    case Action::SetClock:
        return game.keyPress(keys.SetClockKey);
    case Action::ResetClock:
        return game.keyPress(keys.ResetClockKey);
    case Action::Period:
        return game.keyPress(keys.PeriodKey);
    case Action::Home:
        return game.keyPress(keys.HomeKey);
    case Action::Visitor:
        return game.keyPress(keys.VisitorKey);
    case Action::Buzzer:
        return game.keyPress(keys.BuzzerKey);
    case Action::Bonus:
        game.keyPress(keys.BonusKey);
        return game.keyUp(board::arrowFor(command.side));
    case Action::Possession:
        game.keyPress(keys.PossKey);
        return game.keyUp(board::arrowFor(command.side));
    case Action::Foul:
        if (!keys.Fouls.FoulsOn) return;
        game.keyPress(keys.Fouls.FoulKey);
        return game.keyUp(board::arrowFor(command.side));
    case Action::Timeout:
        if (!keys.Fouls.TimeoutsOn) return;
        game.keyPress(keys.Fouls.TimeoutKey);
        return game.keyUp(board::arrowFor(command.side));
    case Action::ShotClockFull:
        if (keys.ShotClock.Enabled) game.keyPress(keys.ShotClock.ResetFullKey);
        return;
    case Action::ShotClockShort:
        if (keys.ShotClock.Enabled) game.keyPress(keys.ShotClock.ResetShortKey);
        return;
    case Action::ShotClockDark:
        if (keys.ShotClock.Enabled) game.keyPress(keys.ShotClock.DarkKey);
        return;
    case Action::Undo:
        return game.undo();
    case Action::Redo:
        return game.redo();
    case Action::Key:
        return game.keyPress(command.key);
    }
}

} // namespace control
