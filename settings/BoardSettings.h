#pragma once

#include "FoulSettings.h"
#include "platform/core/Decimal.h"
#include "platform/core/OleColor.h"
#include "settings/ReportSettings.h"
#include "settings/ShotClockSettings.h"

#include <QString>
#include <QtGlobal>

namespace settings {

/// The application name under which the board's settings are kept in the per-user store.
inline constexpr char SettingsApplication[] = "Tallyrun";

/// The operator's choices that persist from one run to the next: the key bindings of the board's
/// commands, the board's colours, the buzzer sound file, the title, the team names and their font size.
///
/// Each field bears the name of the value under which it is stored. The program holds one such
/// record for the whole run; LoadSettings fills it at start-up and SaveSettings writes it back when
/// the operator confirms the options dialog.
struct BoardSettingsRecord {
    /// Key bindings: the character code (1 to 255) that a key press delivers. Case matters: 104 is
    /// "h", 72 is "H". Stored in the section "KeySettings".
    qint16 StartStopClockKey = 0;
    qint16 SetClockKey = 0;
    qint16 ResetClockKey = 0;
    qint16 PeriodKey = 0;
    qint16 HomeKey = 0;
    qint16 VisitorKey = 0;
    qint16 BuzzerKey = 0;
    qint16 BonusKey = 0;
    qint16 PossKey = 0;

    /// The WAV file the board plays as its buzzer, a full path; empty when there is no buzzer file.
    /// Stored in "KeySettings" beside the key bindings.
    QString BuzzerFile;

    /// Colours: red + 256 x green + 65536 x blue; a negative value names a system colour. Stored in
    /// the section "ColorSettings".
    platform::OleColor TimeColor = 0;
    platform::OleColor LEDBack = 0;
    platform::OleColor ScoreColor = 0;
    platform::OleColor PeriodColor = 0;
    platform::OleColor FormBack = 0;
    platform::OleColor BorderColor = 0;
    platform::OleColor HomeColor = 0;
    platform::OleColor VisitorColor = 0;

    /// The title line and the team names, shown as they are. Stored in the section "TextSettings",
    /// together with TeamSize.
    QString TitleText;
    QString HomeText;
    QString VisitorText;
    /// The font size, in points at the board's design size, of both team names. It may hold a
    /// fraction; every reader uses it through teamSizePoints().
    platform::Decimal TeamSize;

    /// Team fouls, the automatic bonus and timeouts: off unless switched on. Stored in a section of
    /// their own (see FoulSettingsRecord).
    FoulSettingsRecord Fouls;
    /// The shot clock, in a section of its own.
    ShotClockSettings ShotClock;
    /// The game's report, in a section of its own.
    ReportSettings Report;

    bool operator==(const BoardSettingsRecord&) const = default;
};

/// The settings of a first run: keys s t r p h v b u n, the board's standard colours, the titles
/// "Home", "Home" and "Visitor", team names at 48 points, and "buzzer.wav" in the folder of the
/// executable as the buzzer file (which needs the application object to exist).
BoardSettingsRecord defaultSettings();

/// Fills the record from the per-user store. A value that is missing, or whose text cannot be used
/// for its field, gives that field's default; an unusable value of the fouls section is also named
/// once on stderr, and the shot clock's and the report's sections are read as LoadShotClockSettings
/// and LoadReportSettings do. Only reads:
/// the store is left exactly as it was. Each problem is also told through `problems` when given.
void LoadSettings(BoardSettingsRecord& record, problems::ProblemReporter* problems = nullptr);
/// The shot clock's full and short periods as the chosen rule set has them; nothing without one.
void ApplyRuleSet(BoardSettingsRecord& record);

/// Writes all 22 values of the record to the per-user store, changed or not; the fouls section as
/// well once it is in use (when the store holds it already or the record's differs from its
/// defaults), and the shot clock's and the report's sections as SaveShotClockSettings and
/// SaveReportSettings do.
void SaveSettings(const BoardSettingsRecord& record);

/// TeamSize as the board uses it: whole points, an exact half rounded to the even neighbour (12.5
/// gives 12, 13.5 gives 14). A size that rounds outside 1 to 32767 gives the default 48.
qint16 teamSizePoints(const BoardSettingsRecord& record);

} // namespace settings
