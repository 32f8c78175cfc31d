// The per-user settings store: text values by application, section and value name, kept in a real
// settings file.

#include "support/ScratchStore.h"

#include "platform/core/SettingsStore.h"

#include "platform/widgets/ControlRuntime.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSettings>
#include <QTest>

#include <fcntl.h>
#include <future>
#include <sys/stat.h>
#include <unistd.h>

using platform::FindSetting;
using platform::GetSetting;
using platform::SaveSetting;

class TestSettingsStore : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void storeIsThePerUserFileOfTheApplication();
    void missingValueGivesDefault();
    void emptyValueExistsAndIsNotReplacedByDefault();
    void textIsKeptExactly_data();
    void textIsKeptExactly();
    void writeReplacesValue();
    void sectionsAndApplicationsAreSeparate();
    void batchWritesEveryValueAndKeepsTheRest();
    void handEditedFileIsRead_data();
    void handEditedFileIsRead();
    void storeThatIsNoRegularFile_data();
    void storeThatIsNoRegularFile();

private:
    const QString app = QStringLiteral("Tallyrun");
    ScratchStore store{app};
    ScratchStore otherStore{QStringLiteral("OtherApp")};
};

void TestSettingsStore::initTestCase() {
    ScratchStore::usePrivateFolder();
}

void TestSettingsStore::init() {
    store.clear();
    otherStore.clear();
    QVERIFY(!store.exists());
}

void TestSettingsStore::cleanupTestCase() {
    store.clear();
    otherStore.clear();
}

void TestSettingsStore::storeIsThePerUserFileOfTheApplication() {
    const QString expected =
        QDir(qEnvironmentVariable("XDG_CONFIG_HOME")).filePath(QStringLiteral("Tallyrun/Tallyrun.conf"));
    QCOMPARE(platform::SettingsFileName(app), expected);

    SaveSetting(app, QStringLiteral("KeySettings"), QStringLiteral("HomeKey"), QStringLiteral("104"));
    // Written at once and grouped by section, not held back until the program ends.
    QVERIFY(store.bytes().contains("[KeySettings]\nHomeKey=104\n"));
}

void TestSettingsStore::missingValueGivesDefault() {
    QVERIFY(!FindSetting(app, QStringLiteral("KeySettings"), QStringLiteral("HomeKey")).has_value());
    QCOMPARE(GetSetting(app, QStringLiteral("KeySettings"), QStringLiteral("HomeKey"), QStringLiteral("104")),
             QStringLiteral("104"));
    QVERIFY2(!store.exists(), "reading must not create the store");
}

void TestSettingsStore::emptyValueExistsAndIsNotReplacedByDefault() {
    SaveSetting(app, QStringLiteral("KeySettings"), QStringLiteral("BuzzerFile"), QString());

    const std::optional<QString> found =
        FindSetting(app, QStringLiteral("KeySettings"), QStringLiteral("BuzzerFile"));
    QVERIFY(found.has_value());
    QCOMPARE(*found, QString());
    QCOMPARE(
        GetSetting(app, QStringLiteral("KeySettings"), QStringLiteral("BuzzerFile"), QStringLiteral("x.wav")),
        QString());
}

void TestSettingsStore::textIsKeptExactly_data() {
    QTest::addColumn<QString>("text");

    QTest::newRow("plain") << QStringLiteral("Tigers");
    QTest::newRow("decimal number") << QStringLiteral("-2147483633");
    QTest::newRow("blanks at both ends") << QStringLiteral("  Finals  ");
    QTest::newRow("comma, not a list") << QStringLiteral("Home, Sweet Home");
    QTest::newRow("semicolon and hash") << QStringLiteral("a;b # c");
    QTest::newRow("leading at sign") << QStringLiteral("@Variant(not a variant)");
    QTest::newRow("quotes and backslashes") << QStringLiteral(R"(C:\Sounds\"horn".wav)");
    QTest::newRow("line break") << QStringLiteral("two\nlines");
    QTest::newRow("equals sign and brackets") << QStringLiteral("[x]=y");
    QTest::newRow("non-ASCII") << QStringLiteral("Größe ✓ Ωmega");
}

