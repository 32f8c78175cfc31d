#pragma once

namespace problems {
class ProblemReporter;
}

namespace app {

/// Whether the light-cell library can be loaded and serves the board's cells. When it can't, says
/// so in a message box, on stderr and through `problems` when given, naming the library and where it was
/// looked for, and gives false: the board would show no game at all, so the program must not show it.
bool controlLibraryReady(problems::ProblemReporter* problems = nullptr);

} // namespace app
