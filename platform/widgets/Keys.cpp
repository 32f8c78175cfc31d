/*
 * Translates Qt key events into the numbers key handlers expect: a character code for presses, a
 * key code and shift mask for releases. The deliver templates in the header call these functions
 * and pass the results on. They keep no state, and 0 means there is no matching code.
 */
#include "Keys.h"

#include <QKeyEvent>

namespace platform {

int keyAscii(const QKeyEvent* event) {
    // These keys are matched by identity, so their codes do not depend on the text the event
    // carries.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 13;
    case Qt::Key_Escape:
        return 27;
    case Qt::Key_Backspace:
        return 8;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: // Shift+Tab
        return 9;
    default:
        break;
    }
    const QString text = event->text();
    // Keys without text and input of several characters both end here. A single "é" (U+00E9) gives
    // 233, while "€" (U+20AC, 8364) is out of range and gives 0.
    if (text.size() != 1) return 0;
    const char16_t c = text.front().unicode();
    // The command language is in the single-byte character set; anything beyond it delivers nothing.
    return c >= 1 && c <= 255 ? int(c) : 0;
}

// The results follow the Windows virtual-key numbering. Unlike a press without a character, a
// release whose code is 0 is still handed to the handler.
int keyCode(const QKeyEvent* event) {
    const int key = event->key();
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return key; // Qt's codes for letters are the upper-case characters
    // Qt uses the same key for both sets of digits and marks the keypad by a modifier: 5 gives 53
    // on the main row and 96 + 5 = 101 on the keypad.
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return (event->modifiers() & Qt::KeypadModifier) ? 96 + (key - Qt::Key_0) : key;
    // Relies on Qt numbering the function keys consecutively: F5 gives 112 + 4 = 116.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return 112 + (key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Backspace:
        return 8;
    case Qt::Key_Tab:
        return 9;
    case Qt::Key_Clear:
        return 12;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 13;
    case Qt::Key_Shift:
        return 16;
    case Qt::Key_Control:
        return 17;
    case Qt::Key_Alt:
        return 18;
    case Qt::Key_Pause:
        return 19;
    case Qt::Key_CapsLock:
        return 20;
    case Qt::Key_Escape:
        return 27;
    case Qt::Key_Space:
        return 32;
    case Qt::Key_PageUp:
        return 33;
    case Qt::Key_PageDown:
        return 34;
    case Qt::Key_End:
        return 35;
    case Qt::Key_Home:
        return 36;
    case Qt::Key_Left:
        return 37;
    case Qt::Key_Up:
        return 38;
    case Qt::Key_Right:
        return 39;
    case Qt::Key_Down:
        return 40;
    case Qt::Key_Insert:
        return 45;
    case Qt::Key_Delete:
        return 46;
    case Qt::Key_Asterisk:
        return 106;
    // Off the keypad, plus shares 187 with Key_Equal below.
    case Qt::Key_Plus:
        return (event->modifiers() & Qt::KeypadModifier) ? 107 : 187;
    case Qt::Key_Minus:
        return (event->modifiers() & Qt::KeypadModifier) ? 109 : 189;
    case Qt::Key_Period:
        return (event->modifiers() & Qt::KeypadModifier) ? 110 : 190;
    case Qt::Key_Slash:
        return (event->modifiers() & Qt::KeypadModifier) ? 111 : 191;
    case Qt::Key_Equal:
        return 187;
    case Qt::Key_Comma:
        return 188;
    case Qt::Key_Semicolon:
        return 186;
    case Qt::Key_QuoteLeft:
        return 192;
    case Qt::Key_BracketLeft:
        return 219;
    case Qt::Key_Backslash:
        return 220;
    case Qt::Key_BracketRight:
        return 221;
    case Qt::Key_Apostrophe:
        return 222;
    default:
        return 0;
    }
}

// Each modifier has its own bit, so Shift with Alt gives 1 + 4 = 5. Other modifiers, such as the
// keypad one, are left out.
int shiftState(Qt::KeyboardModifiers modifiers) {
    int s = 0;
    if (modifiers & Qt::ShiftModifier) s |= 1;
    if (modifiers & Qt::ControlModifier) s |= 2;
    if (modifiers & Qt::AltModifier) s |= 4;
    return s;
}

} // namespace platform
