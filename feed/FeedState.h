#pragma once

#include "game/GameHistory.h"
#include "game/KeyInterpreter.h"
#include "game/NumberDisplay.h"

#include <QByteArray>
#include <QColor>
#include <QString>
#include <QtGlobal>

#include <array>
#include <optional>

namespace board {
class Game;
}

namespace feed {

/// The game as the board shows it at one moment, in plain values: what the live feed publishes.
struct FeedState {
    QString clockText; ///< the clock as shown: "10:00", "9:58", "45.3", "5.0"
    bool running = false;
    /// Scores, period, indicators and the clock's time left.
    board::GameSnapshot game;
    /// The shot clock as its window shows it ("24", "4.9"; empty when dark); only while it is on.
    bool shotClockOn = false;
    QString shotClockText;
    /// Whether the shot clock counts: it and the game clock run.
    bool shotClockCounting = false;
    QString title;
    QString homeName;
    QString visitorName;
    /// Home's and the visitor's team fouls and timeouts left, each only while its feature is on.
    std::optional<std::array<int, 2>> fouls;
    std::optional<std::array<int, 2>> timeoutsLeft;

    /// The board's colours, as the settings name them.
    struct Colors {
        QColor time, ledBack, score, period, formBack, border, home, visitor;
        bool operator==(const Colors&) const = default;
    } colors;

    /// The keyboard's entry being typed, as entryText gives it; carried only while a control page may
    /// run the board.
    std::optional<QString> entry;

    bool operator==(const FeedState&) const = default;
};

/// Whether the feed carries the entry being typed: only while a control page may run the board.
enum class EntryInFeed { LeftOut, Carried };

/// The game as its views show it now, with the settings it is shown with.
FeedState feedStateOf(const board::Game& game, EntryInFeed entry = EntryInFeed::LeftOut);

/// The keyboard's entry being typed, as the operator sees it before Enter: "home + 23", "clock = 5",
/// "bonus: pick a side", "fouls = 3", "timeout: pick a side"; empty when nothing is being typed.
QString entryText(const board::KeyEntry& entry);

/// The clock's text as its cells show it: the digits of the lit cells, the colon between minutes and
/// seconds or the decimal point before the tenths; dark cells give nothing.
QString clockText(const board::ClockFace& face);

/// The indicator's side as the feed names it: "none", "home", "visitor" or "both".
QString sideName(board::IndicatorSides sides);

/// The state as one line of JSON (the schema is in the README), with the change counter `version`.
/// The teams' "fouls" and "timeouts" (left) are there only while those features are on.
/// The shot clock's object is there only while the shot clock is on.
QByteArray stateJson(const FeedState& state, quint64 version);

} // namespace feed
