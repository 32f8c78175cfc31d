#pragma once

#include <QIcon>
#include <QImage>

namespace app {

/// The program's icon: a single lit dot-matrix digit on a dark panel, drawn at every size a
/// window system asks for.
QIcon appIcon();

/// The icon drawn at size x size pixels. Needs no application object, so build tools can write
/// it to files.
QImage appIconImage(int size);

} // namespace app
