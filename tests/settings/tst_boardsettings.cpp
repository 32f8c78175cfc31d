// The settings record and its persistence: defaults, names and text form of the stored values,
// and what becomes of values that the program cannot use.

#include "support/ScratchStore.h"

#include "platform/core/SettingsStore.h"
#include "settings/BoardSettings.h"

#include <QCoreApplication>
#include <QTest>

#include <functional>
#include <limits>

using platform::Decimal;
using settings::BoardSettingsRecord;

Q_DECLARE_METATYPE(settings::BoardSettingsRecord)

namespace settings {

// Lets QCOMPARE show both records when they differ.
char* toString(const BoardSettingsRecord& r) {
    const QString text = QStringLiteral("keys %1 %2 %3 %4 %5 %6 %7 %8 %9")
                             .arg(r.StartStopClockKey)
                             .arg(r.SetClockKey)
                             .arg(r.ResetClockKey)
                             .arg(r.PeriodKey)
                             .arg(r.HomeKey)
                             .arg(r.VisitorKey)
                             .arg(r.BuzzerKey)
                             .arg(r.BonusKey)
                             .arg(r.PossKey) +
                         QStringLiteral("; buzzer \"%1\"").arg(r.BuzzerFile) +
                         QStringLiteral("; colours %1 %2 %3 %4 %5 %6 %7 %8")
                             .arg(r.TimeColor)
                             .arg(r.LEDBack)
                             .arg(r.ScoreColor)
                             .arg(r.PeriodColor)
                             .arg(r.FormBack)
                             .arg(r.BorderColor)
                             .arg(r.HomeColor)
                             .arg(r.VisitorColor) +
                         QStringLiteral("; texts \"%1\" \"%2\" \"%3\" size %4")
                             .arg(r.TitleText, r.HomeText, r.VisitorText, r.TeamSize.toString());
    return qstrdup(text.toUtf8().constData());
}

} // namespace settings

namespace {

// The first-run settings written out value by value, independently of the code under test.
BoardSettingsRecord firstRunSettings() {
    BoardSettingsRecord r;
    r.StartStopClockKey = 's';
    r.SetClockKey = 't';
    r.ResetClockKey = 'r';
    r.PeriodKey = 112;
    r.HomeKey = 104;
    r.VisitorKey = 'v';
    r.BuzzerKey = 'b';
    r.BonusKey = 'u';
    r.PossKey = 'n';
    r.BuzzerFile = QCoreApplication::applicationDirPath() + QStringLiteral("/buzzer.wav");
    r.TimeColor = 255;
    r.LEDBack = 0;
    r.ScoreColor = 33023;
    r.PeriodColor = 49152;
    r.FormBack = 4210752;
    r.BorderColor = 16777215;
    r.HomeColor = 16777215;
    r.VisitorColor = 16777215;
    r.TitleText = QStringLiteral("Home");
    r.HomeText = QStringLiteral("Home");
    r.VisitorText = QStringLiteral("Visitor");
    r.TeamSize = 48;
    return r;
}

BoardSettingsRecord firstRunSettingsWith(const std::function<void(BoardSettingsRecord&)>& change) {
    BoardSettingsRecord r = firstRunSettings();
    change(r);
    return r;
}

// A record in which every value differs from its default and, within its kind, from every other
// value, so that a value stored or read under the wrong name shows up.
BoardSettingsRecord distinctSettings() {
    BoardSettingsRecord r;
    r.StartStopClockKey = 'S';
    r.SetClockKey = 'T';
    r.ResetClockKey = 'R';
    r.PeriodKey = 'P';
    r.HomeKey = 'H';
    r.VisitorKey = 'V';
    r.BuzzerKey = 'B';
    r.BonusKey = 'U';
    r.PossKey = 'N';
    r.BuzzerFile = QStringLiteral("/srv/sounds/horn.wav");
    r.TimeColor = 1;
    r.LEDBack = 2;
    r.ScoreColor = 3;
    r.PeriodColor = 4;
    r.FormBack = 5;
    r.BorderColor = 6;
    r.HomeColor = -2147483633; // a system colour
    r.VisitorColor = 65280;
    r.TitleText = QStringLiteral("Finals");
    r.HomeText = QStringLiteral("Tigers");
    r.VisitorText = QStringLiteral("Lions");
    r.TeamSize = 36;
    return r;
}

// Nonsense in every field, so that a load which leaves a field alone shows up.
BoardSettingsRecord scribbledSettings() {
    BoardSettingsRecord r;
    r.StartStopClockKey = r.SetClockKey = r.ResetClockKey = r.PeriodKey = r.HomeKey = r.VisitorKey =
        r.BuzzerKey = r.BonusKey = r.PossKey = -7;
    r.TimeColor = r.LEDBack = r.ScoreColor = r.PeriodColor = r.FormBack = r.BorderColor = r.HomeColor =
        r.VisitorColor = -7;
    r.BuzzerFile = r.TitleText = r.HomeText = r.VisitorText = QStringLiteral("scribble");
    r.TeamSize = -7;
    return r;
}

using Values = QMap<QString, QString>;

} // namespace

