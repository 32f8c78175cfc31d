#pragma once

#include <QString>
#include <QStringList>

class QProcessEnvironment;

namespace app {

/// The value of one of Qt's own options (with one dash or two: -platform, --display) on the command
/// line; the last one given wins, as in Qt. Empty when the option is not given.
QString qtOption(const QStringList& arguments, QStringView name);

/// The window system platform the user has chosen: -platform on the command line, else
/// QT_QPA_PLATFORM. Empty when neither names one.
QString chosenPlatform(const QStringList& arguments, const QProcessEnvironment& environment);

/// The platform a run starts on when the user has chosen none: "xcb;wayland", X11 through the
/// desktop's XWayland (and Wayland should X not answer), when the desktop offers both Wayland
/// (WAYLAND_DISPLAY) and X (DISPLAY); empty to leave the choice to Qt. A Wayland client cannot place its own
/// windows, so natively the start screen opens wherever the compositor puts it instead of centred on the
/// display; as an X client it is centred. `-platform wayland` or QT_QPA_PLATFORM=wayland still runs natively.
QString defaultPlatform(const QStringList& arguments, const QProcessEnvironment& environment);

} // namespace app
