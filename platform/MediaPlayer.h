#pragma once

#include "platform_export.h"

#include <QObject>
#include <QString>

namespace platform {

/// The media player the board plays its buzzer with: a file name, the command words "Open", "Play",
/// "Stop", "Prev" (back to the start of the sound) and "Close", and a completion notification.
///
/// Done is emitted, on the thread the player lives on, whenever a sound that "Play" started has
/// ended for any reason: played out, stopped, closed, or failed to start. The player reports no
/// errors: a command that cannot be carried out leaves it silent.
class PLATFORM_EXPORT MediaPlayer : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString FileName READ FileName WRITE setFileName)

public:
    explicit MediaPlayer(QObject* parent = nullptr);
    ~MediaPlayer() override;

    QString FileName() const;
    void setFileName(const QString& fileName);

    /// Carries out one command word; unknown words are ignored.
    void Command(const QString& command);

    /// Whether a sound started by "Play" has not yet ended.
    bool isPlaying() const;

signals:
    /// The started sound has ended; the code is informational only.
    void Done(int notifyCode);

private:
    class Private;
    Private* d;
};

} // namespace platform
