// The fouls section of the settings file: its values and their defaults, what a hand-edited
// section with nonsense gives (the defaults, named once on stderr), and when the section is written.

#include "support/ScratchStore.h"

#include "platform/core/SettingsStore.h"
#include "settings/BoardSettings.h"

#include <QTemporaryFile>
#include <QTest>

#include <cstdio>
#include <unistd.h>

using settings::FoulSettingsRecord;

Q_DECLARE_METATYPE(settings::FoulSettingsRecord)

namespace settings {
char* toString(const FoulSettingsRecord& r) {
    return qstrdup(QStringLiteral("on %1/%2 keys %3 %4 limit %5 reset %6 timeouts %7 per %8")
                       .arg(r.FoulsOn)
                       .arg(r.TimeoutsOn)
                       .arg(r.FoulKey)
                       .arg(r.TimeoutKey)
                       .arg(r.FoulLimit)
                       .arg(int(r.FoulReset))
                       .arg(r.Timeouts)
                       .arg(int(r.TimeoutScope))
                       .toUtf8()
                       .constData());
}
} // namespace settings

namespace {

FoulSettingsRecord with(const std::function<void(FoulSettingsRecord&)>& change) {
    FoulSettingsRecord r;
    change(r);
    return r;
}

// A record in which nothing is at its default.
FoulSettingsRecord distinct() {
    return with([](FoulSettingsRecord& r) {
        r.FoulsOn = true;
        r.TimeoutsOn = true;
        r.FoulKey = 'F';
        r.TimeoutKey = 'I';
        r.FoulLimit = 7;
        r.FoulReset = settings::FoulReset::EveryHalf;
        r.Timeouts = 3;
        r.TimeoutScope = settings::TimeoutScope::PerHalf;
    });
}

// What the program writes to stderr while `run` runs.
QByteArray stderrOf(const std::function<void()>& run) {
    QTemporaryFile capture;
    if (!capture.open()) qFatal("no temporary file");
    std::fflush(stderr);
    const int saved = dup(STDERR_FILENO);
    dup2(capture.handle(), STDERR_FILENO);
    run();
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
    capture.seek(0);
    return capture.readAll();
}

} // namespace

class TestFoulSettings : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { ScratchStore::usePrivateFolder(); }
    void init() { store.clear(); }
    void cleanupTestCase() { store.clear(); }

    void firstRunHasBothOffWithKeysFAndI();
    void nonsenseIsNamedOnceOnStderrAndGivesDefaults();
    void storedValues_data();
    void storedValues();
    void defaultsOnAStoreWithoutTheSectionWriteNone();
    void savedSectionIsLoadedBackAndLeavesTheOthers();
    void switchedOffIsWrittenOnceTheSectionExists();
    void eachUnusableValueIsNamedOnceForItsRecord();
    void ruleSetIsSavedAndLoadedBack();
    void ruleSetSetsTheShotClock_data();
    void ruleSetSetsTheShotClock();

private:
    ScratchStore store;
};

void TestFoulSettings::firstRunHasBothOffWithKeysFAndI() {
    const FoulSettingsRecord r = settings::defaultSettings().Fouls;
    QVERIFY(!r.FoulsOn);
    QVERIFY(!r.TimeoutsOn);
    QVERIFY(!r.extended());
    QCOMPARE(r.FoulKey, qint16('f'));
    QCOMPARE(r.TimeoutKey, qint16('i'));
    QCOMPARE(r.FoulLimit, qint16(5));
    QCOMPARE(r.FoulReset, settings::FoulReset::EveryPeriod);
    QCOMPARE(r.Timeouts, qint16(5));
    QCOMPARE(r.TimeoutScope, settings::TimeoutScope::PerGame);
}

// First in the run: the report is made once in a process.
void TestFoulSettings::nonsenseIsNamedOnceOnStderrAndGivesDefaults() {
    const QByteArray file =
        "[KeySettings]\nHomeKey=72\n[FoulSettings]\nFoulsOn=1\nFoulLimit=-3\nTimeouts=lots\n"
        "FoulKey=99999999999999999999\nTimeoutScope=fortnight\n";
    store.writeBytes(file);
    settings::BoardSettingsRecord record;

    const QByteArray said = stderrOf([&] {
        settings::LoadSettings(record);
        settings::LoadSettings(record); // the start screen loads the settings again at each showing
    });

    QCOMPARE(said.count('\n'), 1);
    for (const char* name : {"FoulLimit", "Timeouts", "FoulKey", "TimeoutScope"})
        QVERIFY2(said.contains(name), said.constData());
    QVERIFY2(!said.contains("FoulsOn"), said.constData());
    QCOMPARE(record.Fouls, with([](FoulSettingsRecord& r) { r.FoulsOn = true; }));
    QCOMPARE(record.HomeKey, qint16(72)); // nothing else is lost
    QCOMPARE(store.bytes(), file);
}

