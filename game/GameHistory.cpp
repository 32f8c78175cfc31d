#include "GameHistory.h"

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
    if (clockRunning && timeDiffers(step.before, step.after)) return std::nullopt;
    from.pop_back();
    const GameSnapshot result =
        back ? carried(now, step.after, step.before) : carried(now, step.before, step.after);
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
