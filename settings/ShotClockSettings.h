#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

namespace problems {
class ProblemReporter;
}

namespace settings {

/// The shot clock's settings (the defaults are those of a first run), kept in a section of their own
/// ("ShotClockSettings") of the settings file. Off unless the operator switches it on; while off, the program
/// behaves as if there were no shot clock: no window, no keys, nothing in the state file or the feed.
struct ShotClockSettings {
    /// The longest period the window's two digit cells can show.
    static constexpr qint16 LongestPeriod = 99;

    bool Enabled = false;
    /// The full period and the short reset, in whole seconds: 1 <= ShortPeriod <= FullPeriod <= 99.
    qint16 FullPeriod = 24;
    qint16 ShortPeriod = 14;
    /// Whether the last five seconds show tenths ("4.9"); else whole seconds down to 0.
    bool TenthsBelowFive = true;
    /// The WAV file the shot clock sounds at 0, a full path; empty for the sound that ships beside the
    /// executable ("shotclock.wav").
    QString BuzzerFile;
    /// Key bindings (character codes, 1 to 255) of its commands: the resets, dark or lit, its own
    /// start and stop, setting a time (the key, a number, Enter), a second more or less, the horn.
    qint16 ResetFullKey = 'c';
    qint16 ResetShortKey = 'x';
    qint16 DarkKey = 'l';
    qint16 StartStopKey = 'k';
    qint16 SetKey = 'j';
    qint16 AddSecondKey = 'e';
    qint16 TakeSecondKey = 'd';
    qint16 HornKey = 'g';

    /// The bindings, in the order above.
    QList<qint16> keys() const {
        return {ResetFullKey, ResetShortKey, DarkKey,       StartStopKey,
                SetKey,       AddSecondKey,  TakeSecondKey, HornKey};
    }

    bool operator==(const ShotClockSettings&) const = default;
};

/// The file the shot clock's buzzer plays: BuzzerFile, or "shotclock.wav" in the folder of the
/// executable when it is empty (which needs the application object to exist).
QString shotClockBuzzerPath(const ShotClockSettings& settings);

/// Why the settings cannot be used as they are (a period out of range, a short reset longer than the
/// full period, a key that is no character code, a flag that is not true or false); empty when they
/// can.
QString shotClockProblem(const ShotClockSettings& settings);

/// Reads the section from the per-user store. A section with any value that cannot be used gives the
/// defaults as a whole, and says so on standard error, once for each problem in a run. A missing
/// section or value gives the defaults quietly. Only reads.
ShotClockSettings LoadShotClockSettings(problems::ProblemReporter* problems = nullptr);

/// Writes the section, all of it, unless it equals the defaults and the store has no such section
/// yet: with the shot clock never touched, the settings file stays as it was.
void SaveShotClockSettings(const ShotClockSettings& settings);

/// The key bindings of the shot clock while it is on; none while it is off.
QList<qint16> shotClockKeysInUse(const ShotClockSettings& settings);

} // namespace settings