void TestFoulSettings::storedValues_data() {
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<FoulSettingsRecord>("expected");
    QTest::addColumn<QStringList>("unusable");

    using R = FoulSettingsRecord;
    const auto row = [](const char* name, const char* section, const R& expected, QStringList unusable = {}) {
        QTest::newRow(name) << QByteArray("[FoulSettings]\n") + section << expected << unusable;
    };
    row("empty section", "", R{});
    row("every value",
        "FoulsOn=1\nTimeoutsOn=1\nFoulKey=70\nTimeoutKey=73\nFoulLimit=7\nFoulReset=half\n"
        "Timeouts=3\nTimeoutScope=half\n",
        distinct());
    row("words true and false", "FoulsOn=true\nTimeoutsOn=FALSE\n", with([](R& r) { r.FoulsOn = true; }));
    row("limit lowest", "FoulLimit=1\n", with([](R& r) { r.FoulLimit = 1; }));
    row("limit highest", "FoulLimit=99\n", with([](R& r) { r.FoulLimit = 99; }));
    row("limit negative", "FoulLimit=-5\n", R{}, {"FoulLimit"});
    row("limit zero", "FoulLimit=0\n", R{}, {"FoulLimit"});
    row("limit too large", "FoulLimit=100\n", R{}, {"FoulLimit"});
    row("limit huge", "FoulLimit=123456789012345678901234567890\n", R{}, {"FoulLimit"});
    row("limit a fraction", "FoulLimit=4.5\n", R{}, {"FoulLimit"});
    row("limit text", "FoulLimit=five\n", R{}, {"FoulLimit"});
    row("timeouts zero", "Timeouts=0\n", R{}, {"Timeouts"});
    row("timeouts ten", "Timeouts=10\n", R{}, {"Timeouts"});
    row("key zero", "FoulKey=0\n", R{}, {"FoulKey"});
    row("key above 255", "TimeoutKey=256\n", R{}, {"TimeoutKey"});
    row("switch of another word", "FoulsOn=yes please\n", R{}, {"FoulsOn"});
    row("unknown reset rule", "FoulReset=quarter\n", R{}, {"FoulReset"});
    row("a rule set", "RuleSet=nba\n", with([](R& r) { r.RuleSet = board::RuleSetId::Nba; }));
    row("a rule set as a hand writes it", "RuleSet= NCAAW \n",
        with([](R& r) { r.RuleSet = board::RuleSetId::NcaaWomen; }));
    row("an unknown rule set", "RuleSet=euroleague\n", R{}, {"RuleSet"});
    row("custom values",
        "RuleSet=custom\nCustomPeriods=2\nCustomFoulLimit=7\nCustomDoubleBonusLimit=10\n"
        "CustomOvertimeFouls=new\nCustomBonusEnd=fouling\nCustomTimeoutsCarry=1\nNextPeriodKey=78\n",
        with([](R& r) {
            r.RuleSet = board::RuleSetId::Custom;
            r.Custom.Periods = 2;
            r.Custom.FoulLimit = 7;
            r.Custom.DoubleBonusLimit = 10;
            r.Custom.Overtime = board::OvertimeFouls::NewCount;
            r.Custom.Bonus = board::BonusEnd::Fouling;
            r.Custom.TimeoutsCarry = true;
            r.NextPeriodKey = 78;
        }));
    row("custom periods zero", "CustomPeriods=0\n", R{}, {"CustomPeriods"});
    row("custom period longer than the clock shows", "CustomPeriodLength=6000\n", R{},
        {"CustomPeriodLength"});
    row("custom overtime of another word", "CustomOvertimeFouls=sometimes\n", R{}, {"CustomOvertimeFouls"});
    row("next period key above 255", "NextPeriodKey=300\n", R{}, {"NextPeriodKey"});
    row("nonsense beside good values", "FoulsOn=1\nFoulLimit=-1\nTimeouts=2\n", with([](R& r) {
            r.FoulsOn = true;
            r.Timeouts = 2;
        }),
        {"FoulLimit"});
}

void TestFoulSettings::storedValues() {
    QFETCH(QByteArray, section);
    QFETCH(FoulSettingsRecord, expected);
    QFETCH(QStringList, unusable);
    store.writeBytes(section);
    FoulSettingsRecord record = distinct();

    const QStringList named = settings::LoadFoulSettings(record);

    QCOMPARE(record, expected);
    QCOMPARE(named.size(), unusable.size());
    for (qsizetype i = 0; i < named.size(); ++i)
        QVERIFY2(named[i].contains(u'/' + unusable[i] + u' '), qPrintable(named[i]));
    QCOMPARE(store.bytes(), section);
}

void TestFoulSettings::defaultsOnAStoreWithoutTheSectionWriteNone() {
    settings::SaveSettings(settings::defaultSettings());
    for (const QString& key : store.valuesOnDisk().keys())
        QVERIFY2(!key.startsWith(u"FoulSettings/"), qPrintable(key));
}

