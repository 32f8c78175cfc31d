#pragma once

#include "FeedState.h"
#include "ServeOptions.h"

namespace board {
class frmTallyrun;
}

namespace feed {

class FeedServer;

/// The game as the board shows it now.
FeedState snapshotOf(const board::frmTallyrun& board);

/// Serves the board's game on the live feed, if the options ask for it: publishes it at once and
/// again whenever the board reports a change. The server lives as long as the board. A feed that
/// cannot listen says why on standard error and the board runs on without it (nullptr).
FeedServer* serveBoard(board::frmTallyrun& board, const ServeOptions& options);

} // namespace feed