void TestSettingsStore::textIsKeptExactly() {
    QFETCH(QString, text);

    SaveSetting(app, QStringLiteral("TextSettings"), QStringLiteral("TitleText"), text);

    QCOMPARE(
        GetSetting(app, QStringLiteral("TextSettings"), QStringLiteral("TitleText"), QStringLiteral("Home")),
        text);
    // Stored as text that any reader of the file gets back unchanged, not as some other type.
    const QSettings file(store.fileName(), QSettings::IniFormat);
    const QVariant onDisk = file.value(QStringLiteral("TextSettings/TitleText"));
    QCOMPARE(onDisk.metaType().id(), QMetaType::QString);
    QCOMPARE(onDisk.toString(), text);
}

void TestSettingsStore::writeReplacesValue() {
    SaveSetting(app, QStringLiteral("KeySettings"), QStringLiteral("HomeKey"), QStringLiteral("104"));
    SaveSetting(app, QStringLiteral("KeySettings"), QStringLiteral("HomeKey"), QStringLiteral("72"));

    QCOMPARE(GetSetting(app, QStringLiteral("KeySettings"), QStringLiteral("HomeKey"), QString()),
             QStringLiteral("72"));
    QCOMPARE(store.valuesOnDisk(), (QMap<QString, QString>{{QStringLiteral("KeySettings/HomeKey"), "72"}}));
}

void TestSettingsStore::sectionsAndApplicationsAreSeparate() {
    SaveSetting(app, QStringLiteral("KeySettings"), QStringLiteral("Value"), QStringLiteral("keys"));
    SaveSetting(app, QStringLiteral("TextSettings"), QStringLiteral("Value"), QStringLiteral("texts"));
    SaveSetting(QStringLiteral("OtherApp"), QStringLiteral("KeySettings"), QStringLiteral("Value"),
                QStringLiteral("other"));

    QCOMPARE(GetSetting(app, QStringLiteral("KeySettings"), QStringLiteral("Value"), QString()),
             QStringLiteral("keys"));
    QCOMPARE(GetSetting(app, QStringLiteral("TextSettings"), QStringLiteral("Value"), QString()),
             QStringLiteral("texts"));
    QCOMPARE(GetSetting(QStringLiteral("OtherApp"), QStringLiteral("KeySettings"), QStringLiteral("Value"),
                        QString()),
             QStringLiteral("other"));
    QVERIFY(!FindSetting(app, QStringLiteral("ColorSettings"), QStringLiteral("Value")).has_value());
}

void TestSettingsStore::batchWritesEveryValueAndKeepsTheRest() {
    SaveSetting(app, QStringLiteral("KeySettings"), QStringLiteral("HomeKey"), QStringLiteral("104"));
    SaveSetting(app, QStringLiteral("TextSettings"), QStringLiteral("Untouched"), QStringLiteral("kept"));

    platform::SaveSettingBatch(app, {
                                        {QStringLiteral("KeySettings"), QStringLiteral("HomeKey"), "72"},
                                        {QStringLiteral("ColorSettings"), QStringLiteral("TimeColor"), "255"},
                                        {QStringLiteral("TextSettings"), QStringLiteral("TitleText"), ""},
                                        {QStringLiteral("TextSettings"), QStringLiteral("TeamSize"), "1"},
                                        {QStringLiteral("TextSettings"), QStringLiteral("TeamSize"), "48"},
                                    });

    const QMap<QString, QString> expected{
        {QStringLiteral("KeySettings/HomeKey"), "72"},
        {QStringLiteral("ColorSettings/TimeColor"), "255"},
        {QStringLiteral("TextSettings/TitleText"), ""},
        {QStringLiteral("TextSettings/TeamSize"), "48"},
        {QStringLiteral("TextSettings/Untouched"), "kept"},
    };
    QCOMPARE(store.valuesOnDisk(), expected);
}

