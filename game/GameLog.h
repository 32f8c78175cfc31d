#pragma once

#include "GameCommand.h"
#include "GameHistory.h"
#include "platform/core/TimeSource.h"

#include <QObject>

#include <deque>
#include <vector>

namespace board {

/// What a log entry records.
enum class LogEvent {
    Score,
    Period,
    Bonus,
    Possession,
    ClockStart,
    ClockStop,
    ClockSet,
    ClockReset,
    Foul,
    Timeout,
    ShotClockReset,
    ShotClockDark,
    /// The shot clock set to a time, or corrected by a second.
    ShotClockSet,
    /// The clock has run out: the buzzer at 0.
    PeriodEnd,
    NewGame,
};

/// One applied change of the game, with the game after it, as a scorer writes it down.
struct LogEntry {
    /// 1 for the first entry, one more for each after it.
    int number = 0;
    /// The local date and time of the change.
    platform::LocalTime when;
    LogEvent event = LogEvent::Score;
    /// The side it concerns: a score, foul or timeout (Home, Visitor), the indicators (any).
    IndicatorSides side = IndicatorSides::None;
    /// What changed by how much: the points of a score, the fouls or timeouts taken of a foul or
    /// timeout (a correction may give any number); the new period; the clock's setting in whole
    /// seconds; the shot clock's period; the shot clock's time set or corrected to, in tenths of a
    /// second; 1 for the shot clock gone dark, 0 for lit again.
    int value = 0;
    // The game after the change.
    qint16 period = 0;
    /// Time left on the game clock, in tenths of a second.
    qint32 tenthsLeft = 0;
    qint16 home = 0;
    qint16 visitor = 0;
    /// Undone by the operator: the entry stays, struck through.
    bool takenBack = false;

    bool operator==(const LogEntry&) const = default;
};

/// The game's log: every change the operator's commands make, and the clock running out, in the
/// order applied. Clock ticks are no entries. An undone change stays, marked as taken back; a redo
/// is a new entry. The game notes each change in its change path; views (the log file, the feed,
/// the report) read the entries and follow the signals.
///
/// The log keeps its own list of the entries that undo and redo may take, in step with the game's
/// history (the same steps, the same capacity), so that an undo marks exactly the change it takes
/// back.
class GameLog : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    const std::vector<LogEntry>& entries() const { return m_entries; }

    /// A command has changed the game from `before` to `after` (`changed` false: nothing visible
    /// changed); `recorded`: the game's history took the change as an undo step. An undo or a redo
    /// is noted only when the history took a step.
    void note(const GameCommand& command, const GameSnapshot& before, const GameSnapshot& after,
              bool runningAfter, bool changed, bool recorded);
    /// The clock has run out.
    void notePeriodEnd(const GameSnapshot& after);
    /// The game's history was cleared: nothing can be taken back any more.
    void clearSteps();
    /// Puts a kept log in place (a game brought back): no entry can be taken back.
    void restore(std::vector<LogEntry> entries);

signals:
    /// Entry `index` (0-based) has been added.
    void added(int index);
    /// Entry `index` has been marked as taken back.
    void takenBack(int index);
    /// The whole log has been replaced.
    void restored();

private:
    void add(LogEntry entry, const GameSnapshot& after, bool step);
    /// A step of the game's history, made by entry `number` (NoEntry: a step that made none).
    void takeStep(int number);

    /// The step of a change that makes no entry.
    static constexpr int NoEntry = 0;

    std::vector<LogEntry> m_entries;
    /// Numbers of the entries that undo would take back (the last first) and that redo would make
    /// again; NoEntry for a step without one.
    std::deque<int> m_undo;
    std::deque<int> m_redo;
};

/// The name of an event as the log's files write it: "score", "clockStart", "periodEnd", ...
QString eventName(LogEvent event);
/// The event of a name; nullopt for none.
std::optional<LogEvent> eventOfName(QStringView name);
/// "home", "visitor", "both" or "none".
QString logSideName(IndicatorSides side);
std::optional<IndicatorSides> logSideOfName(QStringView name);

} // namespace board
