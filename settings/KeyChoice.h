#pragma once

#include <QString>
#include <QtGlobal>

#include <array>

namespace settings {

/// Character codes of the board's fixed keys.
namespace FixedKey {
inline constexpr qint16 Enter = 13;
inline constexpr qint16 Esc = 27;
inline constexpr qint16 Space = 32;
inline constexpr qint16 Plus = 43;
inline constexpr qint16 Minus = 45;
inline constexpr qint16 Period = 46;
inline constexpr qint16 Equals = 61;
inline constexpr qint16 Options = 111; ///< "o", lower case only
} // namespace FixedKey

/// The keys the board keeps for its fixed commands, which no binding may take: "o" (the options),
/// "=", ".", "-", "+", the space bar and Enter.
inline constexpr std::array<qint16, 7> ReservedKeys{FixedKey::Options, FixedKey::Equals, FixedKey::Period,
                                                    FixedKey::Minus,   FixedKey::Plus,   FixedKey::Space,
                                                    FixedKey::Enter};

/// Character codes that a key press can give but the board's key sink never delivers as
/// characters, so that a binding to one could never be used: Tab and Backtab (9) move the focus,
/// Ctrl+Y (25) and Ctrl+Z (26) are the board's redo and undo. No binding may take them, not even
/// one that holds such a code already.
inline constexpr std::array<qint16, 3> UndeliverableKeys{9, 25, 26};

/// The nine bindings as the options dialog shows them while it is open, one character code each.
using PendingKeys = std::array<qint16, 9>;

/// Whether the key with character code `key` may be chosen for an action whose saved binding is
/// `keyCurrent`. The saved binding is always free for its own action; any other key is taken when
/// one of the nine pending bindings shows it, or when the board keeps it for a fixed command. A key
/// the board never receives as a character is never free. Codes are compared exactly, so "H" and
/// "h" are different keys.
bool KeyIsFree(qint16 key, qint16 keyCurrent, const PendingKeys& pendingKeys);

/// How the options dialog shows the buzzer file: a path of up to 50 characters whole ("[No File
/// Selected]" when empty); a longer one as its first 10 characters, " ...\" and the name of the file
/// when that file exists (nothing after " ...\" when it doesn't).
QString BuzzerFileCaption(const QString& path);

} // namespace settings
