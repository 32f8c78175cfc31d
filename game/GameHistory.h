#pragma once

#include "GameState.h"

#include <QtGlobal>

#include <deque>
#include <optional>

namespace board {

/// The operator's changes, to undo and redo: each step is the game before and after one change.
///
/// Undo and redo put back only what their step changed, so that what happened between (the clock
/// running, another change already undone) stays as it is; a redo after an undo, and an undo after
/// a redo, bring back exactly the game the other one left. A step that changed the game clock's time
/// is not undone or redone while the clock runs, so that neither ever moves a running clock's time.
/// A step of the shot clock is, at any time: the shot clock then takes the step's time with the time
/// it has counted since.
class GameHistory {
public:
    /// The steps kept; the oldest go first.
    static constexpr std::size_t Capacity = 200;

    /// Notes a change from `before` to `after`; nothing when the two are equal. A new change drops
    /// the steps that could be redone.
    void record(const GameSnapshot& before, const GameSnapshot& after);

    /// The game after undoing the last step, from `now`; nullopt when there is nothing to undo or
    /// the step changed the game clock and the clock runs (the step then stays).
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
