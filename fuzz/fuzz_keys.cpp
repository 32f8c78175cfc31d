// The game's key interpreter: a byte string as keys into the game, with a clock the input moves. A
// fresh game for every input; no window.
//
// Bytes below 0xF0 are character keys as the board receives them; 0xF0..0xF3 release the arrow
// keys left, up, right, down; 0xF4 releases the key of the next byte; 0xF5 lets the next byte's
// tenths of a second pass and ticks the clock; 0xF6 lets the next two bytes' seconds pass and ticks.

#include "FuzzSupport.h"
#include "game/Game.h"
#include "platform/core/TimeSource.h"
#include "settings/BoardSettings.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::ensureApplication();
    return 0;
}

namespace {

bool digitsAndPeriods(const QString& s) {
    for (const QChar c : s)
        if (!(c.isDigit() || c == u'.')) return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const settings::BoardSettingsRecord settings = [] {
        settings::BoardSettingsRecord s = settings::defaultSettings();
        s.BuzzerFile.clear();
        return s;
    }();
    static platform::ManualTimeSource time;
    time = platform::ManualTimeSource();
    platform::setTimeSource(&time);
    board::Game game(settings);
    FUZZ_CHECK(game.state().ClockSetting == 600);

    fuzz::Input in(data, size);
    while (!in.empty()) {
        const uint8_t b = in.byte();
        if (b < 0xF0) {
            game.keyPress(qint16(b));
        } else if (b <= 0xF3) {
            game.keyUp(qint16(37 + (b - 0xF0)));
        } else if (b == 0xF4) {
            game.keyUp(qint16(in.byte()));
        } else if (b == 0xF5) {
            time.advance(100 * in.byte());
            game.tick();
        } else if (b == 0xF6) {
            time.advance(1000 * qint64(in.value<quint16>()));
            game.tick();
        }
        const board::GameState& s = game.state();
        FUZZ_CHECK(s.HomeScore >= 0 && s.HomeScore <= 199);
        FUZZ_CHECK(s.VisitorScore >= 0 && s.VisitorScore <= 199);
        FUZZ_CHECK(s.PeriodNumber >= 0 && s.PeriodNumber <= 9);
        FUZZ_CHECK(s.ClockSetting >= 1 && s.ClockSetting <= 5999);
        FUZZ_CHECK(digitsAndPeriods(game.entry().EntryText));
        FUZZ_CHECK(game.clock().usedBefore() >= platform::Decimal(0));
        for (const qint16 c : game.shownClock().time)
            FUZZ_CHECK(c == -1 || (c >= 0 && c <= 9));
    }
    platform::setTimeSource(nullptr);
    return 0;
}
