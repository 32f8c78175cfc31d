/*
 * Holds the player's file name in a private object that the constructor allocates and the
 * destructor deletes; commands have no effect and isPlaying reports false.
 */
#include "MediaPlayer.h"

// Placeholder until the player over QSoundEffect lands.
namespace platform {

class MediaPlayer::Private {
public:
    QString fileName;
};

MediaPlayer::MediaPlayer(QObject* parent) : QObject(parent), d(new Private) {}
MediaPlayer::~MediaPlayer() { delete d; }
QString MediaPlayer::FileName() const { return d->fileName; }
void MediaPlayer::setFileName(const QString& fileName) { d->fileName = fileName; }
void MediaPlayer::Command(const QString&) {}
bool MediaPlayer::isPlaying() const { return false; }

} // namespace platform
