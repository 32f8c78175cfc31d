#pragma once

#include "game/RuleSet.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace platform {
struct SettingValue;
}

namespace problems {
class ProblemReporter;
}

namespace settings {

/// When the team fouls start again at 0: at every change of the period, or only when the period
/// enters another half (periods 1 and 2 are the first half, 3 and 4 the second, 5 and 6 the third).
enum class FoulReset { EveryPeriod, EveryHalf };

/// What the timeouts a team has are counted for: the whole game, or each half (they are given
/// again when the period enters another half).
enum class TimeoutScope { PerGame, PerHalf };

/// The settings of team fouls, the automatic bonus and timeouts. Both features are off in a first
/// run; switched off, the board, its keys, the options dialog and the instructions are exactly
/// those of a board without them.
///
/// Each field bears the name of the value under which it is stored, in the section
/// "FoulSettings" of the same store as the board's other settings.
struct FoulSettingsRecord {
    /// Whether team fouls (and with them the automatic bonus) are counted and shown.
    bool FoulsOn = false;
    /// Whether timeouts are counted and shown.
    bool TimeoutsOn = false;
    /// The key that adds a foul, then the left or right arrow for the side: a character code 1 to
    /// 255, as the other bindings.
    qint16 FoulKey = 'f';
    /// The key that takes a timeout, then the arrow for the side.
    qint16 TimeoutKey = 'i';
    /// The key that moves the game on to the next period and sets the clock to its length; only
    /// while a rule set is chosen.
    qint16 NextPeriodKey = 'a';
    /// The fouls of one team in one period (or half) that put the other team in the bonus: 1 to 99.
    qint16 FoulLimit = 5;
    settings::FoulReset FoulReset = FoulReset::EveryPeriod;
    /// The timeouts each team has for the game or for each half: 1 to 9.
    qint16 Timeouts = 5;
    settings::TimeoutScope TimeoutScope = TimeoutScope::PerGame;
    /// The rules the game is played under; None (stored as nothing) keeps the simple values above.
    board::RuleSetId RuleSet = board::RuleSetId::None;
    /// Custom's values, kept (and stored) whichever rule set is chosen, so that a return to Custom
    /// finds them again.
    board::RuleValues Custom = board::RuleSetRowOf(board::RuleSetId::Custom)->values;

    /// The values of the chosen rule set: the table's, or Custom's; none without a rule set.
    const board::RuleValues* rules() const {
        if (RuleSet == board::RuleSetId::Custom) return &Custom;
        const board::RuleSetRow* row = board::RuleSetRowOf(RuleSet);
        return row ? &row->values : nullptr;
    }

    /// The unusable values this record has named already. Not a setting: equal in every record.
    struct Named {
        QStringList values;
        bool operator==(const Named&) const { return true; }
    };
    Named Unusable;

    /// Whether the board shows its extended part: team fouls, timeouts or both are counted.
    bool extended() const { return FoulsOn || TimeoutsOn; }
    bool operator==(const FoulSettingsRecord&) const = default;
};

/// The section the record is stored in.
inline constexpr char FoulSettingsSection[] = "FoulSettings";

/// The largest number of fouls a team can have in the count, and of timeouts left.
inline constexpr qint16 MostFouls = 99;
inline constexpr qint16 MostTimeouts = 9;

/// Fills the record from the store. A missing value gives its field's default, and so does one that
/// cannot be used (no number, out of its range, an unknown word): that one is named in the list
/// returned, one line each. Only reads.
QStringList LoadFoulSettings(FoulSettingsRecord& record);

/// Says on stderr that the values named were unusable and their defaults are used, and through
/// `problems` when given: each value once for `record`, which remembers what it has named (the
/// settings are loaded again whenever the start screen shows). Nothing when nothing is new.
void ReportUnusableFoulSettings(const QStringList& unusable, FoulSettingsRecord& record,
                                problems::ProblemReporter* problems = nullptr);

/// The record's values as the store keeps them, in the order they are written.
QList<platform::SettingValue> FoulSettingValues(const FoulSettingsRecord& record);

/// Whether the store holds any value of the section.
bool FoulSettingsStored();

} // namespace settings
