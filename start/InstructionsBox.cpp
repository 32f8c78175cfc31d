#include "InstructionsBox.h"

#include "settings/BoardSettings.h"

namespace start {

QString keyCharacter(qint16 binding) {
    if (binding < 1 || binding > 255) return QStringLiteral("?");
    return QString(QChar(char16_t(binding)));
}

namespace {

// The lines of team fouls and timeouts, each while its feature is on; nothing while both are off.
QString foulInstructions(const settings::FoulSettingsRecord& f, const QString& crlf) {
    const auto count = [&](qint16 binding, const QString& what, const QString& corrected) {
        const QString key = keyCharacter(binding);
        return QStringLiteral("  - To ") + what + QStringLiteral(", press ' ") + key +
               QStringLiteral(" ' and then left arrow for home or right arrow for visitor. To correct ") +
               corrected + QStringLiteral(", press ' ") + key +
               QStringLiteral(" ', ' + ', ' - ' or ' = ', a number, and then the arrow.");
    };
    QString text;
    // A rule set's limits are its own; the line of the simple limit is for a board without one.
    const board::RuleSetRow* rules = board::RuleSetRowOf(f.RuleSet);
    if (rules)
        text += QStringLiteral("  - Rules: ") + QString::fromUtf8(rules->title) +
                QStringLiteral(". To go on to the next period with the clock set to its length, press ' ") +
                keyCharacter(f.NextPeriodKey) + QStringLiteral(" '.") + crlf;
    if (f.FoulsOn && rules)
        text += count(f.FoulKey, QStringLiteral("add a team foul"), QStringLiteral("the fouls")) + crlf;
    else if (f.FoulsOn)
        text += count(f.FoulKey, QStringLiteral("add a team foul"), QStringLiteral("the fouls")) +
                QStringLiteral(" At %1 fouls in a %2 the other team is in the bonus.")
                    .arg(f.FoulLimit)
                    .arg(f.FoulReset == settings::FoulReset::EveryHalf ? QStringLiteral("half")
                                                                       : QStringLiteral("period")) +
                crlf;
    if (f.TimeoutsOn)
        text +=
            count(f.TimeoutKey, QStringLiteral("take a timeout"), QStringLiteral("the timeouts left")) + crlf;
    return text;
}

} // namespace

QString InstructionsBox(const settings::BoardSettingsRecord& s) {
    const QString crlf = QStringLiteral("\r\n");
    // Each step replaces the text or adds to its end, so the text never grows on a second call.
    QString text = QStringLiteral(" - To set the clock, press ' ") + keyCharacter(s.SetClockKey) +
                   QStringLiteral(" ' then enter the time on the keypad and press ' enter '.") + crlf;
    text += QStringLiteral("     Examples: ' 12 ', ' 20.30 ', ' .05 ', ' 12.5 ', ' .35 '") + crlf;
    text += QStringLiteral("  - To start and stop the clock press ' ") + keyCharacter(s.StartStopClockKey) +
            QStringLiteral(" '.") + crlf;
    text +=
        QStringLiteral("  - To change the period, home score, or visitor score press the corresponding key ");
    text += QStringLiteral("(period = ' ") + keyCharacter(s.PeriodKey) + QStringLiteral(" ', visitor = ' ") +
            keyCharacter(s.VisitorKey) + QStringLiteral(" ', home = ' ") + keyCharacter(s.HomeKey) +
            QStringLiteral(" ') then press ");
    text += QStringLiteral("' + ', ' - ', or ' = ' to add, subtract, or set it to a number.  Enter a number "
                           "and press ' enter '.") +
            crlf;
    text += QStringLiteral("  - To change the Bonus side, press ' ") + keyCharacter(s.BonusKey) +
            QStringLiteral(" ' and then left or right arrow to set it to a side, up to turn both on, or down "
                           "to turn it off.") +
            crlf;
    text += QStringLiteral("  - To change the Possession side, press ' ") + keyCharacter(s.PossKey) +
            QStringLiteral(" ' and then left or right arrow to set it to a side, or down to turn it off.") +
            crlf;
    text += foulInstructions(s.Fouls, crlf);
    text += QStringLiteral("  - To sound the buzzer press ' ") + keyCharacter(s.BuzzerKey) +
            QStringLiteral(" ' .") + crlf;
    // The shot clock's keys, only while it is on.
    if (s.ShotClock.Enabled) {
        const auto& shot = s.ShotClock;
        text += QStringLiteral("  - To reset the shot clock press ' ") + keyCharacter(shot.ResetFullKey) +
                QStringLiteral(" ' (full period) or ' ") + keyCharacter(shot.ResetShortKey) +
                QStringLiteral(" ' (short); ' ") + keyCharacter(shot.DarkKey) +
                QStringLiteral(" ' sets it dark or lit.") + crlf;
        text += QStringLiteral("  - ' ") + keyCharacter(shot.StartStopKey) +
                QStringLiteral(" ' stops or starts the shot clock on its own; ' ") +
                keyCharacter(shot.SetKey) + QStringLiteral(" ', a time, Enter sets it; ' ") +
                keyCharacter(shot.AddSecondKey) + QStringLiteral(" ' / ' ") +
                keyCharacter(shot.TakeSecondKey) + QStringLiteral(" ' add / take a second; ' ") +
                keyCharacter(shot.HornKey) + QStringLiteral(" ' sounds its horn.") + crlf;
    }
    text += QStringLiteral("  - If you have mistyped a number and need to start over press ") + crlf;
    text += QStringLiteral("' space ' .") + crlf;
    text += QStringLiteral("  - To return to this screen from the program press ' Esc '.") + crlf;
    text += QStringLiteral("  - To go to the options from the program press ' o '.");
    return text;
}

} // namespace start
