#pragma once

#include <QtGlobal>

#include <array>

namespace board {

/// Character codes of the board's fixed keys: the key interpreter's own, which no binding changes.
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

/// Key codes of the arrows as a released key reports them: after the bonus or possession key they
/// pick the side (left home, right visitor, up both, down none).
namespace ArrowKey {
inline constexpr qint16 Left = 37;
inline constexpr qint16 Up = 38;
inline constexpr qint16 Right = 39;
inline constexpr qint16 Down = 40;
} // namespace ArrowKey

/// The keys the board keeps for its fixed commands, which no binding may take: "o" (the options),
/// "=", ".", "-", "+", the space bar and Enter.
inline constexpr std::array<qint16, 7> ReservedKeys{FixedKey::Options, FixedKey::Equals, FixedKey::Period,
                                                    FixedKey::Minus,   FixedKey::Plus,   FixedKey::Space,
                                                    FixedKey::Enter};

/// Character codes that a key press can give but the board's key sink never delivers as
/// characters, so that a binding to one could never be used: Tab and Backtab (9) move the focus,
/// Ctrl+N (14) starts a fresh game, Ctrl+P (16) writes the game's report, Ctrl+Y (25) and Ctrl+Z (26)
/// are the board's redo and undo. No binding may take them, not even one that holds such a code
/// already.
inline constexpr std::array<qint16, 5> UndeliverableKeys{9, 14, 16, 25, 26};

} // namespace board
