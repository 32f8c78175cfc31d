#include "GameHistory.h"

#include <algorithm>

namespace board {

void GameHistory::record(const GameSnapshot& before, const GameSnapshot& after) {
    if (before == after) return;
    m_redo.clear();
    m_undo.push_back({before, after});
    if (m_undo.size() > Capacity) m_undo.pop_front();
}

std::optional<GameSnapshot> GameHistory::undo(const GameSnapshot& now, bool clockRunning) {
    return takeStep(m_undo, m_redo, now, clockRunning, true);
}

std::optional<GameSnapshot> GameHistory::redo(const GameSnapshot& now, bool clockRunning) {
    return takeStep(m_redo, m_undo, now, clockRunning, false);
}

std::optional<GameSnapshot> GameHistory::takeStep(std::deque<Step>& from, std::deque<Step>& to,
                                                  const GameSnapshot& now, bool clockRunning, bool back) {
    if (from.empty()) return std::nullopt;
    const Step step = from.back();
    if (clockRunning && step.before.clockDiffers(step.after)) return std::nullopt;
    from.pop_back();
    const GameSnapshot& left = back ? step.after : step.before;
    const GameSnapshot& goal = back ? step.before : step.after;
    GameSnapshot result = carried(now, left, goal);
    // A shot clock that has counted on since the step takes the step back or again with that time
    // counted: the time it would show had the step been (or not been) made then.
    if (left.ShotClock.timeDiffers(goal.ShotClock)) {
        const platform::Decimal since = now.ShotClock.Used - left.ShotClock.Used;
        if (since > platform::Decimal(0))
            result.ShotClock.Used =
                std::min(result.ShotClock.Used + since, platform::Decimal(result.ShotClock.Period));
    }
    // The step that goes the other way is the one just taken, from what it left back to `now`: taking
    // it again gives exactly the game before, the time a clock ran since its set included.
    to.push_back(back ? Step{result, now} : Step{now, result});
    return result;
}

void GameHistory::clear() {
    m_undo.clear();
    m_redo.clear();
}

} // namespace board