class TestBoardSettings : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void defaultsAreTheFirstRunSettings();
    void emptyStoreGivesEveryDefault();
    void everyValueIsWrittenAsPlainDecimalText();
    void savedValuesAreStoredUnderTheirNames();
    void savedSettingsAreLoadedBack();
    void storedValueIsUsed_data();
    void storedValueIsUsed();
    void teamSizeIsWrittenAsPlainDecimal_data();
    void teamSizeIsWrittenAsPlainDecimal();
    void teamSizeIsRoundedHalfToEven_data();
    void teamSizeIsRoundedHalfToEven();
    void unusableTeamSizeInRecordGivesDefaultPoints_data();
    void unusableTeamSizeInRecordGivesDefaultPoints();
    void unusableStoredValueGivesDefault_data();
    void unusableStoredValueGivesDefault();

private:
    ScratchStore store;
};

void TestBoardSettings::initTestCase() {
    ScratchStore::usePrivateFolder();
}

void TestBoardSettings::init() {
    store.clear();
    QVERIFY(!store.exists());
}

void TestBoardSettings::cleanupTestCase() {
    store.clear();
}

void TestBoardSettings::defaultsAreTheFirstRunSettings() {
    QCOMPARE(settings::defaultSettings(), firstRunSettings());
    QCOMPARE(settings::teamSizePoints(settings::defaultSettings()), qint16(48));
}

void TestBoardSettings::emptyStoreGivesEveryDefault() {
    BoardSettingsRecord record = scribbledSettings();

    settings::LoadSettings(record);

    QCOMPARE(record, firstRunSettings());
    QVERIFY2(!store.exists(), "loading must not create the store");
}

void TestBoardSettings::everyValueIsWrittenAsPlainDecimalText() {
    // Saving the defaults still writes every value: the store always holds the whole record.
    settings::SaveSettings(firstRunSettings());

    const Values expected{
        {"KeySettings/StartStopClockKey", "115"},
        {"KeySettings/SetClockKey", "116"},
        {"KeySettings/ResetClockKey", "114"},
        {"KeySettings/PeriodKey", "112"},
        {"KeySettings/HomeKey", "104"},
        {"KeySettings/VisitorKey", "118"},
        {"KeySettings/BuzzerKey", "98"},
        {"KeySettings/BonusKey", "117"},
        {"KeySettings/PossKey", "110"},
        {"KeySettings/BuzzerFile", QCoreApplication::applicationDirPath() + "/buzzer.wav"},
        {"ColorSettings/TimeColor", "255"},
        {"ColorSettings/LEDBack", "0"},
        {"ColorSettings/ScoreColor", "33023"},
        {"ColorSettings/PeriodColor", "49152"},
        {"ColorSettings/FormBack", "4210752"},
        {"ColorSettings/BorderColor", "16777215"},
        {"ColorSettings/HomeColor", "16777215"},
        {"ColorSettings/VisitorColor", "16777215"},
        {"TextSettings/TitleText", "Home"},
        {"TextSettings/HomeText", "Home"},
        {"TextSettings/VisitorText", "Visitor"},
        {"TextSettings/TeamSize", "48"},
    };
    QCOMPARE(store.valuesOnDisk(), expected);
}

