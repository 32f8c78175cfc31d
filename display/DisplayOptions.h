#pragma once

#include <QList>
#include <QRect>
#include <QString>

#include <optional>

class QCommandLineParser;

namespace display {

/// What the command line asks of the board's display.
struct DisplayOptions {
    std::optional<int> screen; ///< --screen N: the display to open the board on, 0-based
    bool fullScreen = false;   ///< --fullscreen
    bool listScreens = false;  ///< --list-screens: print the displays and end
    /// --shot-clock-screen N: the display to open the shot clock's window on, full screen, 0-based
    std::optional<int> shotClockScreen;
    QString error; ///< a value that is no display number
};

/// Declares --screen N, --fullscreen, --list-screens and --shot-clock-screen N.
void addDisplayOptions(QCommandLineParser& parser);
/// Reads them back from a parser that has parsed the arguments.
DisplayOptions readDisplayOptions(const QCommandLineParser& parser);

/// A display as the list shows it.
struct ScreenInfo {
    QString name;
    QRect geometry; ///< in the desktop's coordinates
    bool primary = false;
};

/// Where the shot clock's window opens: full screen on its display when one was asked for, else as
/// a window on the primary display.
DisplayOptions shotClockDisplay(const DisplayOptions& options);

/// One line per display: "0: NAME 1920x1080 at 0,0 (primary)".
QString screenList(const QList<ScreenInfo>& screens);

/// The display to use: the one asked for when it exists, else the primary (`primary`, an index)
/// with `message` saying why. No message when none was asked for.
int chooseScreen(std::optional<int> wanted, int screenCount, int primary, QString* message);

} // namespace display
