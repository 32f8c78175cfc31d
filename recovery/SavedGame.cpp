#include "SavedGame.h"

#include "settings/FoulSettings.h"
#include "settings/ShotClockSettings.h"

#include <QCryptographicHash>
#include <QList>

#include <array>

namespace recovery {

using board::IndicatorSides;
using platform::Decimal;

namespace {

constexpr char Header[] = "tallyrun game state 1";
// The longest file serialise writes is a few hundred bytes; anything much longer is not ours.
constexpr qsizetype MaxSize = 4096;

constexpr std::array<std::pair<IndicatorSides, const char*>, 4> SideNames{{
    {IndicatorSides::None, "none"},
    {IndicatorSides::Home, "home"},
    {IndicatorSides::Visitor, "visitor"},
    {IndicatorSides::Both, "both"},
}};

const char* sideName(IndicatorSides sides) {
    for (const auto& [value, name] : SideNames)
        if (value == sides) return name;
    return "none";
}

std::optional<IndicatorSides> sidesFrom(const QByteArray& name) {
    for (const auto& [value, n] : SideNames)
        if (name == n) return value;
    return std::nullopt;
}

QByteArray checksum(const QByteArray& body) {
    return QCryptographicHash::hash(body, QCryptographicHash::Sha256).toHex();
}

std::optional<qint16> wholeIn(const QByteArray& text, int lo, int hi) {
    bool ok = false;
    const int v = text.toInt(&ok);
    // toInt takes a sign and spaces around; the file has neither.
    if (!ok || v < lo || v > hi || text != QByteArray::number(v)) return std::nullopt;
    return qint16(v);
}

// The lines of the sheet: each the home side's ten periods, then the visitor's.
struct SheetLine {
    const char* name;
    board::PeriodCounts board::TeamFouls::*counts;
    int lo;
};
constexpr std::array<SheetLine, 4> SheetLines{{
    {"periodfouls", &board::TeamFouls::PeriodFouls, 0},
    {"latefouls", &board::TeamFouls::LateFouls, 0},
    // A correction may give a period's timeouts back (fewer than none taken in it).
    {"periodtimeouts", &board::TeamFouls::PeriodTimeouts, -settings::MostFouls},
    {"latetimeouts", &board::TeamFouls::LateTimeouts, -settings::MostFouls},
}};

bool sheetEmpty(const board::TeamFouls& f) {
    for (const SheetLine& line : SheetLines)
        if (f.*(line.counts) != board::PeriodCounts{}) return false;
    return true;
}

QByteArray sheetLine(const SheetLine& line, const board::PeriodCounts& counts) {
    QByteArray text = line.name;
    for (const auto* side : {&counts.Home, &counts.Visitor})
        for (const qint16 n : *side)
            text += ' ' + QByteArray::number(n);
    return text;
}

std::optional<board::PeriodCounts> sheetFrom(const QByteArray& values, int lo) {
    const QList<QByteArray> parts = values.split(' ');
    if (parts.size() != 2 * board::PeriodCounts::Periods) return std::nullopt;
    board::PeriodCounts counts;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const auto n = wholeIn(parts[i], lo, settings::MostFouls);
        if (!n) return std::nullopt;
        (i < board::PeriodCounts::Periods ? counts.Home
                                          : counts.Visitor)[std::size_t(i % board::PeriodCounts::Periods)] =
            *n;
    }
    return counts;
}

} // namespace

