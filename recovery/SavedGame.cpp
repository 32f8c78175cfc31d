#include "SavedGame.h"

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
    // The shot clock, once it has been on.
    if (const board::ShotClockSnapshot& shot = g.ShotClock; shot.Period != 0) {
        body += "\nshot " + QByteArray::number(shot.Period);
        body += "\nshotleft " + shot.timeLeft().toString().toLatin1();
        body += "\nshotdark " + QByteArray(shot.Dark ? "1" : "0");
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
    static const char* const Names[] = {"finished", "home", "visitor", "period", "bonus",    "poss",
                                        "setting",  "left", "running", "shot",   "shotleft", "shotdark"};
    // The last three, the shot clock's, are there once it has been on.
    constexpr qsizetype GameFields = 9;
    const qsizetype fields = lines.size() - 1;
    if (fields != GameFields && fields != qsizetype(std::size(Names)))
        return fail("the file has the wrong fields");
    QList<QByteArray> values;
    for (qsizetype i = 0; i < fields; ++i) {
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
    if (fields > GameFields) {
        const auto shot = wholeIn(values[9], 1, settings::ShotClockSettings::LongestPeriod);
        const auto shotLeft = Decimal::parse(QString::fromLatin1(values[10]));
        const auto shotDark = flag(values[11]);
        if (!shot || !shotLeft || !shotDark) return fail("a value of the file is not valid");
        if (*shotLeft < Decimal(0) || *shotLeft > Decimal(*shot))
            return fail("the time left is out of range");
        saved.game.ShotClock = {*shot, Decimal(*shot) - *shotLeft, *shotDark};
    }
    return {saved, {}};
}

} // namespace recovery
