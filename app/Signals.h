#pragma once

namespace app {

/// Lets SIGTERM, SIGINT and SIGHUP end the program the way closing its windows does: every window
/// is closed (the board closes its media player) and the event loop ends. The signal handler only
/// writes to a pipe that the event loop watches. Call once, after the application object exists.
void endOnSignals();

} // namespace app