QByteArray serialise(const SavedGame& saved) {
    const board::GameSnapshot& g = saved.game;
    QByteArray body;
    body += Header;
    body += "\nfinished " + QByteArray(saved.finished ? "1" : "0");
    body += "\nhome " + QByteArray::number(g.HomeScore);
    body += "\nvisitor " + QByteArray::number(g.VisitorScore);
    body += "\nperiod " + QByteArray::number(g.PeriodNumber);
    body += "\nbonus " + QByteArray(sideName(g.Bonus));
    body += "\nposs " + QByteArray(sideName(g.Poss));
    body += "\nsetting " + QByteArray::number(g.ClockSetting);
    body += "\nleft " + g.timeLeft().toString().toLatin1();
    body += "\nrunning " + QByteArray(saved.clockRunning ? "1" : "0");
    // Team fouls and timeouts only once a game has any, and the shot clock only once it has been
    // on, so that a game without them is kept as it always was.
    const board::TeamFouls& f = g.Fouls;
    if (f != board::TeamFouls{}) {
        body += "\nfouls " + QByteArray::number(f.HomeFouls) + ' ' + QByteArray::number(f.VisitorFouls);
        body += "\ntimeouts " + QByteArray::number(f.HomeTimeoutsTaken) + ' ' +
                QByteArray::number(f.VisitorTimeoutsTaken);
        // A rule set's sheet, period by period, once it has anything on it.
        if (!sheetEmpty(f))
            for (const SheetLine& line : SheetLines)
                body += '\n' + sheetLine(line, f.*(line.counts));
    }
    if (g.DoubleBonus != IndicatorSides::None) body += "\ndouble " + QByteArray(sideName(g.DoubleBonus));
    if (const board::ShotClockSnapshot& shot = g.ShotClock; shot.Period != 0) {
        body += "\nshot " + QByteArray::number(shot.Period);
        body += "\nshotleft " + shot.timeLeft().toString().toLatin1();
        body += "\nshotdark " + QByteArray(shot.Dark ? "1" : "0");
        // Stopped on its own (by the operator, or holding a reset or a new period's time): a line
        // only then, so that a shot clock running with the game clock is kept as it always was.
        if (!shot.Runs) body += "\nshotruns 0";
    }
    body += '\n';
    return body + "check " + checksum(body) + '\n';
}

