#pragma once

#include <QtGlobal>

namespace platform {

/// A colour of the design: red + 256 x green + 65536 x blue (0x00BBGGRR). A value with the high bit
/// set names a system colour (its low byte is the index), which the widgets layer takes from the
/// application palette (platform/widgets/Colors.h).
using OleColor = qint32;

constexpr OleColor rgb(int r, int g, int b) {
    return OleColor(r | (g << 8) | (b << 16));
}

} // namespace platform
