#pragma once

namespace app {

/// Whether the light-cell library can be loaded and serves the board's cells. When it can't, says
/// so in a message box and on stderr, naming the library and where it was looked for, and gives
/// false: the board would show no game at all, so the program must not show it.
bool controlLibraryReady();

} // namespace app
