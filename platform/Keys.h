#pragma once

#include "platform_export.h"

#include <Qt>

class QKeyEvent;

namespace platform {

/// Key codes as the design's key handlers see them.

/// The character code a key press delivers (Enter 13, Esc 27, Backspace 8, Tab 9, letters as typed,
/// case included), or 0 when the key delivers no character (arrows, function keys, lone modifiers).
PLATFORM_EXPORT int keyAscii(const QKeyEvent* event);

/// The key code of a key press or release: letters as their upper-case codes, digits 48 to 57,
/// arrows 37 to 40 (left, up, right, down), Enter 13, Esc 27, space 32, and so on; 0 when unknown.
PLATFORM_EXPORT int keyCode(const QKeyEvent* event);

/// The shift state: 1 Shift, 2 Ctrl, 4 Alt, added together.
PLATFORM_EXPORT int shiftState(Qt::KeyboardModifiers modifiers);

} // namespace platform
