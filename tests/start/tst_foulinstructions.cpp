// The instructions text with team fouls and timeouts: a line naming each key while its feature is
// on, after the possession line; switched off, the text is the one without them, whatever else
// the section holds.

#include "settings/BoardSettings.h"
#include "start/InstructionsBox.h"

#include <QTest>

namespace {

const QString FoulLine = QStringLiteral("  - To add a team foul, press ' %1 ' and then left arrow for home "
                                        "or right arrow for visitor. To correct the "
                                        "fouls, press ' %1 ', ' + ', ' - ' or ' = ', a number, and then the "
                                        "arrow. At %2 fouls in a %3 the other team "
                                        "is in the bonus.\r\n");
const QString TimeoutLine =
    QStringLiteral("  - To take a timeout, press ' %1 ' and then left arrow for home or right arrow for "
                   "visitor. To correct the "
                   "timeouts left, press ' %1 ', ' + ', ' - ' or ' = ', a number, and then the arrow.\r\n");

// The text's lines as they are without the features, with `lines` after the possession line.
QString withLines(const QString& lines) {
    QString text = start::InstructionsBox(settings::defaultSettings());
    const QString buzzer = QStringLiteral("  - To sound the buzzer");
    return text.insert(text.indexOf(buzzer), lines);
}

} // namespace

class TestFoulInstructions : public QObject {
    Q_OBJECT

private slots:
    void linesPerFeature_data();
    void linesPerFeature();
    void ruleSetNamesItselfAndTheNextPeriodKey();
};

void TestFoulInstructions::linesPerFeature_data() {
    QTest::addColumn<bool>("fouls");
    QTest::addColumn<bool>("timeouts");
    QTest::addColumn<QString>("lines");
    QTest::newRow("both off, other values changed") << false << false << QString();
    QTest::newRow("fouls") << true << false
                           << FoulLine.arg(QStringLiteral("F")).arg(4).arg(QStringLiteral("half"));
    QTest::newRow("timeouts") << false << true << TimeoutLine.arg(QStringLiteral("I"));
    QTest::newRow("both") << true << true
                          << FoulLine.arg(QStringLiteral("F")).arg(4).arg(QStringLiteral("half")) +
                                 TimeoutLine.arg(QStringLiteral("I"));
}

void TestFoulInstructions::linesPerFeature() {
    QFETCH(bool, fouls);
    QFETCH(bool, timeouts);
    QFETCH(QString, lines);
    settings::BoardSettingsRecord s = settings::defaultSettings();
    s.Fouls.FoulsOn = fouls;
    s.Fouls.TimeoutsOn = timeouts;
    s.Fouls.FoulKey = 'F';
    s.Fouls.TimeoutKey = 'I';
    s.Fouls.FoulLimit = 4;
    s.Fouls.FoulReset = settings::FoulReset::EveryHalf;

    const QString text = start::InstructionsBox(s);

    QCOMPARE(text, withLines(lines));
    QVERIFY(!text.endsWith(u'\n'));
}

// Under a rule set its name and the next period's key come first; the fouls' line leaves the limit
// to the rules.
void TestFoulInstructions::ruleSetNamesItselfAndTheNextPeriodKey() {
    settings::BoardSettingsRecord s = settings::defaultSettings();
    s.Fouls.FoulsOn = true;
    s.Fouls.FoulKey = 'F';
    s.Fouls.RuleSet = board::RuleSetId::NcaaWomen;
    s.Fouls.NextPeriodKey = 'N';
    const QString foulLine = FoulLine.arg(QStringLiteral("F")).arg(5).arg(QStringLiteral("period"));
    const QString lines =
        QStringLiteral("  - Rules: NCAA women. To go on to the next period with the clock set to its length, "
                       "press ' N '.\r\n") +
        foulLine.left(foulLine.indexOf(QStringLiteral(" At "))) + QStringLiteral("\r\n");

    QCOMPARE(start::InstructionsBox(s), withLines(lines));
}

QTEST_GUILESS_MAIN(TestFoulInstructions)
#include "tst_foulinstructions.moc"