void TestBoardSettings::savedValuesAreStoredUnderTheirNames() {
    settings::SaveSettings(distinctSettings());

    const Values expected{
        {"KeySettings/StartStopClockKey", "83"},
        {"KeySettings/SetClockKey", "84"},
        {"KeySettings/ResetClockKey", "82"},
        {"KeySettings/PeriodKey", "80"},
        {"KeySettings/HomeKey", "72"},
        {"KeySettings/VisitorKey", "86"},
        {"KeySettings/BuzzerKey", "66"},
        {"KeySettings/BonusKey", "85"},
        {"KeySettings/PossKey", "78"},
        {"KeySettings/BuzzerFile", "/srv/sounds/horn.wav"},
        {"ColorSettings/TimeColor", "1"},
        {"ColorSettings/LEDBack", "2"},
        {"ColorSettings/ScoreColor", "3"},
        {"ColorSettings/PeriodColor", "4"},
        {"ColorSettings/FormBack", "5"},
        {"ColorSettings/BorderColor", "6"},
        {"ColorSettings/HomeColor", "-2147483633"},
        {"ColorSettings/VisitorColor", "65280"},
        {"TextSettings/TitleText", "Finals"},
        {"TextSettings/HomeText", "Tigers"},
        {"TextSettings/VisitorText", "Lions"},
        {"TextSettings/TeamSize", "36"},
    };
    QCOMPARE(store.valuesOnDisk(), expected);
}

void TestBoardSettings::savedSettingsAreLoadedBack() {
    settings::SaveSettings(distinctSettings());
    const QByteArray saved = store.bytes();
    BoardSettingsRecord record = scribbledSettings();

    settings::LoadSettings(record);

    QCOMPARE(record, distinctSettings());
    QCOMPARE(store.bytes(), saved);
}

void TestBoardSettings::storedValueIsUsed_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<BoardSettingsRecord>("expected");

    using R = BoardSettingsRecord;
    QTest::newRow("key upper-case H stays H")
        << QByteArray("[KeySettings]\nHomeKey=72\n") << firstRunSettingsWith([](R& r) { r.HomeKey = 72; });
    QTest::newRow("key lower-case h stays h") << QByteArray("[KeySettings]\nVisitorKey=104\n")
                                              << firstRunSettingsWith([](R& r) { r.VisitorKey = 104; });
    QTest::newRow("key lowest code") << QByteArray("[KeySettings]\nPossKey=1\n")
                                     << firstRunSettingsWith([](R& r) { r.PossKey = 1; });
    QTest::newRow("key highest code") << QByteArray("[KeySettings]\nBonusKey=255\n")
                                      << firstRunSettingsWith([](R& r) { r.BonusKey = 255; });
    QTest::newRow("colour white") << QByteArray("[ColorSettings]\nLEDBack=16777215\n")
                                  << firstRunSettingsWith([](R& r) { r.LEDBack = 16777215; });
    QTest::newRow("colour black") << QByteArray("[ColorSettings]\nBorderColor=0\n")
                                  << firstRunSettingsWith([](R& r) { r.BorderColor = 0; });
    QTest::newRow("system colour") << QByteArray("[ColorSettings]\nTimeColor=-2147483633\n")
                                   << firstRunSettingsWith([](R& r) { r.TimeColor = -2147483633; });
    QTest::newRow("colour lowest 32-bit value")
        << QByteArray("[ColorSettings]\nScoreColor=-2147483648\n")
        << firstRunSettingsWith([](R& r) { r.ScoreColor = std::numeric_limits<qint32>::min(); });
    QTest::newRow("colour highest 32-bit value")
        << QByteArray("[ColorSettings]\nPeriodColor=2147483647\n")
        << firstRunSettingsWith([](R& r) { r.PeriodColor = std::numeric_limits<qint32>::max(); });
    QTest::newRow("empty buzzer file stays empty")
        << QByteArray("[KeySettings]\nBuzzerFile=\n")
        << firstRunSettingsWith([](R& r) { r.BuzzerFile.clear(); });
    QTest::newRow("buzzer file that does not exist is kept")
        << QByteArray("[KeySettings]\nBuzzerFile=/nowhere/horn.wav\n")
        << firstRunSettingsWith([](R& r) { r.BuzzerFile = QStringLiteral("/nowhere/horn.wav"); });
    QTest::newRow("empty title stays empty") << QByteArray("[TextSettings]\nTitleText=\n")
                                             << firstRunSettingsWith([](R& r) { r.TitleText.clear(); });
    QTest::newRow("blanks round a team name are kept")
        << QByteArray("[TextSettings]\nVisitorText=\"  Lions  \"\n")
        << firstRunSettingsWith([](R& r) { r.VisitorText = QStringLiteral("  Lions  "); });
    QTest::newRow("team name longer than the dialog allows")
        << QByteArray("[TextSettings]\nHomeText=The Longest Team Name Ever Typed\n")
        << firstRunSettingsWith(
               [](R& r) { r.HomeText = QStringLiteral("The Longest Team Name Ever Typed"); });
    QTest::newRow("team size keeps its fraction")
        << QByteArray("[TextSettings]\nTeamSize=12.5\n")
        << firstRunSettingsWith([](R& r) { r.TeamSize = Decimal::fromUnits(125000); });
}

