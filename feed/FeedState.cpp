#include "FeedState.h"

#include "game/Game.h"
#include "platform/gui/Colors.h"
#include "settings/BoardSettings.h"

#include <QJsonDocument>

#include <QJsonObject>
#include <QStringList>
#include <algorithm>

namespace feed {

FeedState feedStateOf(const board::Game& game, EntryInFeed entry) {
    const settings::BoardSettingsRecord& settings = game.settings();
    FeedState s;
    if (entry == EntryInFeed::Carried) s.entry = entryText(game.entry());
    s.clockText = clockText(game.shownClock());
    s.running = game.clockRunning();
    s.game = game.snapshot();
    s.shotClockOn = game.shotClockOn();
    if (s.shotClockOn) {
        s.shotClockText = board::shotClockText(game.shownShotClock());
        s.shotClockCounting = game.shotClock().counting();
    }
    s.title = settings.TitleText;
    s.homeName = settings.HomeText;
    s.visitorName = settings.VisitorText;
    const board::TeamFouls& fouls = s.game.Fouls;
    if (settings.Fouls.FoulsOn) s.fouls = {fouls.HomeFouls, fouls.VisitorFouls};
    if (settings.Fouls.TimeoutsOn) {
        s.timeoutsLeft = {game.fouls().timeoutsLeft(s.game, board::TeamSide::Home),
                          game.fouls().timeoutsLeft(s.game, board::TeamSide::Visitor)};
    }
    s.colors = {platform::toQColor(settings.TimeColor),  platform::toQColor(settings.LEDBack),
                platform::toQColor(settings.ScoreColor), platform::toQColor(settings.PeriodColor),
                platform::toQColor(settings.FormBack),   platform::toQColor(settings.BorderColor),
                platform::toQColor(settings.HomeColor),  platform::toQColor(settings.VisitorColor)};
    return s;
}

QString clockText(const board::ClockFace& face) {
    return board::clockFaceText(face);
}

QString entryText(const board::KeyEntry& state) {
    using board::EntryMode;
    using board::EntryOp;
    const bool typed = state.EntryOp != EntryOp::None || !state.EntryText.isEmpty();
    switch (state.EntryMode) {
    case EntryMode::Bonus:
        return QStringLiteral("bonus: pick a side");
    case EntryMode::Poss:
        return QStringLiteral("possession: pick a side");
    case EntryMode::Foul:
        if (!typed) return QStringLiteral("foul: pick a side");
        break;
    case EntryMode::Timeout:
        if (!typed) return QStringLiteral("timeout: pick a side");
        break;
    default:
        break;
    }
    QStringList parts;
    switch (state.EntryMode) {
    case EntryMode::Home:
        parts << QStringLiteral("home");
        break;
    case EntryMode::Visitor:
        parts << QStringLiteral("visitor");
        break;
    case EntryMode::Period:
        parts << QStringLiteral("period");
        break;
    case EntryMode::SetClock:
        parts << QStringLiteral("clock");
        break;
    case EntryMode::ShotClock:
        parts << QStringLiteral("shot clock");
        break;
    case EntryMode::Foul:
        parts << QStringLiteral("fouls");
        break;
    case EntryMode::Timeout:
        parts << QStringLiteral("timeouts");
        break;
    default:
        break;
    }
    switch (state.EntryOp) {
    case EntryOp::Plus:
        parts << QStringLiteral("+");
        break;
    case EntryOp::Minus:
        parts << QStringLiteral("-");
        break;
    case EntryOp::Equals:
        parts << QStringLiteral("=");
        break;
    case EntryOp::None:
        break;
    }
    // A page shows at most the first digits of an endless entry.
    constexpr qsizetype Shown = 12;
    if (!state.EntryText.isEmpty())
        parts << (state.EntryText.size() > Shown ? state.EntryText.first(Shown) + QStringLiteral("...")
                                                 : state.EntryText);
    return parts.join(u' ');
}

QString sideName(board::IndicatorSides sides) {
    switch (sides) {
    case board::IndicatorSides::Home:
        return QStringLiteral("home");
    case board::IndicatorSides::Visitor:
        return QStringLiteral("visitor");
    case board::IndicatorSides::Both:
        return QStringLiteral("both");
    case board::IndicatorSides::None:
        break;
    }
    return QStringLiteral("none");
}

QByteArray stateJson(const FeedState& state, quint64 version) {
    const auto rgb = [](const QColor& c) { return c.name(QColor::HexRgb); };
    const board::GameSnapshot& game = state.game;
    // Whole tenths: the clock stands or runs on tenth-of-a-second boundaries.
    const qint64 tenthsLeft = std::max<qint64>(0, game.timeLeft().units() * 10 / platform::Decimal::Scale);
    const FeedState::Colors& c = state.colors;
    // A team's name and score, and its fouls and timeouts left while those are counted.
    const auto team = [&state](const QString& name, int score, int side) {
        QJsonObject t{{QStringLiteral("name"), name}, {QStringLiteral("score"), score}};
        if (state.fouls) t.insert(QStringLiteral("fouls"), (*state.fouls)[side]);
        if (state.timeoutsLeft) t.insert(QStringLiteral("timeouts"), (*state.timeoutsLeft)[side]);
        return t;
    };
    QJsonObject json{
        {QStringLiteral("version"), qint64(version)},
        {QStringLiteral("clock"), QJsonObject{{QStringLiteral("text"), state.clockText},
                                              {QStringLiteral("tenths"), tenthsLeft},
                                              {QStringLiteral("running"), state.running}}},
        {QStringLiteral("home"), team(state.homeName, game.HomeScore, 0)},
        {QStringLiteral("visitor"), team(state.visitorName, game.VisitorScore, 1)},
        {QStringLiteral("period"), int(game.PeriodNumber)},
        {QStringLiteral("bonus"), sideName(game.Bonus)},
        {QStringLiteral("possession"), sideName(game.Poss)},
        {QStringLiteral("title"), state.title},
        {QStringLiteral("colors"), QJsonObject{{QStringLiteral("time"), rgb(c.time)},
                                               {QStringLiteral("ledBack"), rgb(c.ledBack)},
                                               {QStringLiteral("score"), rgb(c.score)},
                                               {QStringLiteral("period"), rgb(c.period)},
                                               {QStringLiteral("formBack"), rgb(c.formBack)},
                                               {QStringLiteral("border"), rgb(c.border)},
                                               {QStringLiteral("home"), rgb(c.home)},
                                               {QStringLiteral("visitor"), rgb(c.visitor)}}},
    };
    if (state.shotClockOn) {
        const board::ShotClockSnapshot& shot = game.ShotClock;
        json.insert(
            QStringLiteral("shotClock"),
            QJsonObject{{QStringLiteral("text"), state.shotClockText},
                        {QStringLiteral("tenths"), shot.timeLeft().units() * 10 / platform::Decimal::Scale},
                        {QStringLiteral("dark"), shot.Dark},
                        {QStringLiteral("running"),
                         state.shotClockCounting && shot.timeLeft() > platform::Decimal(0)}});
    }
    // The double bonus goes with the fouls, as on the board.
    if (state.fouls) json.insert(QStringLiteral("doubleBonus"), sideName(game.DoubleBonus));
    if (state.entry) json.insert(QStringLiteral("entry"), *state.entry);
    return QJsonDocument(json).toJson(QJsonDocument::Compact);
}

} // namespace feed
