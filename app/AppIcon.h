#pragma once

#include <QIcon>

namespace app {

/// The program's icon: a single lit dot-matrix digit on a dark panel, drawn at every size a
/// window system asks for.
QIcon appIcon();

} // namespace app
