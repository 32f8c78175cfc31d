#pragma once

#include <QObject>

#include <functional>

namespace platform {
class MediaPlayer;
}

namespace board {

/// The end of a buzzer's sound, for every window that plays one: when `player` reports it has ended
/// (played out, stopped or failed) it is stopped and wound back to the start, ready to sound again,
/// and then `done` runs, if given.
void rewindWhenDone(platform::MediaPlayer& player, std::function<void()> done = {});

/// The board's buzzer on its player (whose child it is): it sounds when asked unless it has no sound
/// to play or sounds already, so that a second buzz while one sounds is neither restarted nor
/// repeated; at the end the player is wound back, ready to sound again.
class BuzzerPlayer : public QObject {
    Q_OBJECT

public:
    explicit BuzzerPlayer(platform::MediaPlayer& player);

    /// Opens the buzzer's sound file; a file that does not open leaves the buzzer silent.
    void open(const QString& file);
    /// Sounds the buzzer unless it sounds already or there is no buzzer to sound.
    void play();
    /// From the start of the sound until the player reports its end.
    bool playing() const { return m_playing; }

private:
    platform::MediaPlayer& m_player;
    /// Whether a sound is open to play.
    bool m_ready = false;
    bool m_playing = false;
};

} // namespace board
