#pragma once

#include "SavedGame.h"

#include <QByteArray>

namespace recovery {

/// The state file's layout: two slots of a fixed size, each a whole saved game or not, so that the
/// file is written in place and never changes size. A save writes the slot that does not hold the
/// newest whole game, with the next sequence number: a save cut anywhere (a crash, a power cut, a
/// full disk) spoils at most the slot being written, and the other one still holds the game before.
///
/// A slot holds a header and the game's text (what serialise writes): "tallyrun slot 1\n", the
/// sequence number (8 bytes, little-endian), the length of the text (4 bytes, little-endian), the
/// SHA-256 of the header before it and the text (32 bytes), then the text; the rest of the slot is
/// left as it was.
constexpr qsizetype SlotSize = 4096;
constexpr qsizetype SlottedFileSize = 2 * SlotSize;
constexpr qsizetype SlotHeaderSize = 60;

/// The bytes written into a slot for `text` with `sequence`: the header and the text, not padded.
QByteArray slotBytes(quint64 sequence, const QByteArray& text);

/// What a state file's bytes hold.
struct StateFileContent {
    /// The newest whole game of the file, or why there is none.
    ParsedGame newest;
    /// Of the two slots layout: a file of exactly SlottedFileSize bytes. Any other is read as the
    /// file the program wrote before the slots, a game's text alone, so that an upgrade brings the
    /// game back.
    bool slotted = false;
    /// The slot of the newest whole game (-1: none) and its sequence number.
    int newestSlot = -1;
    quint64 sequence = 0;
};
StateFileContent readStateFileContent(const QByteArray& bytes);

} // namespace recovery
