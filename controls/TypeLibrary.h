#pragma once

#include "led_export.h"
#include "platform/core/TypeInfo.h"

namespace glowcell {

/// The library's type description "Glowcell": the classes LED and ledlines with their default
/// interfaces (_LED, _ledlines), event interfaces (__LED, __ledlines) and the enumerations
/// DigitWidthEnum and DigitHeightEnum.
LED_EXPORT const platform::TypeLibraryInfo& glowcellTypeLibrary();

} // namespace glowcell
