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

/// The keys the board keeps for its fixed commands, which no binding may take: "o" (the options),
/// "=", ".", "-", "+", the space bar and Enter.
inline constexpr std::array<qint16, 7> ReservedKeys{FixedKey::Options, FixedKey::Equals, FixedKey::Period,
                                                    FixedKey::Minus,   FixedKey::Plus,   FixedKey::Space,
                                                    FixedKey::Enter};

} // namespace board
