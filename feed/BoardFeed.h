#pragma once

#include "FeedState.h"
#include "ServeOptions.h"

namespace board {
class Game;
}
namespace problems {
class ProblemReporter;
}

namespace feed {

class FeedServer;

/// Serves the game on the live feed, if the options ask for it: publishes it at once and again
/// whenever the game reports a change. The server lives as long as the game. A feed that cannot
/// listen says why (on standard error, and through `problems` when given) and the game runs on
/// without it (nullptr).
///
/// With control on, paired pages may run the board: the server gets a control gate with a new
/// pairing token (FeedServer::controlGate) and their commands are carried out on the game as keys.
FeedServer* serveGame(board::Game& game, const ServeOptions& options,
                      problems::ProblemReporter* problems = nullptr);

} // namespace feed