void TestBoardSettings::storedValueIsUsed() {
    QFETCH(QByteArray, file);
    QFETCH(BoardSettingsRecord, expected);
    store.writeBytes(file);
    BoardSettingsRecord record = scribbledSettings();

    settings::LoadSettings(record);

    QCOMPARE(record, expected);
    QCOMPARE(store.bytes(), file);
}

void TestBoardSettings::teamSizeIsWrittenAsPlainDecimal_data() {
    QTest::addColumn<qint64>("units");
    QTest::addColumn<QString>("text");

    QTest::newRow("whole number has no fraction digits") << qint64(480000) << QStringLiteral("48");
    QTest::newRow("trailing zeros of a whole number stay") << qint64(1000000) << QStringLiteral("100");
    QTest::newRow("half") << qint64(125000) << QStringLiteral("12.5");
    QTest::newRow("quarter") << qint64(72500) << QStringLiteral("7.25");
    QTest::newRow("smallest step") << qint64(10001) << QStringLiteral("1.0001");
}

void TestBoardSettings::teamSizeIsWrittenAsPlainDecimal() {
    QFETCH(qint64, units);
    QFETCH(QString, text);
    BoardSettingsRecord saved = firstRunSettings();
    saved.TeamSize = Decimal::fromUnits(units);

    settings::SaveSettings(saved);

    QCOMPARE(store.valuesOnDisk().value(QStringLiteral("TextSettings/TeamSize")), text);
    BoardSettingsRecord loaded;
    settings::LoadSettings(loaded);
    QCOMPARE(loaded.TeamSize.units(), units);
}

void TestBoardSettings::teamSizeIsRoundedHalfToEven_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<qint16>("points");

    QTest::newRow("12.5 down to even 12") << QStringLiteral("12.5") << qint16(12);
    QTest::newRow("13.5 up to even 14") << QStringLiteral("13.5") << qint16(14);
    QTest::newRow("just below a half") << QStringLiteral("12.4999") << qint16(12);
    QTest::newRow("just above a half") << QStringLiteral("12.5001") << qint16(13);
    QTest::newRow("whole number") << QStringLiteral("48") << qint16(48);
    QTest::newRow("1.5 up to even 2") << QStringLiteral("1.5") << qint16(2);
    QTest::newRow("smallest that rounds to 1") << QStringLiteral("0.5001") << qint16(1);
    QTest::newRow("largest 16-bit size") << QStringLiteral("32767.4999") << qint16(32767);
    // The decimal type keeps four places: 12.50001 is held as 12.5, which then goes to the even 12.
    QTest::newRow("fifth place dropped before rounding") << QStringLiteral("12.50001") << qint16(12);
}

void TestBoardSettings::teamSizeIsRoundedHalfToEven() {
    QFETCH(QString, stored);
    QFETCH(qint16, points);
    platform::SaveSetting(QStringLiteral("Tallyrun"), QStringLiteral("TextSettings"),
                          QStringLiteral("TeamSize"), stored);
    BoardSettingsRecord record;

    settings::LoadSettings(record);

    QCOMPARE(settings::teamSizePoints(record), points);
}

void TestBoardSettings::unusableTeamSizeInRecordGivesDefaultPoints_data() {
    QTest::addColumn<qint64>("units");

    QTest::newRow("zero") << qint64(0);
    QTest::newRow("negative") << qint64(-120000);
    QTest::newRow("rounds to zero") << qint64(5000);
    QTest::newRow("rounds beyond 16 bits") << qint64(327675000);
    QTest::newRow("far beyond 16 bits") << std::numeric_limits<qint64>::max();
    QTest::newRow("most negative") << std::numeric_limits<qint64>::min();
}

