#pragma once

namespace board {
class Game;
}

namespace feed {

class FeedServer;

/// Serves the game's log, read-only, at /log.json on the feed's server (added before it starts): the
/// report's JSON of the game going on (its schema version, the summary by period and every entry),
/// made afresh in the board's thread at every change of the log or the team names. GET and HEAD
/// only; other methods get 405.
void serveLog(FeedServer& server, const board::Game& game);

} // namespace feed
