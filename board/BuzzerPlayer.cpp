#include "BuzzerPlayer.h"

#include "platform/media/MediaPlayer.h"

namespace board {

using MediaCommand = platform::MediaPlayer::MediaCommand;

void rewindWhenDone(platform::MediaPlayer& player, std::function<void()> done) {
    QObject::connect(&player, &platform::MediaPlayer::Done, &player, [&player, done = std::move(done)](int) {
        player.Command(MediaCommand::Stop);
        player.Command(MediaCommand::Prev);
        if (done) done();
    });
}

BuzzerPlayer::BuzzerPlayer(platform::MediaPlayer& player) : QObject(&player), m_player(player) {
    rewindWhenDone(player);
    connect(&player, &platform::MediaPlayer::Done, this, [this] { m_playing = false; });
}

void BuzzerPlayer::open(const QString& file) {
    m_player.setFileName(file);
    m_player.Command(MediaCommand::Open);
    m_ready = !m_player.FileName().isEmpty();
}

void BuzzerPlayer::play() {
    if (!m_ready || m_playing) return;
    m_playing = true;
    m_player.Command(MediaCommand::Play);
}

} // namespace board
