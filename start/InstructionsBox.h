#pragma once

#include <QString>
#include <QtGlobal>

namespace settings {
struct BoardSettingsRecord;
}

namespace start {

/// The character a key binding shows as: the binding's character code in the single-byte character
/// set (Latin-1), so 115 is "s" and 72 is "H". A code outside 1 to 255, which only a hand-edited
/// settings store can hold, has no character and shows as "?".
QString keyCharacter(qint16 binding);

/// The instructions text for the key bindings of `settings`: eleven lines of fixed phrases and key
/// characters, separated by CR LF, with no line break after the last line. The reset-clock binding
/// does not appear in it. With team fouls or timeouts on, a line for each follows the possession
/// line.
QString InstructionsBox(const settings::BoardSettingsRecord& settings);

} // namespace start
