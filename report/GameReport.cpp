#include "GameReport.h"

#include "game/NumberDisplay.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <algorithm>
#include <map>

namespace report {

using board::IndicatorSides;
using board::LogEntry;
using board::LogEvent;

std::vector<LogEntry> currentGame(const std::vector<LogEntry>& log, std::size_t end) {
    end = std::min(end, log.size());
    std::size_t start = 0;
    for (std::size_t i = end; i > 0; --i)
        if (log[i - 1].event == LogEvent::NewGame && !log[i - 1].takenBack) {
            start = i;
            break;
        }
    return {log.begin() + std::ptrdiff_t(start), log.begin() + std::ptrdiff_t(end)};
}

QString periodName(int period) {
    return period <= 4 ? QString::number(period) : QStringLiteral("OT%1").arg(period - 4);
}

QString clockOf(qint32 tenths) {
    return board::clockFaceText(board::clockFace(platform::Decimal::fromTenths(tenths)));
}

Summary summarise(const std::vector<LogEntry>& entries) {
    Summary s;
    std::map<int, PeriodLine> periods;
    int first = 1;
    int last = 0;
    for (const LogEntry& e : entries) {
        last = std::max(last, int(e.period));
        const bool home = e.side == IndicatorSides::Home;
        if (e.event == LogEvent::Score && e.value != 0)
            s.running.push_back(
                {e.period, clockOf(e.tenthsLeft), e.side, e.value, e.home, e.visitor, e.takenBack});
        if (e.event == LogEvent::Foul) s.fouls = true;
        if (e.event == LogEvent::Timeout) s.timeouts = true;
        if (e.takenBack) continue;
        PeriodLine& p = periods[e.period];
        if (e.event == LogEvent::Score) (home ? p.home : p.visitor) += e.value;
        if (e.event == LogEvent::Foul) (home ? p.homeFouls : p.visitorFouls) += e.value;
        if (e.event == LogEvent::Timeout) (home ? p.homeTimeouts : p.visitorTimeouts) += e.value;
        if (e.period == 0 && e.event == LogEvent::Score) first = 0;
    }
    for (int period = first; period <= last; ++period) {
        PeriodLine line = periods[period];
        line.period = period;
        s.periods.push_back(line);
    }
    return s;
}

QString changeText(const LogEntry& e) {
    const auto signedValue = [&] {
        return (e.value > 0 ? QStringLiteral("+") : QString()) + QString::number(e.value);
    };
    switch (e.event) {
    case LogEvent::Score:
    case LogEvent::Foul:
    case LogEvent::Timeout:
        return signedValue();
    case LogEvent::Period:
        return periodName(e.value);
    case LogEvent::ClockSet:
    case LogEvent::ClockReset:
        return clockOf(e.value * 10);
    case LogEvent::ShotClockReset:
        return QString::number(e.value);
    case LogEvent::ShotClockSet:
        return platform::Decimal::fromTenths(e.value).toString();
    case LogEvent::ShotClockDark:
        return e.value ? QStringLiteral("dark") : QStringLiteral("lit");
    default:
        return {};
    }
}

QString teamOf(const ReportInput& input, IndicatorSides side) {
    switch (side) {
    case IndicatorSides::Home:
        return input.home;
    case IndicatorSides::Visitor:
        return input.visitor;
    case IndicatorSides::Both:
        return QStringLiteral("both");
    case IndicatorSides::None:
        break;
    }
    return {};
}

namespace {

QString twoDigits(int n) {
    return QString::number(n).rightJustified(2, u'0');
}

QString dateOf(const platform::LocalTime& t) {
    return QString::number(t.year).rightJustified(4, u'0') + u'-' + twoDigits(t.month) + u'-' +
           twoDigits(t.day);
}

QString timeOf(const platform::LocalTime& t) {
    return twoDigits(t.hour) + u':' + twoDigits(t.minute) + u':' + twoDigits(t.second);
}

QString csvField(const QString& text) {
    if (!text.contains(u',') && !text.contains(u'"') && !text.contains(u'\n') && !text.contains(u'\r'))
        return text;
    QString quoted = text;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

QByteArray csvRow(const QStringList& fields) {
    QStringList quoted;
    for (const QString& f : fields)
        quoted << csvField(f);
    return quoted.join(u',').toUtf8() + "\r\n";
}

} // namespace

QByteArray reportCsv(const ReportInput& input) {
    QByteArray csv = csvRow({QStringLiteral("entry"), QStringLiteral("date"), QStringLiteral("time"),
                             QStringLiteral("period"), QStringLiteral("clock"), QStringLiteral("event"),
                             QStringLiteral("team"), QStringLiteral("change"), QStringLiteral("home"),
                             QStringLiteral("visitor"), QStringLiteral("taken back")});
    for (const LogEntry& e : input.entries)
        csv += csvRow({QString::number(e.number), dateOf(e.when), timeOf(e.when), periodName(e.period),
                       clockOf(e.tenthsLeft), board::eventName(e.event), teamOf(input, e.side), changeText(e),
                       QString::number(e.home), QString::number(e.visitor),
                       e.takenBack ? QStringLiteral("yes") : QString()});
    return csv;
}

QByteArray reportJsonWith(const ReportInput& input, const QByteArray& logItems) {
    const Summary summary = summarise(input.entries);
    QJsonArray periods;
    for (const PeriodLine& p : summary.periods) {
        QJsonObject line{{QStringLiteral("period"), periodName(p.period)},
                         {QStringLiteral("home"), p.home},
                         {QStringLiteral("visitor"), p.visitor}};
        if (summary.fouls) {
            line.insert(QStringLiteral("homeFouls"), p.homeFouls);
            line.insert(QStringLiteral("visitorFouls"), p.visitorFouls);
        }
        if (summary.timeouts) {
            line.insert(QStringLiteral("homeTimeouts"), p.homeTimeouts);
            line.insert(QStringLiteral("visitorTimeouts"), p.visitorTimeouts);
        }
        periods.append(line);
    }
    const QJsonObject root{
        {QStringLiteral("schema"), ReportSchemaVersion},
        {QStringLiteral("title"), input.title},
        {QStringLiteral("made"), dateOf(input.made) + u'T' + timeOf(input.made)},
        {QStringLiteral("home"),
         QJsonObject{{QStringLiteral("name"), input.home}, {QStringLiteral("score"), input.homeScore}}},
        {QStringLiteral("visitor"),
         QJsonObject{{QStringLiteral("name"), input.visitor}, {QStringLiteral("score"), input.visitorScore}}},
        {QStringLiteral("periods"), periods}};
    // The log, made apart: the longest part, which a view may keep entry by entry.
    QByteArray json = QJsonDocument(root).toJson(QJsonDocument::Compact);
    json.chop(1);
    return json + ",\"log\":[" + logItems + "]}";
}

QByteArray reportJson(const ReportInput& input) {
    QByteArray items;
    for (const LogEntry& e : input.entries) {
        if (!items.isEmpty()) items += ',';
        items += logEntryJson(e);
    }
    return reportJsonWith(input, items);
}

QByteArray logEntryJson(const LogEntry& e) {
    // Numbers and names of the program's own, nothing to escape.
    const auto text = [](const QString& s) { return '"' + s.toLatin1() + '"'; };
    return "{\"clock\":" + text(clockOf(e.tenthsLeft)) + ",\"date\":" + text(dateOf(e.when)) +
           ",\"entry\":" + QByteArray::number(e.number) + ",\"event\":" + text(board::eventName(e.event)) +
           ",\"home\":" + QByteArray::number(e.home) + ",\"period\":" + QByteArray::number(e.period) +
           ",\"side\":" + text(board::logSideName(e.side)) +
           ",\"takenBack\":" + (e.takenBack ? "true" : "false") +
           ",\"tenths\":" + QByteArray::number(e.tenthsLeft) + ",\"time\":" +
           text(timeOf(e.when) + u'.' + QString::number(e.when.millisecond).rightJustified(3, u'0')) +
           ",\"value\":" + QByteArray::number(e.value) + ",\"visitor\":" + QByteArray::number(e.visitor) +
           '}';
}

QString reportBaseName(const ReportInput& input) {
    const auto safe = [](QString name) {
        QString out;
        for (const QChar c : name.simplified())
            out += c.isLetterOrNumber() ? c : u'_';
        return out.isEmpty() ? QStringLiteral("_") : out.left(40);
    };
    const platform::LocalTime& t = input.made;
    return dateOf(t) + u'_' + twoDigits(t.hour) + twoDigits(t.minute) + u'_' + safe(input.home) + u'-' +
           safe(input.visitor);
}

} // namespace report