void TestBoardSettings::unusableTeamSizeInRecordGivesDefaultPoints() {
    QFETCH(qint64, units);
    BoardSettingsRecord record = firstRunSettings();
    record.TeamSize = Decimal::fromUnits(units);

    QCOMPARE(settings::teamSizePoints(record), qint16(48));
}

void TestBoardSettings::unusableStoredValueGivesDefault_data() {
    QTest::addColumn<QByteArray>("file");

    QTest::newRow("key not a number") << QByteArray("[KeySettings]\nHomeKey=banana\n");
    QTest::newRow("key as character") << QByteArray("[KeySettings]\nHomeKey=h\n");
    QTest::newRow("key zero") << QByteArray("[KeySettings]\nHomeKey=0\n");
    QTest::newRow("key negative") << QByteArray("[KeySettings]\nHomeKey=-104\n");
    QTest::newRow("key just above 255") << QByteArray("[KeySettings]\nHomeKey=256\n");
    QTest::newRow("key above 255") << QByteArray("[KeySettings]\nHomeKey=300\n");
    QTest::newRow("key beyond 16 bits") << QByteArray("[KeySettings]\nHomeKey=65640\n");
    QTest::newRow("key with fraction") << QByteArray("[KeySettings]\nHomeKey=104.0\n");
    QTest::newRow("key empty") << QByteArray("[KeySettings]\nHomeKey=\n");
    QTest::newRow("key blanks only") << QByteArray("[KeySettings]\nHomeKey=\"   \"\n");
    QTest::newRow("key list") << QByteArray("[KeySettings]\nHomeKey=104, 72\n");
    QTest::newRow("colour not a number") << QByteArray("[ColorSettings]\nScoreColor=zz\n");
    QTest::newRow("colour with exponent") << QByteArray("[ColorSettings]\nScoreColor=1e400\n");
    QTest::newRow("colour in hex") << QByteArray("[ColorSettings]\nScoreColor=0xFF\n");
    QTest::newRow("colour with fraction") << QByteArray("[ColorSettings]\nScoreColor=255.5\n");
    QTest::newRow("colour just above 32 bits") << QByteArray("[ColorSettings]\nScoreColor=2147483648\n");
    QTest::newRow("colour just below 32 bits") << QByteArray("[ColorSettings]\nScoreColor=-2147483649\n");
    QTest::newRow("colour as unsigned 32 bits") << QByteArray("[ColorSettings]\nScoreColor=4294967295\n");
    QTest::newRow("colour beyond 64 bits")
        << QByteArray("[ColorSettings]\nScoreColor=99999999999999999999999\n");
    QTest::newRow("colour with group separators") << QByteArray("[ColorSettings]\nScoreColor=\"33,023\"\n");
    QTest::newRow("colour not text") << QByteArray("[ColorSettings]\nScoreColor=@Invalid()\n");
    QTest::newRow("team size not a number") << QByteArray("[TextSettings]\nTeamSize=oops\n");
    QTest::newRow("team size zero") << QByteArray("[TextSettings]\nTeamSize=0\n");
    QTest::newRow("team size negative") << QByteArray("[TextSettings]\nTeamSize=-12\n");
    QTest::newRow("team size rounds to zero") << QByteArray("[TextSettings]\nTeamSize=0.5\n");
    QTest::newRow("team size rounds beyond 16 bits") << QByteArray("[TextSettings]\nTeamSize=32767.5\n");
    QTest::newRow("team size beyond the decimal type")
        << QByteArray("[TextSettings]\nTeamSize=99999999999999999999\n");
    QTest::newRow("team size with exponent") << QByteArray("[TextSettings]\nTeamSize=4.8e1\n");
    QTest::newRow("team size with decimal comma") << QByteArray("[TextSettings]\nTeamSize=\"12,5\"\n");
    QTest::newRow("team size empty") << QByteArray("[TextSettings]\nTeamSize=\n");
}

void TestBoardSettings::unusableStoredValueGivesDefault() {
    QFETCH(QByteArray, file);
    store.writeBytes(file);
    BoardSettingsRecord record = scribbledSettings();

    settings::LoadSettings(record);

    QCOMPARE(record, firstRunSettings());
    QCOMPARE(settings::teamSizePoints(record), qint16(48));
    QCOMPARE(store.bytes(), file);
}

QTEST_GUILESS_MAIN(TestBoardSettings)
#include "tst_boardsettings.moc"
