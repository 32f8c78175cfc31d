#include "ControlCommand.h"

#include "game/FoulRules.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <array>
#include <utility>

namespace control {

namespace {

using board::EntryOp;
using board::IndicatorSides;
using board::TeamSide;
namespace cmd = board::command;

constexpr std::array<std::pair<QLatin1StringView, IndicatorSides>, 4> Sides{{
    {QLatin1StringView("none"), IndicatorSides::None},
    {QLatin1StringView("home"), IndicatorSides::Home},
    {QLatin1StringView("visitor"), IndicatorSides::Visitor},
    {QLatin1StringView("both"), IndicatorSides::Both},
}};

constexpr std::array<std::pair<QLatin1StringView, EntryOp>, 3> Ops{{
    {QLatin1StringView("+"), EntryOp::Plus},
    {QLatin1StringView("-"), EntryOp::Minus},
    {QLatin1StringView("="), EntryOp::Equals},
}};

template <typename Table> auto lookUp(const Table& table, const QJsonValue& value) {
    std::optional<decltype(table.front().second)> found;
    if (!value.isString()) return found;
    const QString name = value.toString();
    for (const auto& [n, v] : table)
        if (n == name) found = v;
    return found;
}

using Read = std::variant<board::GameCommand, ToggleBonus, CommandError>;

Read error(const char* reason) {
    return CommandError{QString::fromLatin1(reason)};
}

/// The object's "value": the keypad's digits and periods, at least one.
std::optional<board::EntryNumber> numberOf(const QJsonObject& object) {
    const QJsonValue value = object.value(QLatin1StringView("value"));
    if (!value.isString() || value.toString().isEmpty()) return std::nullopt;
    const QString text = value.toString();
    for (const QChar c : text)
        if (!((c >= u'0' && c <= u'9') || c == u'.')) return std::nullopt;
    return board::EntryNumber::read(text);
}

/// The object's "op" and "value" together; nullopt for a body with neither, an error for a body
/// with one alone or a bad one.
std::variant<std::optional<cmd::Typed>, CommandError> typedOf(const QJsonObject& object) {
    const bool hasOp = object.contains(QLatin1StringView("op"));
    const bool hasValue = object.contains(QLatin1StringView("value"));
    if (!hasOp && !hasValue) return std::optional<cmd::Typed>();
    const auto op = lookUp(Ops, object.value(QLatin1StringView("op")));
    if (!op) return CommandError{QStringLiteral("no such op")};
    const auto number = numberOf(object);
    if (!number) return CommandError{QStringLiteral("no such value")};
    return std::optional<cmd::Typed>(cmd::Typed{*op, *number});
}

/// A score or the period: an operator and a number, both needed.
Read typedCommand(const QJsonObject& object, auto make) {
    auto typed = typedOf(object);
    if (auto* bad = std::get_if<CommandError>(&typed)) return *bad;
    const auto& value = std::get<std::optional<cmd::Typed>>(typed);
    if (!value) return error("give \"op\" and \"value\"");
    return make(*value);
}

/// A foul or a timeout: one team's, with a correction or without.
Read countedCommand(const QJsonObject& object, std::optional<TeamSide> side, auto make) {
    if (!side) return error("no such side");
    auto typed = typedOf(object);
    if (auto* bad = std::get_if<CommandError>(&typed)) return *bad;
    return make(*side, std::get<std::optional<cmd::Typed>>(typed));
}

} // namespace

Read readCommand(QByteArrayView body) {
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(body.toByteArray(), &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        return error("the body is not a JSON object");
    const QJsonObject object = document.object();
    const QJsonValue name = object.value(QLatin1StringView("command"));
    if (!name.isString()) return error("give \"command\"");
    const QString command = name.toString();
    const auto is = [&command](const char* n) { return command == QLatin1StringView(n); };
    const auto side = lookUp(Sides, object.value(QLatin1StringView("side")));
    // A foul or a timeout is one team's.
    std::optional<TeamSide> team;
    if (side == IndicatorSides::Home) team = TeamSide::Home;
    if (side == IndicatorSides::Visitor) team = TeamSide::Visitor;

    if (is("clock")) return cmd::StartStopClock{};
    if (is("resetClock")) return cmd::ResetClock{};
    if (is("buzzer")) return cmd::Buzzer{};
    if (is("undo")) return cmd::Undo{};
    if (is("redo")) return cmd::Redo{};
    if (is("shotClockFull")) return cmd::ShotClockReset{cmd::ShotClockReset::To::Full};
    if (is("shotClockShort")) return cmd::ShotClockReset{cmd::ShotClockReset::To::Short};
    if (is("shotClockDark")) return cmd::ShotClockDark{};
    if (is("shotClockRun")) return cmd::ShotClockStartStop{};
    if (is("shotClockHorn")) return cmd::ShotClockHorn{};
    if (is("shotClock"))
        return typedCommand(object, [](const cmd::Typed& t) { return cmd::ShotClockSet{t}; });
    if (is("setClock")) {
        const auto time = numberOf(object);
        if (!time) return error("no such value");
        return cmd::SetClock{*time};
    }
    if (is("home") || is("visitor")) {
        const TeamSide which = is("home") ? TeamSide::Home : TeamSide::Visitor;
        return typedCommand(object, [which](const cmd::Typed& t) { return cmd::Score{which, t}; });
    }
    if (is("period")) return typedCommand(object, [](const cmd::Typed& t) { return cmd::Period{t}; });
    // Only the bonus lights for both.
    if (is("bonus")) {
        if (!side) return error("no such side");
        return cmd::Bonus{*side};
    }
    // One tap on a team's own bonus light.
    if (is("toggleBonus")) {
        if (!team) return error("no such side");
        return ToggleBonus{*team};
    }
    if (is("possession")) {
        if (!side || *side == IndicatorSides::Both) return error("no such side");
        return cmd::Possession{*side};
    }
    if (is("foul"))
        return countedCommand(object, team, [](TeamSide s, std::optional<cmd::Typed> t) {
            return cmd::Foul{s, t};
        });
    if (is("timeout"))
        return countedCommand(object, team, [](TeamSide s, std::optional<cmd::Typed> t) {
            return cmd::Timeout{s, t};
        });
    return error("no such command");
}

board::GameCommand commandOn(const PageCommand& command, const board::GameState& game) {
    if (const auto* toggle = std::get_if<ToggleBonus>(&command)) {
        const bool lit = board::FoulRules::withBonus(game.Bonus, toggle->side, true) == game.Bonus;
        return cmd::Bonus{board::FoulRules::withBonus(game.Bonus, toggle->side, !lit)};
    }
    return std::get<board::GameCommand>(command);
}

} // namespace control
