#pragma once

#include "platform/core/OleColor.h"
#include "platform_gui_export.h"

#include <QColor>
#include <QtGlobal>

namespace platform {

/// The colour on screen; a system colour from the application palette.
PLATFORM_GUI_EXPORT QColor toQColor(OleColor color);
/// The design value of a plain RGB colour (alpha ignored).
PLATFORM_GUI_EXPORT OleColor fromQColor(const QColor& color);

} // namespace platform
