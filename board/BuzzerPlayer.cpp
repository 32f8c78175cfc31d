#include "BuzzerPlayer.h"

#include "platform/media/MediaPlayer.h"

namespace board {

void rewindWhenDone(platform::MediaPlayer& player, std::function<void()> done) {
    using MediaCommand = platform::MediaPlayer::MediaCommand;
    QObject::connect(&player, &platform::MediaPlayer::Done, &player, [&player, done = std::move(done)](int) {
        player.Command(MediaCommand::Stop);
        player.Command(MediaCommand::Prev);
        if (done) done();
    });
}

} // namespace board
