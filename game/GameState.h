#pragma once

#include "ShotClock.h"
#include "TeamFouls.h"
#include "platform/core/Decimal.h"

#include <QObject>
#include <QString>
#include <QtGlobal>

#include <tuple>

namespace board {

/// What the command being typed acts on: set by the command keys, cleared by Enter and space.
enum class EntryMode { None, Home, Visitor, Period, SetClock, Bonus, Poss, Foul, Timeout, ShotClock };

/// How Enter applies the typed number: add it, subtract it, or take it as the new value.
enum class EntryOp { None, Plus, Minus, Equals };

/// The numbers the board shows in light cells, as DisplayNumber names them.
enum class NumberSide { Home, Visitor, Period };

/// Which sides an indicator (bonus, possession) lights. Possession never lights both.
enum class IndicatorSides { None, Home, Visitor, Both };

/// What of the game a change touched: the parts its views draw. Game names a change by them.
struct GameParts {
    Q_GADGET

public:
    enum Part : unsigned {
        HomeScore = 1 << 0,
        VisitorScore = 1 << 1,
        Period = 1 << 2,
        Bonus = 1 << 3,
        Possession = 1 << 4,
        /// The time the clock shows, its setting, or its time used while it stands.
        ClockTime = 1 << 5,
        /// Whether the clock runs.
        ClockRunning = 1 << 6,
        /// The settings the board shows the game with: colours, texts, keys, the buzzer file.
        Settings = 1 << 7,
        /// Either team's fouls.
        TeamFoulCounts = 1 << 8,
        /// Either team's timeouts taken.
        Timeouts = 1 << 9,
        /// What the shot clock shows, its period or its time while the game clock stands, dark or lit.
        ShotClockShown = 1 << 12,
        /// Whether the shot clock runs by its own start and stop (not shown while the game clock
        /// stands; a running game clock tells it as ShotClockShown).
        ShotClockRuns = 1 << 13,
    };
    Q_DECLARE_FLAGS(Parts, Part)
    Q_FLAG(Parts)
};

/// The game: the scores, the period, the two indicators, team fouls and timeouts, the clock's
/// setting and time used, the shot clock. Everything starts at zero, false or empty, the clock at
/// 10:00. It is what undo and redo take back, what a kept game and the feed carry, and what a
/// change is found in: the one list of the game's fields is this struct with its pieces below.
///
/// The clock's run in progress, the entry being typed and the sound of the buzzer are not the
/// game's: they are the game clock's, the key interpreter's and the buzzer player's.
struct GameState {
    qint16 HomeScore = 0;    ///< 0 to 199
    qint16 VisitorScore = 0; ///< 0 to 199
    qint16 PeriodNumber = 0; ///< 0 to 9
    /// What the bonus and possession indicators show. Applying the colours turns both off.
    IndicatorSides Bonus = IndicatorSides::None;
    /// Which sides the double bonus lights (a second limit some rule sets have).
    IndicatorSides DoubleBonus = IndicatorSides::None;
    IndicatorSides Poss = IndicatorSides::None;
    /// The time (whole seconds, 1 to 5999) the clock was last set to.
    qint16 ClockSetting = 600;
    /// Time used up since the clock was last set or reset, the running clock's run so far included;
    /// the clock shows ClockSetting - ClockUsed while it stands.
    platform::Decimal ClockUsed;
    /// Team fouls and timeouts taken; they stay at 0 while the features are off.
    TeamFouls Fouls;
    /// The shot clock; as it started (period 0) for as long as the shot clock has never been on.
    ShotClockSnapshot ShotClock;

