#pragma once

#include <QImage>

namespace assets {

/// The program's icon at `size` x `size` pixels: one lit dot-matrix "8" on a dark rounded panel.
/// Needs no application object.
QImage iconImage(int size);

/// The start screen's logo, 126 x 126 logical pixels: a basketball drawn in lights on the same dark
/// panel as the icon. Drawn for `devicePixelRatio`, so it stays sharp on high-density screens.
QImage logoImage(qreal devicePixelRatio);

/// The logo's size in logical pixels.
inline constexpr int LogoSize = 126;

} // namespace assets
