#include "StateSlots.h"

#include <QCryptographicHash>
#include <QtEndian>

#include <array>
#include <cstring>

namespace recovery {

namespace {

constexpr char Magic[] = "tallyrun slot 1\n";
constexpr qsizetype MagicSize = qsizetype(sizeof Magic) - 1;
constexpr qsizetype SequenceAt = MagicSize;
constexpr qsizetype LengthAt = SequenceAt + 8;
constexpr qsizetype HashAt = LengthAt + 4;
constexpr qsizetype HashSize = 32;
constexpr qsizetype TextAt = HashAt + HashSize;
static_assert(MagicSize == 16 && TextAt == SlotHeaderSize);

QByteArray hashOf(QByteArrayView header, QByteArrayView text) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(header);
    hash.addData(text);
    return hash.result();
}

struct Slot {
    quint64 sequence = 0;
    ParsedGame parsed;
};

// The slot's game when the slot is whole: its header and checksum hold. A whole slot whose text is
// no game (a file of ours computed by hand) still says why.
std::optional<Slot> readSlot(QByteArrayView slot) {
    if (!slot.startsWith(QByteArrayView(Magic, MagicSize))) return std::nullopt;
    const quint32 length = qFromLittleEndian<quint32>(slot.data() + LengthAt);
    if (length > quint32(SlotSize - TextAt)) return std::nullopt;
    const QByteArrayView text = slot.sliced(TextAt, qsizetype(length));
    if (hashOf(slot.first(HashAt), text) != slot.sliced(HashAt, HashSize)) return std::nullopt;
    return Slot{qFromLittleEndian<quint64>(slot.data() + SequenceAt), parse(text.toByteArray())};
}

} // namespace

QByteArray slotBytes(quint64 sequence, const QByteArray& text) {
    QByteArray bytes(TextAt, '\0');
    std::memcpy(bytes.data(), Magic, MagicSize);
    qToLittleEndian<quint64>(sequence, bytes.data() + SequenceAt);
    qToLittleEndian<quint32>(quint32(text.size()), bytes.data() + LengthAt);
    const QByteArray hash = hashOf(QByteArrayView(bytes).first(HashAt), text);
    std::memcpy(bytes.data() + HashAt, hash.constData(), HashSize);
    return bytes + text;
}

StateFileContent readStateFileContent(const QByteArray& bytes) {
    if (bytes.size() != SlottedFileSize) return {parse(bytes), false, -1, 0};
    StateFileContent content{
        {std::nullopt, QStringLiteral("neither copy of the game in the file is whole")}, true, -1, 0};
    for (int i = 0; i < 2; ++i) {
        const std::optional<Slot> slot = readSlot(QByteArrayView(bytes).sliced(i * SlotSize, SlotSize));
        if (!slot) continue;
        // A whole slot with no game in it still tells why, when no other has one.
        if (!slot->parsed.saved) {
            if (content.newestSlot < 0) content.newest.error = slot->parsed.error;
            continue;
        }
        if (content.newestSlot >= 0 && slot->sequence <= content.sequence) continue;
        content.newest = slot->parsed;
        content.newestSlot = i;
        content.sequence = slot->sequence;
    }
    return content;
}

} // namespace recovery