void TestFoulSettings::savedSectionIsLoadedBackAndLeavesTheOthers() {
    settings::BoardSettingsRecord saved = settings::defaultSettings();
    saved.Fouls = distinct();
    settings::SaveSettings(saved);

    const QMap<QString, QString> values = store.valuesOnDisk();
    QCOMPARE(values.value("FoulSettings/FoulsOn"), QStringLiteral("1"));
    QCOMPARE(values.value("FoulSettings/FoulKey"), QStringLiteral("70"));
    QCOMPARE(values.value("FoulSettings/FoulReset"), QStringLiteral("half"));
    QCOMPARE(values.value("FoulSettings/TimeoutScope"), QStringLiteral("half"));
    QCOMPARE(values.size(), 22 + 8);
    settings::BoardSettingsRecord loaded;
    settings::LoadSettings(loaded);
    QCOMPARE(loaded, saved);
}

void TestFoulSettings::switchedOffIsWrittenOnceTheSectionExists() {
    settings::BoardSettingsRecord record = settings::defaultSettings();
    record.Fouls.FoulsOn = true;
    settings::SaveSettings(record);
    record.Fouls.FoulsOn = false;
    settings::SaveSettings(record);

    QCOMPARE(store.valuesOnDisk().value("FoulSettings/FoulsOn"), QStringLiteral("0"));
    settings::BoardSettingsRecord loaded;
    settings::LoadSettings(loaded);
    QCOMPARE(loaded, record);
}

// Every unusable value named, each once for a record however often it loads, and one spoilt since
// named in its turn; a fresh record names them all again.
void TestFoulSettings::eachUnusableValueIsNamedOnceForItsRecord() {
    store.writeBytes("[FoulSettings]\nFoulLimit=-3\nRuleSet=euroleague\nCustomPeriods=0\n");
    settings::BoardSettingsRecord record;
    const QByteArray first = stderrOf([&] {
        settings::LoadSettings(record);
        settings::LoadSettings(record);
    });
    QCOMPARE(first.count('\n'), 1);
    for (const char* name : {"FoulLimit", "RuleSet", "CustomPeriods"})
        QVERIFY2(first.count(QByteArray("FoulSettings/") + name + ' ') == 1, first.constData());

    store.writeBytes("[FoulSettings]\nFoulLimit=-3\nTimeouts=lots\n");
    const QByteArray second = stderrOf([&] { settings::LoadSettings(record); });
    QCOMPARE(second.count('\n'), 1);
    QVERIFY2(second.contains("FoulSettings/Timeouts "), second.constData());
    QVERIFY2(!second.contains("FoulLimit"), second.constData());

    settings::BoardSettingsRecord fresh;
    const QByteArray third = stderrOf([&] { settings::LoadSettings(fresh); });
    QVERIFY2(third.contains("FoulLimit") && third.contains("Timeouts"), third.constData());
}

void TestFoulSettings::ruleSetIsSavedAndLoadedBack() {
    settings::BoardSettingsRecord saved = settings::defaultSettings();
    saved.Fouls = distinct();
    saved.Fouls.RuleSet = board::RuleSetId::Custom;
    saved.Fouls.Custom.FoulLimit = 4;
    saved.Fouls.Custom.LateWindow = 90;
    saved.Fouls.NextPeriodKey = 'N';
    settings::ApplyRuleSet(saved);
    settings::SaveSettings(saved);

    const QMap<QString, QString> values = store.valuesOnDisk();
    QCOMPARE(values.value("FoulSettings/RuleSet"), QStringLiteral("custom"));
    QCOMPARE(values.value("FoulSettings/CustomFoulLimit"), QStringLiteral("4"));
    QCOMPARE(values.value("FoulSettings/NextPeriodKey"), QStringLiteral("78"));
    settings::BoardSettingsRecord loaded;
    settings::LoadSettings(loaded);
    QCOMPARE(loaded, saved);
}

void TestFoulSettings::ruleSetSetsTheShotClock_data() {
    QTest::addColumn<QByteArray>("ruleSet");
    QTest::addColumn<int>("full");
    QTest::addColumn<int>("short_");
    QTest::newRow("FIBA 24 and 14") << QByteArray("fiba") << 24 << 14;
    QTest::newRow("NFHS 35 without a short reset") << QByteArray("nfhs") << 35 << 35;
    QTest::newRow("NCAA men 30 and 20") << QByteArray("ncaam") << 30 << 20;
    QTest::newRow("no rule set: the shot clock's own") << QByteArray() << 26 << 12;
}

void TestFoulSettings::ruleSetSetsTheShotClock() {
    QFETCH(QByteArray, ruleSet);
    QByteArray file = "[ShotClockSettings]\nFullPeriod=26\nShortPeriod=12\n[FoulSettings]\nFoulsOn=1\n";
    if (!ruleSet.isEmpty()) file += "RuleSet=" + ruleSet + '\n';
    store.writeBytes(file);
    settings::BoardSettingsRecord loaded;
    settings::LoadSettings(loaded);
    QTEST(int(loaded.ShotClock.FullPeriod), "full");
    QTEST(int(loaded.ShotClock.ShortPeriod), "short_");
}

QTEST_GUILESS_MAIN(TestFoulSettings)
#include "tst_foulsettings.moc"
