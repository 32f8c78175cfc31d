#include "GameState.h"

namespace board {

GameParts::Parts partsBetween(const GameState& a, const GameState& b, bool stands) {
    GameParts::Parts parts;
    forEachGamePiece([&](const auto& piece) {
        if (piece.fixed(a) != piece.fixed(b) || (stands && piece.moving(a) != piece.moving(b)))
            parts |= piece.part;
    });
    return parts;
}

bool timeDiffers(const GameState& a, const GameState& b) {
    bool differs = false;
    forEachGamePiece([&](const auto& piece) {
        constexpr bool moves = std::tuple_size_v < decltype(piece.moving(a)) >> 0;
        if (moves && piece.fields(a) != piece.fields(b)) differs = true;
    });
    return differs;
}

GameState carried(GameState now, const GameState& from, const GameState& to) {
    forEachGamePiece([&](const auto& piece) {
        if (piece.fields(from) != piece.fields(to)) piece.fields(now) = piece.fields(to);
    });
    return now;
}

} // namespace board
