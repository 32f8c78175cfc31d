#pragma once

#include "FeedState.h"
#include "ServeOptions.h"

#include <functional>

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
/// `addRoutes`, when given, adds the pages and routes of another library to the server before it
/// starts (the control page, with control on). With control on the feed carries the keyboard's entry
/// being typed.
FeedServer* serveGame(board::Game& game, const ServeOptions& options,
                      problems::ProblemReporter* problems = nullptr,
                      const std::function<void(FeedServer&)>& addRoutes = {});

} // namespace feed
