#include "FeedState.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace feed {

QString clockText(const board::ClockFace& face) {
    QString text;
    for (int i = 0; i < int(face.time.size()); ++i) {
        // The colon or the decimal point sits between the second and the third cell.
        if (i == 2) text += face.colon ? u':' : u'.';
        const qint16 caption = face.time[size_t(i)];
        if (caption >= 0 && caption <= 9) text += QChar(u'0' + caption);
    }
    return text;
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
    const FeedState::Colors& c = state.colors;
    const QJsonObject json{
        {QStringLiteral("version"), qint64(version)},
        {QStringLiteral("clock"), QJsonObject{{QStringLiteral("text"), state.clockText},
                                              {QStringLiteral("tenths"), state.tenthsLeft},
                                              {QStringLiteral("running"), state.running}}},
        {QStringLiteral("home"),
         QJsonObject{{QStringLiteral("name"), state.homeName}, {QStringLiteral("score"), state.homeScore}}},
        {QStringLiteral("visitor"), QJsonObject{{QStringLiteral("name"), state.visitorName},
                                                {QStringLiteral("score"), state.visitorScore}}},
        {QStringLiteral("period"), state.period},
        {QStringLiteral("bonus"), sideName(state.bonus)},
        {QStringLiteral("possession"), sideName(state.possession)},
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
    return QJsonDocument(json).toJson(QJsonDocument::Compact);
}

} // namespace feed
