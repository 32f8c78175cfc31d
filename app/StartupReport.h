#pragma once

class QWidget;

namespace app {

/// Logs, under the category "tallyrun.startup" at info level (off unless enabled, e.g. with
/// QT_LOGGING_RULES="tallyrun.startup.info=true"), where the board found what it loads from beside
/// the executable: the light cells' library and the buzzer sound. Called once, when the board is
/// first shown. For checking an installation; the package test reads it.
void reportStartup(const QWidget& board);

/// Logs, under the same category, that the program's first window, the start screen, is shown.
void reportStartScreen();

/// Logs, under the same category, that the first start screen has taken a request to close. The
/// start-up test tells by it a close request the program missed from a key that never reached it.
void reportStartScreenClosed();

} // namespace app
