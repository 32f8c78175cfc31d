#pragma once

class QWidget;

namespace app {

/// Logs, under the category "tallyrun.startup" at info level (off unless enabled, e.g. with
/// QT_LOGGING_RULES="tallyrun.startup.info=true"), where the board found what it loads from beside
/// the executable: the light cells' library and the buzzer sound. For checking an installation.
void reportStartup(const QWidget& board);

} // namespace app
