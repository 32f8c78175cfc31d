// The instructions text, exactly, for the standard keys and for bindings a hand-edited store or the
// options dialog can produce.

#include "settings/BoardSettings.h"
#include "start/InstructionsBox.h"

#include <QTest>

#include <functional>

using settings::BoardSettingsRecord;

namespace {

// The text for the standard keys, line by line as the operator reads it.
const QString StandardText = QStringLiteral(
    " - To set the clock, press ' t ' then enter the time on the keypad and press ' enter '.\r\n"
    "     Examples: ' 12 ', ' 20.30 ', ' .05 ', ' 12.5 ', ' .35 '\r\n"
    "  - To start and stop the clock press ' s '.\r\n"
    "  - To change the period, home score, or visitor score press the corresponding key (period = ' p ', "
    "visitor = ' v ', home = ' h ') then press ' + ', ' - ', or ' = ' to add, subtract, or set it to a "
    "number.  Enter a number and press ' enter '.\r\n"
    "  - To change the Bonus side, press ' u ' and then left or right arrow to set it to a side, up to turn "
    "both on, or down to turn it off.\r\n"
    "  - To change the Possession side, press ' n ' and then left or right arrow to set it to a side, or "
    "down to turn it off.\r\n"
    "  - To sound the buzzer press ' b ' .\r\n"
    "  - If you have mistyped a number and need to start over press \r\n"
    "' space ' .\r\n"
    "  - To return to this screen from the program press ' Esc '.\r\n"
    "  - To go to the options from the program press ' o '.");

using Change = std::function<void(BoardSettingsRecord&)>;

} // namespace

class tst_InstructionsBox : public QObject {
    Q_OBJECT

private slots:
    void standardKeys();
    void changedBinding_data();
    void changedBinding();
};

void tst_InstructionsBox::standardKeys() {
    const QString text = start::InstructionsBox(settings::defaultSettings());
    QCOMPARE(text, StandardText);
    QCOMPARE(text.count(QStringLiteral("\r\n")), 10);
    QCOMPARE(text.count(u'\r'), 10);
    QCOMPARE(text.count(u'\n'), 10);
}

// Each row changes one binding; the text must differ from the standard text only where that key shows.
void tst_InstructionsBox::changedBinding_data() {
    QTest::addColumn<Change>("change");
    QTest::addColumn<QString>("standardPart");
    QTest::addColumn<QString>("expectedPart");

    QTest::newRow("upper-case home key") << Change([](auto& s) { s.HomeKey = 'H'; })
                                         << QStringLiteral("home = ' h '") << QStringLiteral("home = ' H '");
    QTest::newRow("upper-case set-clock key")
        << Change([](auto& s) { s.SetClockKey = 'T'; }) << QStringLiteral("press ' t '")
        << QStringLiteral("press ' T '");
    QTest::newRow("digit as buzzer key")
        << Change([](auto& s) { s.BuzzerKey = '7'; }) << QStringLiteral("buzzer press ' b ' .")
        << QStringLiteral("buzzer press ' 7 ' .");
    QTest::newRow("Latin-1 letter as possession key")
        << Change([](auto& s) { s.PossKey = 0xE9; }) << QStringLiteral("press ' n '")
        << QStringLiteral("press ' \u00e9 '");
    QTest::newRow("code 255 as bonus key")
        << Change([](auto& s) { s.BonusKey = 255; }) << QStringLiteral("press ' u '")
        << QStringLiteral("press ' \u00ff '");
    QTest::newRow("code 1 as period key")
        << Change([](auto& s) { s.PeriodKey = 1; }) << QStringLiteral("period = ' p '")
        << QStringLiteral("period = ' \x01 '");
    // The shot clock's keys, on a line of their own while it is on; none while it is off.
    const QString buzzerLine = QStringLiteral("  - To sound the buzzer press ' b ' .\r\n");
    QTest::newRow("shot clock on")
        << Change([](auto& s) { s.ShotClock.Enabled = true; }) << buzzerLine
        << buzzerLine + QStringLiteral(
                            "  - To reset the shot clock press ' c ' (full period) or ' x ' (short); "
                            "' l ' sets it dark or lit.\r\n"
                            "  - ' k ' stops or starts the shot clock on its own; ' j ', a time, Enter sets "
                            "it; ' e ' / ' d ' add / take a second; ' g ' sounds its horn.\r\n");
    QTest::newRow("shot clock on, its keys changed")
        << Change([](auto& s) {
               s.ShotClock.Enabled = true;
               s.ShotClock.ResetFullKey = 'F';
               s.ShotClock.DarkKey = 0;
               s.ShotClock.HornKey = 'H';
           })
        << buzzerLine
        << buzzerLine + QStringLiteral(
                            "  - To reset the shot clock press ' F ' (full period) or ' x ' (short); "
                            "' ? ' sets it dark or lit.\r\n"
                            "  - ' k ' stops or starts the shot clock on its own; ' j ', a time, Enter sets "
                            "it; ' e ' / ' d ' add / take a second; ' H ' sounds its horn.\r\n");
    QTest::newRow("shot clock off, its keys changed")
        << Change([](auto& s) { s.ShotClock.ResetFullKey = 'F'; }) << QString() << QString();
    // The reset key is not part of the text.
    QTest::newRow("reset key changes nothing")
        << Change([](auto& s) { s.ResetClockKey = 'X'; }) << QString() << QString();
    // Codes without a character, which only a hand-edited store can hold, show as "?".
    QTest::newRow("code 0") << Change([](auto& s) { s.StartStopClockKey = 0; })
                            << QStringLiteral("clock press ' s '") << QStringLiteral("clock press ' ? '");
    QTest::newRow("code 256") << Change([](auto& s) { s.VisitorKey = 256; })
                              << QStringLiteral("visitor = ' v '") << QStringLiteral("visitor = ' ? '");
    QTest::newRow("code -1") << Change([](auto& s) { s.HomeKey = -1; }) << QStringLiteral("home = ' h '")
                             << QStringLiteral("home = ' ? '");
    QTest::newRow("code 32767") << Change([](auto& s) { s.BuzzerKey = 32767; })
                                << QStringLiteral("buzzer press ' b '")
                                << QStringLiteral("buzzer press ' ? '");
    QTest::newRow("code -32768") << Change([](auto& s) { s.SetClockKey = -32768; })
                                 << QStringLiteral("press ' t '") << QStringLiteral("press ' ? '");
}

void tst_InstructionsBox::changedBinding() {
    QFETCH(Change, change);
    QFETCH(QString, standardPart);
    QFETCH(QString, expectedPart);
    BoardSettingsRecord s = settings::defaultSettings();
    change(s);
    QString expected = StandardText;
    if (!standardPart.isEmpty()) {
        QCOMPARE(expected.count(standardPart), 1);
        expected.replace(standardPart, expectedPart);
    }
    QCOMPARE(start::InstructionsBox(s), expected);
}

QTEST_GUILESS_MAIN(tst_InstructionsBox)
#include "tst_InstructionsBox.moc"
