#pragma once

#include "platform_widgets_export.h"

#include <QKeyEvent>
#include <Qt>

namespace platform {

/// Key codes as the design's key handlers see them.

/// The character code a key press delivers (Enter 13, Esc 27, Backspace 8, Tab and Backtab 9, letters as
/// typed, case included), or 0 when the key delivers no character (arrows, function keys, lone modifiers).
PLATFORM_WIDGETS_EXPORT int keyAscii(const QKeyEvent* event);

/// The key code of a key press or release: letters as their upper-case codes, digits 48 to 57,
/// arrows 37 to 40 (left, up, right, down), Enter 13, Esc 27, space 32, and so on; 0 when unknown.
PLATFORM_WIDGETS_EXPORT int keyCode(const QKeyEvent* event);

/// The shift state: 1 Shift, 2 Ctrl, 4 Alt, added together.
PLATFORM_WIDGETS_EXPORT int shiftState(Qt::KeyboardModifiers modifiers);

/// Hands a key press to keyPress(character code) when the key delivers a character; the event is
/// taken either way, so that each key is interpreted once, where the focus is.
template <typename KeyPress> void deliverKeyPress(QKeyEvent* event, KeyPress&& keyPress) {
    if (const int ascii = keyAscii(event)) keyPress(qint16(ascii));
    event->accept();
}

/// Hands a key release to keyUp(key code, shift state); the repeats of a held key are not releases.
template <typename KeyUp> void deliverKeyRelease(QKeyEvent* event, KeyUp&& keyUp) {
    if (!event->isAutoRepeat()) {
        qint16 shift = qint16(shiftState(event->modifiers()));
        keyUp(qint16(keyCode(event)), shift);
    }
    event->accept();
}

} // namespace platform
