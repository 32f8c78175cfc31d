#pragma once

#include <QtGlobal>

namespace board {

/// A font size chosen for the board's design size (outer 9600 x 7200 twips) scaled to a window of
/// the given outer size, keeping the 4:3 design inside the window.
double RSize(qint16 size, double outerWidthTwips, double outerHeightTwips);

} // namespace board
