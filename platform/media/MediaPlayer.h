#pragma once

#include "platform_media_export.h"

#include <QObject>
#include <QString>

namespace platform {

/// The media player the board plays its buzzer with: a file name, the command words "Open", "Play",
/// "Stop", "Prev" (back to the start of the sound) and "Close", and a completion notification.
///
/// Done is emitted, on the thread the player lives on and never from inside Command(), exactly once
/// for every "Play" that started or tried to start a sound, as soon as that sound has ended for
/// whatever reason: played out, stopped, closed, superseded by reopening, or failed to start. So a
/// caller that sets a flag before "Play" and clears it on Done never keeps it set.
///
/// The player reports no errors and never shows one: a file that is missing, empty or not a WAV the
/// player can play leaves it without a sound, and "Play" then ends at once, silently, with Failed.
class PLATFORM_MEDIA_EXPORT MediaPlayer : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString FileName READ FileName WRITE setFileName)

public:
    /// How a sound ended, carried by Done for whoever cares (the board does not).
    enum NotifyCode {
        Played = 1,     ///< played to its end
        Superseded = 2, ///< the file was reopened or replaced while it played
        Aborted = 4,    ///< stopped or closed while it played
        Failed = 8,     ///< there was nothing to play, or the sound output let it down
    };
    Q_ENUM(NotifyCode)

    explicit MediaPlayer(QObject* parent = nullptr);
    ~MediaPlayer() override;

    /// The sound file that "Open" opens; empty when none has been named. Naming another file while
    /// one is open closes it (a playing sound ends with Superseded); the new one opens on "Open".
    QString FileName() const;
    void setFileName(const QString& fileName);

    /// The player's commands.
    /// - Open: (re)opens FileName, ending a playing sound with Superseded. A file that cannot be
    ///   played leaves the player without a sound.
    /// - Play: starts the sound from its beginning and returns at once; if the file is still
    ///   loading it starts as soon as it has loaded. Ignored while a sound is playing.
    /// - Stop: stops a playing sound (Done with Aborted).
    /// - Prev: back to the start of the sound: a playing sound starts over, and the next Play
    ///   always plays from the beginning.
    /// - Close: stops a playing sound (Done with Aborted) and closes the file; FileName is kept.
    enum class MediaCommand { Open, Play, Stop, Prev, Close };
    Q_ENUM(MediaCommand)

    /// Carries out one command.
    void Command(MediaCommand command);
    /// The command language as text, for callers that hold words: "Open", "Play", "Stop", "Prev"
    /// and "Close" in any case, blanks around them ignored; unknown words are ignored.
    void Command(const QString& command);

    /// Whether a sound started by "Play" has not yet ended (its Done may still be on its way).
    bool isPlaying() const;

    /// Whether the last "Open" left a playable sound (until "Close" or a new file name).
    bool hasSound() const;

    /// Whether that sound has finished loading, so that "Play" starts it at once.
    bool isLoaded() const;

signals:
    /// The started sound has ended; notifyCode is one of NotifyCode and informational only.
    void Done(int notifyCode);

private:
    class Private;
    Private* d;
};

} // namespace platform
