#pragma once

#include "platform_widgets_export.h"

#include <QColor>
#include <QtGlobal>

namespace platform {

/// A colour of the design: red + 256 x green + 65536 x blue (0x00BBGGRR). A value with the high bit
/// set names a system colour (its low byte is the index), which is taken from the application palette.
using OleColor = qint32;

PLATFORM_WIDGETS_EXPORT QColor toQColor(OleColor color);
/// The design value of a plain RGB colour (alpha ignored).
PLATFORM_WIDGETS_EXPORT OleColor fromQColor(const QColor& color);
constexpr OleColor rgb(int r, int g, int b) {
    return OleColor(r | (g << 8) | (b << 16));
}

} // namespace platform