    platform::Decimal timeLeft() const { return platform::Decimal(ClockSetting) - ClockUsed; }
    /// Whether the two differ in the clock's setting or its time.
    bool clockDiffers(const GameState& other) const {
        return ClockSetting != other.ClockSetting || ClockUsed != other.ClockUsed;
    }
    bool operator==(const GameState&) const = default;
};

/// The game as a value: what undo and a kept game see.
using GameSnapshot = GameState;

/// A piece of the game: fields that change, are undone and redone as a whole, and the part of the
/// game the views see them in. `fixed` gives the piece's fields as a tuple of references; `moving`
/// those of them that a running clock moves at every tick, which only count as a change while the
/// clock stands (the views see a running clock's time through its face).
template <typename Fixed, typename Moving> struct GamePiece {
    GameParts::Part part;
    Fixed fixed;
    Moving moving;

    template <typename Game> auto fields(Game& game) const {
        return std::tuple_cat(fixed(game), moving(game));
    }
};

namespace pieces {
inline constexpr auto none = [](auto&) { return std::tuple<>(); };
template <typename Fixed, typename Moving = decltype(none)>
constexpr GamePiece<Fixed, Moving> piece(GameParts::Part part, Fixed fixed, Moving moving = none) {
    return {part, fixed, moving};
}
} // namespace pieces

/// Every field of GameState, in its pieces. A new field of the game is one more piece here; undo,
/// redo and the change's parts follow from it.
inline constexpr auto GamePieces = std::tuple{
    pieces::piece(GameParts::HomeScore, [](auto& g) { return std::tie(g.HomeScore); }),
    pieces::piece(GameParts::VisitorScore, [](auto& g) { return std::tie(g.VisitorScore); }),
    pieces::piece(GameParts::Period, [](auto& g) { return std::tie(g.PeriodNumber); }),
    pieces::piece(GameParts::Bonus, [](auto& g) { return std::tie(g.Bonus); }),
    pieces::piece(GameParts::Bonus, [](auto& g) { return std::tie(g.DoubleBonus); }),
    pieces::piece(GameParts::Possession, [](auto& g) { return std::tie(g.Poss); }),
    pieces::piece(GameParts::TeamFoulCounts, [](auto& g) { return std::tie(g.Fouls.HomeFouls); }),
    pieces::piece(GameParts::TeamFoulCounts, [](auto& g) { return std::tie(g.Fouls.VisitorFouls); }),
    pieces::piece(GameParts::Timeouts, [](auto& g) { return std::tie(g.Fouls.HomeTimeoutsTaken); }),
    pieces::piece(GameParts::Timeouts, [](auto& g) { return std::tie(g.Fouls.VisitorTimeoutsTaken); }),
    pieces::piece(GameParts::TeamFoulCounts,
                  [](auto& g) { return std::tie(g.Fouls.PeriodFouls, g.Fouls.LateFouls); }),
    pieces::piece(GameParts::Timeouts,
                  [](auto& g) { return std::tie(g.Fouls.PeriodTimeouts, g.Fouls.LateTimeouts); }),
    // The clock's setting and time go together: a set or reset changes the time shown as a whole.
    pieces::piece(
        GameParts::ClockTime, [](auto& g) { return std::tie(g.ClockSetting); },
        [](auto& g) { return std::tie(g.ClockUsed); }),
    pieces::piece(
        GameParts::ShotClockShown, [](auto& g) { return std::tie(g.ShotClock.Period); },
        [](auto& g) { return std::tie(g.ShotClock.Used); }),
    pieces::piece(GameParts::ShotClockShown, [](auto& g) { return std::tie(g.ShotClock.Dark); }),
    pieces::piece(GameParts::ShotClockRuns, [](auto& g) { return std::tie(g.ShotClock.Runs); }),
};

/// Calls `visit` with each piece of the game.
template <typename Visit> void forEachGamePiece(Visit&& visit) {
    std::apply([&](const auto&... piece) { (visit(piece), ...); }, GamePieces);
}

/// The parts in which two games differ; the moving fields count only while the clock `stands`.
GameParts::Parts partsBetween(const GameState& a, const GameState& b, bool stands);

/// Whether the two differ in a piece that a running clock moves (the clock's or the shot clock's time).
bool timeDiffers(const GameState& a, const GameState& b);

/// `now` with every piece that differs between `from` and `to` taken from `to`.
GameState carried(GameState now, const GameState& from, const GameState& to);

} // namespace board

Q_DECLARE_OPERATORS_FOR_FLAGS(board::GameParts::Parts)