ParsedGame parse(const QByteArray& text) {
    const auto fail = [](const char* why) { return ParsedGame{std::nullopt, QString::fromLatin1(why)}; };
    if (text.isEmpty()) return fail("the file is empty");
    if (text.size() > MaxSize) return fail("the file is too long to be a game state");
    if (!text.startsWith(QByteArray(Header) + '\n')) return fail("the file is not a game state");
    const qsizetype checkAt = text.lastIndexOf("\ncheck ");
    if (checkAt < 0 || !text.endsWith('\n')) return fail("the file is cut short");
    const QByteArray body = text.left(checkAt + 1);
    const QByteArray check = text.mid(checkAt + 7).chopped(1);
    if (check != checksum(body)) return fail("the file's checksum does not match: cut short or edited");

    // The checksum holds, so the lines are what serialise wrote; the values are still checked, so
    // that a file written by another version or computed by hand never puts a wrong game up.
    const QList<QByteArray> lines = body.chopped(1).split('\n');
    static const char* const Names[] = {"finished", "home",    "visitor", "period", "bonus",
                                        "poss",     "setting", "left",    "running"};
    constexpr qsizetype GameFields = qsizetype(std::size(Names));
    if (lines.size() < 1 + GameFields) return fail("the file has the wrong fields");
    QList<QByteArray> values;
    for (qsizetype i = 0; i < GameFields; ++i) {
        const QByteArray& line = lines[i + 1];
        const QByteArray name = Names[i];
        if (!line.startsWith(name + ' ')) return fail("the file has the wrong fields");
        values << line.mid(name.size() + 1);
    }
    const auto flag = [](const QByteArray& v) -> std::optional<bool> {
        if (v == "0") return false;
        if (v == "1") return true;
        return std::nullopt;
    };
    const auto finished = flag(values[0]);
    const auto home = wholeIn(values[1], 0, 199);
    const auto visitor = wholeIn(values[2], 0, 199);
    const auto period = wholeIn(values[3], 0, 9);
    const auto bonus = sidesFrom(values[4]);
    const auto poss = sidesFrom(values[5]);
    const auto setting = wholeIn(values[6], 1, 5999);
    const auto left = Decimal::parse(QString::fromLatin1(values[7]));
    const auto running = flag(values[8]);
    if (!finished || !home || !visitor || !period || !bonus || !poss || !setting || !left || !running)
        return fail("a value of the file is not valid");
    if (*poss == IndicatorSides::Both) return fail("a value of the file is not valid");
    if (*left < Decimal(0) || *left > Decimal(*setting)) return fail("the time left is out of range");

    SavedGame saved;
    saved.finished = *finished;
    saved.clockRunning = *running;
    saved.game.HomeScore = *home;
    saved.game.VisitorScore = *visitor;
    saved.game.PeriodNumber = *period;
    saved.game.Bonus = *bonus;
    saved.game.Poss = *poss;
    saved.game.ClockSetting = *setting;
    saved.game.ClockUsed = Decimal(*setting) - *left;

    // What only some games have follows, each part whole or not at all and in this order: team
    // fouls and timeouts (with a rule set's sheet), the double bonus, then the shot clock (with its
    // own stop). Anything else is not a file of ours.
    qsizetype at = 1 + GameFields;
    const auto next = [&](const QByteArray& name) -> std::optional<QByteArray> {
        if (at >= lines.size() || !lines[at].startsWith(name + ' ')) return std::nullopt;
        return lines[at++].mid(name.size() + 1);
    };
    // "fouls HOME VISITOR" and "timeouts HOME VISITOR" (taken; a correction may have given some back).
    const auto pair = [&](const QByteArray& values, int lo,
                          int hi) -> std::optional<std::pair<qint16, qint16>> {
        const QList<QByteArray> parts = values.split(' ');
        if (parts.size() != 2) return std::nullopt;
        const auto home = wholeIn(parts[0], lo, hi);
        const auto visitor = wholeIn(parts[1], lo, hi);
        if (!home || !visitor) return std::nullopt;
        return std::pair(*home, *visitor);
    };
    if (const auto foulsLine = next("fouls")) {
        const auto timeoutsLine = next("timeouts");
        if (!timeoutsLine) return fail("the file has the wrong fields");
        const auto fouls = pair(*foulsLine, 0, settings::MostFouls);
        const auto timeouts = pair(*timeoutsLine, -settings::MostTimeouts, settings::MostTimeouts);
        if (!fouls || !timeouts) return fail("a value of the file is not valid");
        saved.game.Fouls = {fouls->first, fouls->second, timeouts->first, timeouts->second};
        if (const auto first = next(SheetLines[0].name)) {
            for (const SheetLine& line : SheetLines) {
                const auto values = &line == &SheetLines[0] ? first : next(line.name);
                if (!values) return fail("the file has the wrong fields");
                const auto counts = sheetFrom(*values, line.lo);
                if (!counts) return fail("a value of the file is not valid");
                saved.game.Fouls.*(line.counts) = *counts;
            }
        }
    }
    if (const auto doubleLine = next("double")) {
        const auto sides = sidesFrom(*doubleLine);
        if (!sides || *sides == IndicatorSides::None) return fail("a value of the file is not valid");
        saved.game.DoubleBonus = *sides;
    }
    if (const auto shotLine = next("shot")) {
        const auto shotLeftLine = next("shotleft");
        const auto shotDarkLine = next("shotdark");
        if (!shotLeftLine || !shotDarkLine) return fail("the file has the wrong fields");
        const auto shot = wholeIn(*shotLine, 1, settings::ShotClockSettings::LongestPeriod);
        const auto shotLeft = Decimal::parse(QString::fromLatin1(*shotLeftLine));
        const auto shotDark = flag(*shotDarkLine);
        if (!shot || !shotLeft || !shotDark) return fail("a value of the file is not valid");
        if (*shotLeft < Decimal(0) || *shotLeft > Decimal(*shot))
            return fail("the time left is out of range");
        saved.game.ShotClock = {*shot, Decimal(*shot) - *shotLeft, *shotDark};
        // Only ever "0": one that runs with the game clock has no line.
        if (const auto runsLine = next("shotruns")) {
            if (*runsLine != "0") return fail("a value of the file is not valid");
            saved.game.ShotClock.Runs = false;
        }
    }
    if (at != lines.size()) return fail("the file has the wrong fields");
    return {saved, {}};
}

} // namespace recovery