void TestSettingsStore::handEditedFileIsRead_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("text");

    QTest::newRow("unquoted comma") << QByteArray("TitleText=Home, Sweet Home")
                                    << QStringLiteral("Home, Sweet Home");
    QTest::newRow("nothing after equals sign") << QByteArray("TitleText=") << QString();
    QTest::newRow("quoted") << QByteArray("TitleText=\"  Finals \"") << QStringLiteral("  Finals ");
    QTest::newRow("byte array") << QByteArray("TitleText=@ByteArray(Finals)") << QStringLiteral("Finals");
    // Not text at all: whatever comes back, the read must give a text and not fail.
    QTest::newRow("invalid variant") << QByteArray("TitleText=@Invalid()") << QString();
}

void TestSettingsStore::handEditedFileIsRead() {
    QFETCH(QByteArray, line);
    QFETCH(QString, text);

    store.writeBytes("[TextSettings]\n" + line + '\n');

    QCOMPARE(
        GetSetting(app, QStringLiteral("TextSettings"), QStringLiteral("TitleText"), QStringLiteral("Home")),
        text);
}

QTEST_GUILESS_MAIN(TestSettingsStore)
namespace {

QStringList g_warnings;

void collectWarning(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtWarningMsg) g_warnings << text;
}

} // namespace

// A FIFO (or a folder) in place of a store file: reading it would block until some writer came
// along. The store keeps to its defaults, says so once on stderr, writes nothing and leaves the
// thing alone.
void TestSettingsStore::storeThatIsNoRegularFile_data() {
    QTest::addColumn<QString>("app");
    QTest::addColumn<bool>("fifo");
    QTest::addColumn<bool>("registry");
    QTest::newRow("settings FIFO") << app << true << false;
    QTest::newRow("settings folder") << QStringLiteral("OtherApp") << false << false;
    QTest::newRow("control registry FIFO") << QStringLiteral("Controls") << true << true;
}

void TestSettingsStore::storeThatIsNoRegularFile() {
    QFETCH(QString, app);
    QFETCH(bool, fifo);
    QFETCH(bool, registry);
    const QString path =
        platform::UserStoreFile(app, registry ? QSettings::IniFormat : QSettings::NativeFormat);
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    const QByteArray native = QFile::encodeName(path);
    if (fifo)
        QCOMPARE(mkfifo(native.constData(), 0600), 0);
    else
        QVERIFY(QDir().mkdir(path));
    const auto removeIt = qScopeGuard([&] {
        if (fifo)
            QFile::remove(path);
        else
            QDir().rmdir(path);
    });

    g_warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(collectWarning);
    const auto restore = qScopeGuard([&] { qInstallMessageHandler(previous); });
    auto work = std::async(std::launch::async, [&] {
        QStringList found;
        if (registry) {
            platform::ControlRegistry::registerClass(QStringLiteral("Test.Class"),
                                                     QStringLiteral("/x/lib.so"));
            found << platform::ControlRegistry::libraryFor(QStringLiteral("Test.Class"));
        } else {
            SaveSetting(app, QStringLiteral("KeySettings"), QStringLiteral("HomeKey"), QStringLiteral("72"));
            for (int i = 0; i < 22; ++i)
                found << GetSetting(app, QStringLiteral("KeySettings"), QStringLiteral("HomeKey"),
                                    QStringLiteral("104"));
            found.removeDuplicates();
        }
        return found;
    });
    if (work.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
        // Let the blocked reader go before failing: a writer that opens and closes the FIFO.
        const int fd = ::open(native.constData(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) ::close(fd);
        work.wait();
        QFAIL("the store blocked on a file that is not a regular file");
    }
    QCOMPARE(work.get(), QStringList{registry ? QString() : QStringLiteral("104")});
    QCOMPARE(g_warnings.size(), 1);
    QVERIFY2(g_warnings.front().contains(path), qPrintable(g_warnings.front()));
    // Left as it was.
    struct stat st {};
    QCOMPARE(::stat(native.constData(), &st), 0);
    QVERIFY(fifo ? S_ISFIFO(st.st_mode) : S_ISDIR(st.st_mode));
}

#include "tst_settingsstore.moc"
