#pragma once

#include "platform_core_export.h"

#include <QtGlobal>

class QVariant;

namespace platform {

/// Whole-number conversions and checked arithmetic of the design's integer types. Every conversion
/// rounds to the nearest whole number, an exact half to the even neighbour, and every result that
/// leaves its type's range raises ControlError(Overflow).

/// Rounds half to even; no range check.
PLATFORM_CORE_EXPORT double roundHalfEven(double x);

/// A double to a 16-bit integer (rounding half to even); Overflow outside -32768..32767 or for NaN.
PLATFORM_CORE_EXPORT qint16 toInt16(double x);
/// A double to a 32-bit integer (rounding half to even); Overflow outside the 32-bit range.
PLATFORM_CORE_EXPORT qint32 toInt32(double x);

/// A variant to a 16-bit integer: numbers and booleans convert, numeric text converts, an empty
/// variant is 0; anything else is a TypeMismatch.
PLATFORM_CORE_EXPORT qint16 toInt16(const QVariant& v);
/// A variant to a 32-bit integer, as toInt16.
PLATFORM_CORE_EXPORT qint32 toInt32(const QVariant& v);

PLATFORM_CORE_EXPORT qint16 add16(qint32 a, qint32 b);
PLATFORM_CORE_EXPORT qint16 sub16(qint32 a, qint32 b);
PLATFORM_CORE_EXPORT qint16 mul16(qint32 a, qint32 b);
PLATFORM_CORE_EXPORT qint32 add32(qint64 a, qint64 b);
PLATFORM_CORE_EXPORT qint32 sub32(qint64 a, qint64 b);
PLATFORM_CORE_EXPORT qint32 mul32(qint64 a, qint64 b);

} // namespace platform
