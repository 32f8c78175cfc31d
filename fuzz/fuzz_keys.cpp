// The board's key interpreter: a byte string as keys into the board window (offscreen, never
// shown), with a clock the input moves. A fresh board for every input.
//
// Bytes below 0xF0 are character keys as the board receives them; 0xF0..0xF3 release the arrow
// keys left, up, right, down; 0xF4 releases the key of the next byte; 0xF5 lets the next byte's
// tenths of a second pass and ticks the clock; 0xF6 lets the next two bytes' seconds pass and ticks.

#include "FuzzSupport.h"
#include "board/frmTallyrun.h"
#include "platform/TimeSource.h"
#include "settings/BoardSettings.h"
#include "settings/modGrabKeys.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::ensureApplication();
    return 0;
}

namespace {

class FakeTime : public platform::TimeSource {
public:
    platform::LocalTime localTime() const override {
        const qint64 ms = mono % (24 * 3600 * 1000);
        return {2026,          12, 16, int(ms / 3'600'000), int(ms / 60'000 % 60), int(ms / 1000 % 60),
                int(ms % 1000)};
    }
    qint64 monotonicMs() const override { return mono; }
    qint64 mono = 20 * 3'600'000;
};

bool digitsAndPeriods(const QString& s) {
    for (const QChar c : s)
        if (!(c.isDigit() || c == u'.')) return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static settings::modGrabKeys shared = [] {
        settings::modGrabKeys s;
        s.BoardSettings = settings::defaultSettings();
        s.BoardSettings.BuzzerFile.clear(); // no sound device work in the loop
        return s;
    }();
    static FakeTime time;
    platform::setTimeSource(&time);
    board::frmTallyrun board(shared);
    const platform::Decimal setting0(board.state().ClockSetting);
    FUZZ_CHECK(setting0 == platform::Decimal(600));

    fuzz::Input in(data, size);
    while (!in.empty()) {
        const uint8_t b = in.byte();
        if (b < 0xF0) {
            board.Form_KeyPress(qint16(b));
        } else if (b <= 0xF3) {
            board.Form_KeyUp(qint16(37 + (b - 0xF0)), 0);
        } else if (b == 0xF4) {
            board.Form_KeyUp(qint16(in.byte()), 0);
        } else if (b == 0xF5) {
            time.mono += 100 * in.byte();
            board.tmrClock1_Timer();
        } else if (b == 0xF6) {
            time.mono += 1000 * qint64(in.value<quint16>());
            board.tmrClock1_Timer();
        }
        const board::GameState& s = board.state();
        FUZZ_CHECK(s.HomeScore >= 0 && s.HomeScore <= 199);
        FUZZ_CHECK(s.VisitorScore >= 0 && s.VisitorScore <= 199);
        FUZZ_CHECK(s.PeriodNumber >= 0 && s.PeriodNumber <= 9);
        FUZZ_CHECK(s.ClockSetting >= 1 && s.ClockSetting <= 5999);
        FUZZ_CHECK(digitsAndPeriods(s.EntryText));
        FUZZ_CHECK(s.UsedBefore >= platform::Decimal(0));
        for (int i = 1; i <= 4; ++i) {
            const qint16 c = board.Time[i].caption();
            FUZZ_CHECK(c == -1 || (c >= 0 && c <= 9));
        }
    }
    platform::setTimeSource(nullptr);
    return 0;
}
