#pragma once

#include <functional>

namespace platform {
class MediaPlayer;
}

namespace board {

/// The end of a buzzer's sound, for every window that plays one: when `player` reports it has ended
/// (played out, stopped or failed) it is stopped and wound back to the start, ready to sound again,
/// and then `done` runs, if given.
void rewindWhenDone(platform::MediaPlayer& player, std::function<void()> done = {});

} // namespace board
