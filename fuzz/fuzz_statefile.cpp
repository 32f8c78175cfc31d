// The reader of the state file: its two slots and the single game of the file before them.
//
// Input: a first byte choosing how the rest is read:
//   0  the rest is a whole file, as the disk may hold it;
//   1  the rest is a game's text, put in a slot whose header and checksum hold (the other slot
//      empty), so that the text's own reading is reached behind the slot's checksum;
//   2  the rest is a game's lines, signed the way the file before the slots was, and read as that
//      file;
//   3  two games written one after the other into a file of slots (their scores and clocks from
//      the input), then one byte of the file changed, or the newer one's write cut short: either
//      game comes back, never none.
// Whatever comes back reads back the same through both layouts.

#include "FuzzSupport.h"
#include "recovery/StateSlots.h"

#include <QCryptographicHash>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    return 0;
}

namespace {

using recovery::SavedGame;
using recovery::SlotSize;

QByteArray slotted(const QByteArray& first, const QByteArray& second = {}) {
    QByteArray file = first;
    file.append(SlotSize - file.size(), '\0');
    file += second;
    file.append(recovery::SlottedFileSize - file.size(), '\0');
    return file;
}

// A game that comes back is one the writer could have written: it reads back the same.
void checkReadsBack(const recovery::StateFileContent& content) {
    FUZZ_CHECK(content.newest.saved.has_value() == content.newest.error.isEmpty());
    if (!content.newest.saved) {
        FUZZ_CHECK(content.newestSlot == -1);
        return;
    }
    FUZZ_CHECK(!content.slotted || content.newestSlot == 0 || content.newestSlot == 1);
    const QByteArray text = recovery::serialise(*content.newest.saved);
    FUZZ_CHECK(recovery::parse(text).saved == content.newest.saved);
    const auto again = recovery::readStateFileContent(slotted(recovery::slotBytes(7, text)));
    FUZZ_CHECK(again.newest.saved == content.newest.saved && again.newestSlot == 0 && again.sequence == 7);
}

SavedGame gameFrom(fuzz::Input& in) {
    SavedGame saved;
    saved.game.HomeScore = qint16(in.byte() % 200);
    saved.game.VisitorScore = qint16(in.byte() % 200);
    saved.game.ClockSetting = 600;
    saved.game.ClockUsed = platform::Decimal::fromTenths(in.byte() * 20);
    saved.clockRunning = in.byte() & 1;
    return saved;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    const uint8_t mode = in.byte() % 4;
    const QByteArray rest(reinterpret_cast<const char*>(data) + (size - in.remaining()),
                          qsizetype(in.remaining()));
    if (mode == 0) {
        checkReadsBack(recovery::readStateFileContent(rest));
    } else if (mode == 1) {
        const QByteArray text = rest.left(SlotSize - recovery::SlotHeaderSize);
        const auto content = recovery::readStateFileContent(slotted({}, recovery::slotBytes(3, text)));
        checkReadsBack(content);
        FUZZ_CHECK(content.newest.saved == recovery::parse(text).saved);
    } else if (mode == 2) {
        const QByteArray text =
            rest + "check " + QCryptographicHash::hash(rest, QCryptographicHash::Sha256).toHex() + '\n';
        const auto content = recovery::readStateFileContent(text);
        checkReadsBack(content);
        FUZZ_CHECK(!content.slotted || text.size() == recovery::SlottedFileSize);
    } else {
        const SavedGame older = gameFrom(in);
        const SavedGame newer = gameFrom(in);
        const quint64 sequence = in.value<quint32>();
        const bool newerFirst = in.byte() & 1;
        const QByteArray a = recovery::slotBytes(sequence, recovery::serialise(older));
        const QByteArray b = recovery::slotBytes(sequence + 1, recovery::serialise(newer));
        QByteArray file = newerFirst ? slotted(b, a) : slotted(a, b);
        const qsizetype at = qsizetype(in.value<quint16>() % recovery::SlottedFileSize);
        const uint8_t to = in.byte();
        const bool cut = in.byte() & 1;
        if (cut) {
            // A save cut short: the newer slot's bytes from `at` on are still the ones before
            // (zeros here), the older slot whole.
            const qsizetype newerAt = newerFirst ? 0 : SlotSize;
            const qsizetype keep = at % (b.size() + 1);
            file.replace(newerAt + keep, b.size() - keep, QByteArray(b.size() - keep, '\0'));
        } else {
            file[at] = char(to);
        }
        const auto content = recovery::readStateFileContent(file);
        checkReadsBack(content);
        FUZZ_CHECK(content.newest.saved == newer || content.newest.saved == older);
    }
    return 0;
}
