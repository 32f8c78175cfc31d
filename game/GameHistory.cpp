#include "GameHistory.h"

namespace board {

namespace {

// `now` with every field that differs between `from` and `to` taken from `to`.
GameSnapshot carried(GameSnapshot now, const GameSnapshot& from, const GameSnapshot& to) {
    const auto take = [](auto& field, const auto& f, const auto& t) {
        if (f != t) field = t;
    };
    take(now.HomeScore, from.HomeScore, to.HomeScore);
    take(now.VisitorScore, from.VisitorScore, to.VisitorScore);
    take(now.PeriodNumber, from.PeriodNumber, to.PeriodNumber);
    take(now.Bonus, from.Bonus, to.Bonus);
    take(now.Poss, from.Poss, to.Poss);
    take(now.Fouls.HomeFouls, from.Fouls.HomeFouls, to.Fouls.HomeFouls);
    take(now.Fouls.VisitorFouls, from.Fouls.VisitorFouls, to.Fouls.VisitorFouls);
    take(now.Fouls.HomeTimeoutsTaken, from.Fouls.HomeTimeoutsTaken, to.Fouls.HomeTimeoutsTaken);
    take(now.Fouls.VisitorTimeoutsTaken, from.Fouls.VisitorTimeoutsTaken, to.Fouls.VisitorTimeoutsTaken);
    // The clock's setting and time go together: a set or reset changes the time shown as a whole.
    if (from.clockDiffers(to)) {
        now.ClockSetting = to.ClockSetting;
        now.ClockUsed = to.ClockUsed;
    }
    if (from.ShotClock.timeDiffers(to.ShotClock)) {
        now.ShotClock.Period = to.ShotClock.Period;
        now.ShotClock.Used = to.ShotClock.Used;
    }
    take(now.ShotClock.Dark, from.ShotClock.Dark, to.ShotClock.Dark);
    return now;
}

} // namespace

GameSnapshot snapshotOf(const GameState& state, bool clockRunning) {
    GameSnapshot s;
    s.HomeScore = state.HomeScore;
    s.VisitorScore = state.VisitorScore;
    s.PeriodNumber = state.PeriodNumber;
    s.Bonus = state.Bonus;
    s.Poss = state.Poss;
    s.Fouls = state.Fouls;
    s.ClockSetting = state.ClockSetting;
    s.ClockUsed = clockRunning ? state.UsedBefore + state.RunElapsed : state.UsedBefore;
    return s;
}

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
    if (clockRunning &&
        (step.before.clockDiffers(step.after) || step.before.ShotClock.timeDiffers(step.after.ShotClock)))
        return std::nullopt;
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
