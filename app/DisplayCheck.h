#pragma once

#include <QString>
#include <QStringList>

class QProcessEnvironment;

namespace app {

/// Why the program could not show a window, judged before the application object exists (Qt ends
/// with an abort when it finds no display): empty when the platform Qt would pick may work.
///
/// The platform is picked as Qt picks it: -platform on the command line, else QT_QPA_PLATFORM, else
/// X or Wayland; a list ("wayland;xcb") may work when any of its entries may. X needs DISPLAY or
/// -display, Wayland its socket (WAYLAND_DISPLAY, "wayland-0" by default, in XDG_RUNTIME_DIR); any
/// other platform (offscreen, vnc, ...) is left to Qt.
QString missingDisplay(const QStringList& arguments, const QProcessEnvironment& environment);

} // namespace app
