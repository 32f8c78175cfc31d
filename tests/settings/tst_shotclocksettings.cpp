// The shot clock's section of the settings file: read back as written, hand-edited nonsense gives
// the defaults and says so once, and a shot clock never touched leaves the file as it was.

#include "support/ScratchStore.h"

#include "settings/BoardSettings.h"
#include "settings/ShotClockSettings.h"

#include <QTest>

using settings::ShotClockSettings;

namespace {

QStringList g_warnings;

void collect(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtWarningMsg) g_warnings << message;
}

} // namespace

Q_DECLARE_METATYPE(ShotClockSettings)

class TestShotClockSettings : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void handEditedSection_data();
    void handEditedSection();
    void nonsenseIsToldOnce();
    void savedAndReadBack();
    void untouchedLeavesTheFileAlone();
    void offKeepsItsKeysOutOfUse();

private:
    ScratchStore store;
    QtMessageHandler m_previous = nullptr;
};

void TestShotClockSettings::initTestCase() {
    ScratchStore::usePrivateFolder();
}

void TestShotClockSettings::init() {
    store.clear();
    g_warnings.clear();
    m_previous = qInstallMessageHandler(collect);
}

void TestShotClockSettings::cleanup() {
    qInstallMessageHandler(m_previous);
}

void TestShotClockSettings::cleanupTestCase() {
    store.clear();
}

void TestShotClockSettings::handEditedSection_data() {
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<ShotClockSettings>("expected");
    QTest::addColumn<bool>("told");

    const ShotClockSettings defaults;
    ShotClockSettings thirty = defaults;
    thirty.Enabled = true;
    thirty.FullPeriod = 30;
    thirty.ShortPeriod = 20;
    thirty.TenthsBelowFive = false;
    thirty.ResetFullKey = 'C';
    thirty.BuzzerFile = QStringLiteral("/sounds/shot.wav");

    QTest::newRow("no section") << QByteArray() << defaults << false;
    QTest::newRow("a league of 30 and 20")
        << QByteArray("Enabled=true\nFullPeriod=30\nShortPeriod=20\nTenthsBelowFive=false\nResetFullKey=67\n"
                      "BuzzerFile=/sounds/shot.wav\n")
        << thirty << false;
    QTest::newRow("its own start and horn on other keys") << QByteArray("StartStopKey=32\nHornKey=72\n") <<
        [&] {
            ShotClockSettings keys = defaults;
            keys.StartStopKey = ' ';
            keys.HornKey = 'H';
            return keys;
        }() << false;
    QTest::newRow("some values missing") << QByteArray("Enabled=1\n") << [&] {
        ShotClockSettings on = defaults;
        on.Enabled = true;
        return on;
    }() << false;
    const auto nonsense = [&](const char* name, const char* text) {
        QTest::newRow(name) << QByteArray("Enabled=true\n") + text + '\n' << defaults << true;
    };
    nonsense("a flag that is no flag", "TenthsBelowFive=maybe");
    nonsense("a period that is no number", "ShortPeriod=fourteen");
    nonsense("a period of 0", "ShortPeriod=0");
    nonsense("a negative period", "ShortPeriod=-14");
    nonsense("a short reset longer than the full", "FullPeriod=30\nShortPeriod=31");
    nonsense("a full period too long for two cells", "FullPeriod=100");
    nonsense("a fraction", "ShortPeriod=14.5");
    nonsense("a key out of range", "DarkKey=300");
    nonsense("a key of 0", "DarkKey=0");
    nonsense("a set key out of range", "SetKey=256");
    nonsense("a number too large for anything", "ResetShortKey=99999999999999999999");
}

void TestShotClockSettings::handEditedSection() {
    QFETCH(QByteArray, section);
    QFETCH(ShotClockSettings, expected);
    QFETCH(bool, told);
    store.writeBytes("[ShotClockSettings]\n" + section);
    settings::BoardSettingsRecord record;
    settings::LoadSettings(record);
    QVERIFY(record.ShotClock == expected);
    QCOMPARE(g_warnings.filter(QStringLiteral("shot clock")).size(), told ? 1 : 0);
    // The rest of the settings are not touched by a bad shot clock section.
    QCOMPARE(record.StartStopClockKey, qint16('s'));
}

void TestShotClockSettings::nonsenseIsToldOnce() {
    store.writeBytes("[ShotClockSettings]\nFullPeriod=twenty-four\n");
    for (int i = 0; i < 3; ++i)
        QVERIFY(settings::LoadShotClockSettings() == ShotClockSettings{});
    QCOMPARE(g_warnings.size(), 1);
    QVERIFY2(g_warnings.first().contains(QStringLiteral("twenty-four")), qPrintable(g_warnings.first()));
    // A file that is fine again reads quietly.
    store.writeBytes("[ShotClockSettings]\nFullPeriod=35\nShortPeriod=35\n");
    QCOMPARE(settings::LoadShotClockSettings().FullPeriod, qint16(35));
    QCOMPARE(g_warnings.size(), 1);
}

void TestShotClockSettings::savedAndReadBack() {
    settings::BoardSettingsRecord record = settings::defaultSettings();
    record.ShotClock.Enabled = true;
    record.ShotClock.FullPeriod = 35;
    record.ShotClock.ShortPeriod = 1;
    record.ShotClock.DarkKey = 'L';
    settings::SaveSettings(record);
    const QMap<QString, QString> values = store.valuesOnDisk();
    QCOMPARE(values.value(QStringLiteral("ShotClockSettings/Enabled")), QStringLiteral("true"));
    QCOMPARE(values.value(QStringLiteral("ShotClockSettings/FullPeriod")), QStringLiteral("35"));
    settings::BoardSettingsRecord loaded;
    settings::LoadSettings(loaded);
    QVERIFY(loaded == record);
    // Switched off again, the section says so.
    record.ShotClock = {};
    settings::SaveSettings(record);
    settings::LoadSettings(loaded);
    QVERIFY(loaded.ShotClock == ShotClockSettings{});
    QVERIFY(g_warnings.isEmpty());
}

void TestShotClockSettings::untouchedLeavesTheFileAlone() {
    settings::SaveSettings(settings::defaultSettings());
    const QByteArray before = store.bytes();
    QVERIFY(!before.contains("ShotClock"));
    settings::SaveSettings(settings::defaultSettings());
    QCOMPARE(store.bytes(), before);
}

void TestShotClockSettings::offKeepsItsKeysOutOfUse() {
    ShotClockSettings s;
    QVERIFY(settings::shotClockKeysInUse(s).isEmpty());
    s.Enabled = true;
    QCOMPARE(settings::shotClockKeysInUse(s), (QList<qint16>{'c', 'x', 'l', 'k', 'j', 'e', 'd', 'g'}));
}

QTEST_MAIN(TestShotClockSettings)
#include "tst_shotclocksettings.moc"
