#pragma once

#include "GameState.h"
#include "ShotClock.h"
#include "platform/core/Decimal.h"

#include <QtGlobal>

#include <deque>
#include <optional>

namespace board {

/// What of a game the operator can take back and what a saved game brings back: the scores, the
/// period, the two indicators, team fouls and timeouts, the clock setting and the clock's time used while it
/// stands.
struct GameSnapshot {
    qint16 HomeScore = 0;
    qint16 VisitorScore = 0;
    qint16 PeriodNumber = 0;
    IndicatorSides Bonus = IndicatorSides::None;
    IndicatorSides Poss = IndicatorSides::None;
    qint16 ClockSetting = 600;
    /// Time used up since the clock was last set or reset; the clock shows ClockSetting - ClockUsed
    /// while it stands.
    platform::Decimal ClockUsed;
    /// Team fouls and timeouts taken.
    TeamFouls Fouls;
    /// The shot clock; as it started (period 0) for as long as the shot clock has never been on.
    ShotClockSnapshot ShotClock;

    platform::Decimal timeLeft() const { return platform::Decimal(ClockSetting) - ClockUsed; }
    /// Whether the two differ in the clock's setting or its time.
    bool clockDiffers(const GameSnapshot& other) const {
        return ClockSetting != other.ClockSetting || ClockUsed != other.ClockUsed;
    }
    bool operator==(const GameSnapshot&) const = default;
};

/// The snapshot of a game state. A running clock counts the time of its run so far as used.
GameSnapshot snapshotOf(const GameState& state, bool clockRunning);

/// The operator's changes, to undo and redo: each step is the game before and after one change.
///
/// Undo and redo put back only what their step changed, so that what happened between (the clock
/// running, another change already undone) stays as it is; a redo after an undo, and an undo after
/// a redo, bring back exactly the game the other one left. A step that changed the clock's or the
/// shot clock's time is not undone or redone while the clock runs, so that neither ever moves a
/// running clock's time.
class GameHistory {
public:
    /// The steps kept; the oldest go first.
    static constexpr std::size_t Capacity = 200;

    /// Notes a change from `before` to `after`; nothing when the two are equal. A new change drops
    /// the steps that could be redone.
    void record(const GameSnapshot& before, const GameSnapshot& after);

    /// The game after undoing the last step, from `now`; nullopt when there is nothing to undo or
    /// the step changed the clock and the clock runs (the step then stays).
    std::optional<GameSnapshot> undo(const GameSnapshot& now, bool clockRunning);
    /// The same, redoing the last step undone.
    std::optional<GameSnapshot> redo(const GameSnapshot& now, bool clockRunning);

    std::size_t undoCount() const { return m_undo.size(); }
    std::size_t redoCount() const { return m_redo.size(); }
    void clear();

private:
    struct Step {
        GameSnapshot before;
        GameSnapshot after;
    };
    /// Moves the last step of `from` to `to` and gives the game with it undone (back) or redone.
    static std::optional<GameSnapshot> takeStep(std::deque<Step>& from, std::deque<Step>& to,
                                                const GameSnapshot& now, bool clockRunning, bool back);

    std::deque<Step> m_undo;
    std::deque<Step> m_redo;
};

} // namespace board
