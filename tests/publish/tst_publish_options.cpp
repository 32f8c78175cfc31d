// The broker's address, the court and the password, as the command line and settings give them.

#include "platform/core/SettingsStore.h"
#include "publish/PublishOptions.h"

#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>

class TestPublishOptions : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void addresses_data();
    void addresses();
    void courts_data();
    void courts();
    void password();
    void offUnlessAsked();
    void commandLineOverSettings();

private:
    QTemporaryDir m_config; ///< the settings of this test, never the user's
};

void TestPublishOptions::initTestCase() {
    QVERIFY(m_config.isValid());
    qputenv("XDG_CONFIG_HOME", m_config.path().toLocal8Bit());
}

void TestPublishOptions::addresses_data() {
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("usable");
    QTest::addColumn<bool>("tls");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("prefix");

    QTest::newRow("plain, default port")
        << "mqtt://broker.local/courts" << true << false << "broker.local" << 1883 << ""
        << "courts";
    QTest::newRow("tls, default port")
        << "mqtts://broker.local/courts" << true << true << "broker.local" << 8883 << ""
        << "courts";
    QTest::newRow("user and port") << "mqtt://court1@10.0.0.5:1999/courts" << true << false << "10.0.0.5"
                                   << 1999 << "court1"
                                   << "courts";
    QTest::newRow("ipv6") << "mqtt://[::1]:1884/hall/courts/" << true << false << "::1" << 1884 << ""
                          << "hall/courts";
    QTest::newRow("scheme in capitals") << "MQTT://broker/courts" << true << false << "broker" << 1883 << ""
                                        << "courts";
    QTest::newRow("other scheme") << "http://broker/courts" << false << false << "" << 0 << ""
                                  << "";
    QTest::newRow("no scheme") << "broker:1883/courts" << false << false << "" << 0 << ""
                               << "";
    QTest::newRow("no host") << "mqtt:///courts" << false << false << "" << 0 << ""
                             << "";
    QTest::newRow("no prefix") << "mqtt://broker" << false << false << "" << 0 << ""
                               << "";
    QTest::newRow("empty level") << "mqtt://broker/a//b" << false << false << "" << 0 << ""
                                 << "";
    QTest::newRow("wildcard in prefix") << "mqtt://broker/courts/+" << false << false << "" << 0 << ""
                                        << "";
    QTest::newRow("password in address") << "mqtt://u:secret@broker/courts" << false << false << "" << 0 << ""
                                         << "";
    QTest::newRow("port too large") << "mqtt://broker:70000/courts" << false << false << "" << 0 << ""
                                    << "";
    QTest::newRow("query") << "mqtt://broker/courts?x=1" << false << false << "" << 0 << ""
                           << "";
    QTest::newRow("empty") << "" << false << false << "" << 0 << ""
                           << "";
}

void TestPublishOptions::addresses() {
    QFETCH(QString, url);
    QFETCH(bool, usable);
    publish::PublishOptions options;
    const std::optional<QString> problem = publish::parsePublishUrl(url, options);
    QCOMPARE(!problem.has_value(), usable);
    if (!usable) {
        QVERIFY(!problem->isEmpty());
        QVERIFY2(!problem->contains(QStringLiteral("secret")), qPrintable(*problem));
        QCOMPARE(options.host, QString()); // left alone
        return;
    }
    QTEST(options.tls, "tls");
    QTEST(options.host, "host");
    QTEST(int(options.port), "port");
    QTEST(options.user, "user");
    QTEST(options.prefix, "prefix");
}

void TestPublishOptions::courts_data() {
    QTest::addColumn<QString>("court");
    QTest::addColumn<bool>("usable");
    QTest::newRow("word") << "court1" << true;
    QTest::newRow("with spaces") << "Court 2" << true;
    QTest::newRow("64 characters") << QString(64, u'c') << true;
    QTest::newRow("65 characters") << QString(65, u'c') << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("slash") << "a/b" << false;
    QTest::newRow("plus") << "a+" << false;
    QTest::newRow("hash") << "#" << false;
}

void TestPublishOptions::courts() {
    QFETCH(QString, court);
    QFETCH(bool, usable);
    QCOMPARE(publish::validCourtName(court), usable);
    QString problem;
    const auto options = publish::resolvePublishOptions({QStringLiteral("mqtt://b/courts"), court, {}},
                                                        QProcessEnvironment(), &problem);
    QCOMPARE(options.has_value(), usable);
    QCOMPARE(problem.isEmpty(), usable);
    if (usable) QCOMPARE(options->stateTopic(), QStringLiteral("courts/") + court + QStringLiteral("/state"));
}

// The password comes from the environment before the file; a file that cannot be read is a problem.
void TestPublishOptions::password() {
    QTemporaryFile file;
    QVERIFY(file.open());
    file.write("from-file\r\nsecond line\n");
    file.close();
    const publish::PublishRequest request{QStringLiteral("mqtt://u@b/courts"), QStringLiteral("c"),
                                          file.fileName()};
    QString problem;
    QCOMPARE(publish::resolvePublishOptions(request, QProcessEnvironment(), &problem)->password,
             QByteArray("from-file"));
    QProcessEnvironment environment;
    environment.insert(QString::fromLatin1(publish::PasswordVariable), QStringLiteral("from-environment"));
    QCOMPARE(publish::resolvePublishOptions(request, environment, &problem)->password,
             QByteArray("from-environment"));
    const publish::PublishRequest missing{request.url, request.court,
                                          file.fileName() + QStringLiteral(".gone")};
    QVERIFY(!publish::resolvePublishOptions(missing, QProcessEnvironment(), &problem));
    QVERIFY2(problem.contains(QStringLiteral("cannot read the broker password")), qPrintable(problem));
}

void TestPublishOptions::offUnlessAsked() {
    QString problem;
    QVERIFY(!publish::resolvePublishOptions({}, QProcessEnvironment(), &problem));
    QVERIFY(problem.isEmpty());
    QVERIFY(
        !publish::resolvePublishOptions({{}, QStringLiteral("court1"), {}}, QProcessEnvironment(), &problem));
    QVERIFY2(problem.contains(QStringLiteral("--publish")), qPrintable(problem));
}

// The section [Publish] gives what the command line leaves out; each value given there wins.
void TestPublishOptions::commandLineOverSettings() {
    const QString app = QStringLiteral("Tallyrun");
    const QString section = QStringLiteral("Publish");
    QCOMPARE(publish::withStoredSettings({}).url, QString()); // off unless set
    platform::SaveSettingBatch(app, {{section, QStringLiteral("Url"), QStringLiteral("mqtt://hall/courts")},
                                     {section, QStringLiteral("Court"), QStringLiteral("court1")},
                                     {section, QStringLiteral("PasswordFile"), QStringLiteral("/etc/pw")}});
    const publish::PublishRequest stored = publish::withStoredSettings({});
    QCOMPARE(stored.url, QStringLiteral("mqtt://hall/courts"));
    QCOMPARE(stored.court, QStringLiteral("court1"));
    QCOMPARE(stored.passwordFile, QStringLiteral("/etc/pw"));
    const publish::PublishRequest given = publish::withStoredSettings({{}, QStringLiteral("court2"), {}});
    QCOMPARE(given.url, QStringLiteral("mqtt://hall/courts"));
    QCOMPARE(given.court, QStringLiteral("court2"));
}

QTEST_GUILESS_MAIN(TestPublishOptions)
#include "tst_publish_options.moc"
