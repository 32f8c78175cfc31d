// The reader of the game's log file: whatever the bytes, it gives the entries up to the last whole
// record, or none, and why it stopped; what it gives is written and read back the same.
//
// Input: a first byte choosing how the rest is read:
//   0  the rest is a whole file, as the disk may hold it;
//   1  the rest follows the log's first line, so that the records' own reading is reached.

#include "FuzzSupport.h"
#include "recovery/GameLogFile.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    const uint8_t mode = in.byte() % 2;
    QByteArray bytes(reinterpret_cast<const char*>(data) + (size - in.remaining()),
                     qsizetype(in.remaining()));
    if (mode == 1) bytes.prepend(recovery::logFileStart());
    const recovery::ReadLog read = recovery::readLogBytes(bytes);
    for (std::size_t i = 0; i < read.entries.size(); ++i)
        FUZZ_CHECK(read.entries[i].number == int(i) + 1);
    const recovery::ReadLog again = recovery::readLogBytes(recovery::logFileBytes(read.entries));
    FUZZ_CHECK(again.error.isEmpty());
    FUZZ_CHECK(again.entries == read.entries);
    return 0;
}
