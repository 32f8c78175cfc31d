#include "GameLog.h"

#include <array>

namespace board {

namespace {

constexpr std::array<const char*, 15> EventNames{
    "score",          "period",        "bonus",        "possession", "clockStart",
    "clockStop",      "clockSet",      "clockReset",   "foul",       "timeout",
    "shotClockReset", "shotClockDark", "shotClockSet", "periodEnd",  "newGame"};
constexpr std::array<const char*, 4> SideNames{"none", "home", "visitor", "both"};

IndicatorSides sideOf(TeamSide side) {
    return side == TeamSide::Home ? IndicatorSides::Home : IndicatorSides::Visitor;
}

qint16 scoreOf(const GameSnapshot& game, TeamSide side) {
    return side == TeamSide::Home ? game.HomeScore : game.VisitorScore;
}

using Entry = std::optional<LogEntry>;

// The entry a command makes, without its number, time and the game after it; none for a command
// that a scorer does not write down.
Entry describe(const GameCommand& command, const GameSnapshot& before, const GameSnapshot& after,
               bool runningAfter) {
    struct Describe {
        const GameSnapshot& before;
        const GameSnapshot& after;
        bool running;
        Entry of(LogEvent event, IndicatorSides side = IndicatorSides::None, int value = 0) const {
            LogEntry e;
            e.event = event;
            e.side = side;
            e.value = value;
            return e;
        }
        Entry operator()(const command::Score& c) const {
            return of(LogEvent::Score, sideOf(c.side), scoreOf(after, c.side) - scoreOf(before, c.side));
        }
        Entry operator()(const command::Period&) const {
            return of(LogEvent::Period, IndicatorSides::None, after.PeriodNumber);
        }
        // The next period is written down as the period it is; the clock set with it goes with it.
        Entry operator()(const command::NextPeriod&) const {
            return of(LogEvent::Period, IndicatorSides::None, after.PeriodNumber);
        }
        Entry operator()(const command::Bonus& c) const { return of(LogEvent::Bonus, c.sides); }
        Entry operator()(const command::Possession& c) const { return of(LogEvent::Possession, c.sides); }
        Entry operator()(const command::StartStopClock&) const {
            return of(running ? LogEvent::ClockStart : LogEvent::ClockStop);
        }
        Entry operator()(const command::SetClock&) const {
            return of(LogEvent::ClockSet, IndicatorSides::None, after.ClockSetting);
        }
        Entry operator()(const command::ResetClock&) const {
            return of(LogEvent::ClockReset, IndicatorSides::None, after.ClockSetting);
        }
        Entry operator()(const command::Foul& c) const {
            return of(LogEvent::Foul, sideOf(c.side), after.Fouls.fouls(c.side) - before.Fouls.fouls(c.side));
        }
        Entry operator()(const command::Timeout& c) const {
            return of(LogEvent::Timeout, sideOf(c.side),
                      after.Fouls.timeoutsTaken(c.side) - before.Fouls.timeoutsTaken(c.side));
        }
        Entry operator()(const command::ShotClockReset&) const {
            return of(LogEvent::ShotClockReset, IndicatorSides::None, after.ShotClock.Period);
        }
        Entry operator()(const command::ShotClockDark&) const {
            return of(LogEvent::ShotClockDark, IndicatorSides::None, after.ShotClock.Dark ? 1 : 0);
        }
        // The time it was set or corrected to, to the tenth.
        Entry operator()(const command::ShotClockSet&) const {
            const platform::Decimal left = after.ShotClock.timeLeft();
            return of(LogEvent::ShotClockSet, IndicatorSides::None,
                      int(left.units() / (platform::Decimal::Scale / 10)));
        }
        Entry operator()(const command::NewGame&) const { return of(LogEvent::NewGame); }
        // These are no scorer's entry: undo and redo are noted apart, the others change no game or
        // nothing a scorer writes down (the lights the options put out, the shot clock's own start
        // and stop).
        Entry operator()(const command::Buzzer&) const { return std::nullopt; }
        Entry operator()(const command::Undo&) const { return std::nullopt; }
        Entry operator()(const command::Redo&) const { return std::nullopt; }
        Entry operator()(const command::WriteReport&) const { return std::nullopt; }
        Entry operator()(const command::ApplySettings&) const { return std::nullopt; }
        Entry operator()(const command::ShotClockStartStop&) const { return std::nullopt; }
        Entry operator()(const command::ShotClockHorn&) const { return std::nullopt; }
    };
    return std::visit(Describe{before, after, runningAfter}, command);
}

} // namespace

void GameLog::note(const GameCommand& command, const GameSnapshot& before, const GameSnapshot& after,
                   bool runningAfter, bool changed, bool recorded) {
    if (std::holds_alternative<command::Undo>(command)) {
        if (m_undo.empty()) return;
        const int number = m_undo.back();
        m_undo.pop_back();
        m_redo.push_back(number);
        if (number == NoEntry) return;
        m_entries[std::size_t(number - 1)].takenBack = true;
        emit takenBack(number - 1);
        return;
    }
    if (std::holds_alternative<command::Redo>(command)) {
        if (m_redo.empty()) return;
        const int number = m_redo.back();
        m_redo.pop_back();
        if (number == NoEntry) {
            m_undo.push_back(NoEntry);
            return;
        }
        LogEntry again = m_entries[std::size_t(number - 1)];
        again.takenBack = false;
        add(again, after, false);
        m_undo.push_back(m_entries.back().number);
        return;
    }
    const Entry entry = describe(command, before, after, runningAfter);
    // A change that is no scorer's entry (the lights the options put out) keeps its step all the
    // same, so that the next undo marks the change it takes back.
    if (!entry) {
        if (recorded) takeStep(NoEntry);
        return;
    }
    if (!changed) return;
    add(*entry, after, recorded);
}

void GameLog::notePeriodEnd(const GameSnapshot& after) {
    LogEntry e;
    e.event = LogEvent::PeriodEnd;
    add(e, after, false);
}

void GameLog::add(LogEntry entry, const GameSnapshot& after, bool step) {
    entry.number = int(m_entries.size()) + 1;
    entry.when = platform::GetLocalTime();
    entry.period = after.PeriodNumber;
    entry.tenthsLeft = qint32(after.timeLeft().units() / (platform::Decimal::Scale / 10));
    entry.home = after.HomeScore;
    entry.visitor = after.VisitorScore;
    m_entries.push_back(entry);
    if (step) takeStep(entry.number);
    emit added(int(m_entries.size()) - 1);
}

void GameLog::takeStep(int number) {
    // As the history does: a new step drops what could be redone, and the oldest go first.
    m_redo.clear();
    m_undo.push_back(number);
    if (m_undo.size() > GameHistory::Capacity) m_undo.pop_front();
}

void GameLog::clearSteps() {
    m_undo.clear();
    m_redo.clear();
}

void GameLog::restore(std::vector<LogEntry> entries) {
    m_entries = std::move(entries);
    clearSteps();
    emit restored();
}

QString eventName(LogEvent event) {
    return QString::fromLatin1(EventNames[std::size_t(event)]);
}

std::optional<LogEvent> eventOfName(QStringView name) {
    for (std::size_t i = 0; i < EventNames.size(); ++i)
        if (name == QLatin1StringView(EventNames[i])) return LogEvent(i);
    return std::nullopt;
}

QString logSideName(IndicatorSides side) {
    return QString::fromLatin1(SideNames[std::size_t(side)]);
}

std::optional<IndicatorSides> logSideOfName(QStringView name) {
    for (std::size_t i = 0; i < SideNames.size(); ++i)
        if (name == QLatin1StringView(SideNames[i])) return IndicatorSides(i);
    return std::nullopt;
}

} // namespace board
