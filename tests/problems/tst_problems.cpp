// Problems the operator must know of: told on standard error every time, and once each through the
// desktop's notifications, over a session bus of the test's own to a notification service of its
// own that records what it receives. Without a notification service, or without a bus, reporting
// goes on as before and nothing waits.

#include "NotificationRecorder.h"
#include "PrivateBus.h"
#include "problems/DesktopNotifications.h"
#include "problems/ProblemReporter.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

using problems::DesktopNotifications;
using problems::ProblemReporter;

class TestProblems : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void eachProblemIsNotifiedOnce();
    void notificationNamesTheProgram();
    void fromAnotherThread();
    void withoutNotificationServiceNothingWaits();
    void withoutBusNothingWaits();
    void withoutNotifierOnlyStandardError();
    void programNameLeftOut_data();
    void programNameLeftOut();

private:
    /// A connection of its own to the private bus, named `name`.
    QDBusConnection connect(const QString& name) {
        return QDBusConnection::connectToBus(m_bus->address(), name);
    }

    std::unique_ptr<PrivateBus> m_bus;
};

void TestProblems::initTestCase() {
    QCoreApplication::setApplicationName(QStringLiteral("Tallyrun"));
    m_bus = std::make_unique<PrivateBus>();
    QVERIFY2(!m_bus->address().isEmpty(), "dbus-daemon did not start");
}

void TestProblems::eachProblemIsNotifiedOnce() {
    NotificationRecorder recorder;
    QVERIFY(recorder.serveOn(connect(QStringLiteral("service-once"))));
    DesktopNotifications notifications(connect(QStringLiteral("program-once")));
    ProblemReporter reporter;
    reporter.setNotifier([&](const QString& text) { notifications.show(text); });

    const QString full = QStringLiteral("Tallyrun: cannot write the game state to /x (No space left on device); "
                                        "the game goes on without it");
    const QString port = QStringLiteral("tallyrun: the live feed cannot listen on 127.0.0.1:8750 (taken)");
    // Standard error hears every report, the desktop each problem once.
    for (const QString& text : {full, port, full, port, full})
        QTest::ignoreMessage(QtWarningMsg, qPrintable(text));
    for (const QString& text : {full, port, full, port})
        reporter.report(text);
    // Told on standard error by a lower layer already: the desktop only, and once.
    reporter.notify(full);
    reporter.report(full);
    QTRY_COMPARE_WITH_TIMEOUT(recorder.received().size(), 2, 30'000);
    QCOMPARE(recorder.bodies(),
             QStringList({full.mid(QStringLiteral("Tallyrun: ").size()), port.mid(QStringLiteral("tallyrun: ").size())}));
    // Nothing more arrives after a round trip over the same bus.
    QDBusConnection program = connect(QStringLiteral("program-once"));
    QVERIFY(program.call(QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                        QStringLiteral("/org/freedesktop/DBus"),
                                                        QStringLiteral("org.freedesktop.DBus"),
                                                        QStringLiteral("GetId")))
                .type() == QDBusMessage::ReplyMessage);
    QCoreApplication::processEvents();
    QCOMPARE(recorder.received().size(), 2);
    connect(QStringLiteral("service-once")).unregisterService(QStringLiteral("org.freedesktop.Notifications"));
}

void TestProblems::notificationNamesTheProgram() {
    NotificationRecorder recorder;
    QVERIFY(recorder.serveOn(connect(QStringLiteral("service-name"))));
    DesktopNotifications notifications(connect(QStringLiteral("program-name")));
    notifications.show(QStringLiteral("the settings could not be read"));
    QTRY_COMPARE_WITH_TIMEOUT(recorder.received().size(), 1, 30'000);
    const NotificationRecorder::Notification& n = recorder.received().first();
    QCOMPARE(n.application, QStringLiteral("Tallyrun"));
    QCOMPARE(n.summary, QStringLiteral("Tallyrun"));
    QCOMPARE(n.body, QStringLiteral("the settings could not be read"));
    // Critical: it stays until the operator has seen it.
    QCOMPARE(n.hints.value(QStringLiteral("urgency")).toInt(), 2);
    connect(QStringLiteral("service-name")).unregisterService(QStringLiteral("org.freedesktop.Notifications"));
}

void TestProblems::fromAnotherThread() {
    // The state file's writer reports from a thread of its own.
    NotificationRecorder recorder;
    QVERIFY(recorder.serveOn(connect(QStringLiteral("service-thread"))));
    DesktopNotifications notifications(connect(QStringLiteral("program-thread")));
    ProblemReporter reporter;
    reporter.setNotifier([&](const QString& text) { notifications.show(text); });
    QTest::ignoreMessage(QtWarningMsg, "from the writer");
    std::thread writer([&] { reporter.report(QStringLiteral("from the writer")); });
    writer.join();
    QTRY_COMPARE_WITH_TIMEOUT(recorder.bodies(), QStringList{QStringLiteral("from the writer")}, 30'000);
    connect(QStringLiteral("service-thread")).unregisterService(QStringLiteral("org.freedesktop.Notifications"));
}

void TestProblems::withoutNotificationServiceNothingWaits() {
    DesktopNotifications notifications(connect(QStringLiteral("program-alone")));
    ProblemReporter reporter;
    reporter.setNotifier([&](const QString& text) { notifications.show(text); });
    QTest::ignoreMessage(QtWarningMsg, "nobody listens");
    QElapsedTimer timer;
    timer.start();
    reporter.report(QStringLiteral("nobody listens"));
    QCoreApplication::processEvents();
    // A call that waited for an answer would take the bus's own timeout of 25 s.
    QVERIFY2(timer.elapsed() < 20'000, "reporting waited for a notification service");
}

void TestProblems::withoutBusNothingWaits() {
    DesktopNotifications notifications(
        QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"), QStringLiteral("nowhere")));
    ProblemReporter reporter;
    reporter.setNotifier([&](const QString& text) { notifications.show(text); });
    QTest::ignoreMessage(QtWarningMsg, "no bus at all");
    reporter.report(QStringLiteral("no bus at all"));
    QCoreApplication::processEvents();
}

void TestProblems::withoutNotifierOnlyStandardError() {
    ProblemReporter reporter;
    QTest::ignoreMessage(QtWarningMsg, "told twice");
    QTest::ignoreMessage(QtWarningMsg, "told twice");
    reporter.report(QStringLiteral("told twice"));
    problems::report(&reporter, QStringLiteral("told twice"));
    QTest::ignoreMessage(QtWarningMsg, "no reporter");
    problems::report(nullptr, QStringLiteral("no reporter"));
}

void TestProblems::programNameLeftOut_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("notified");
    QTest::newRow("capital") << "Tallyrun: cannot make the folder /x" << "cannot make the folder /x";
    QTest::newRow("small") << "tallyrun: unusable settings" << "unusable settings";
    QTest::newRow("none") << "Tallyrun cannot show the game board" << "Tallyrun cannot show the game board";
    QTest::newRow("name only inside") << "the tallyrun: folder" << "the tallyrun: folder";
}

void TestProblems::programNameLeftOut() {
    QFETCH(QString, text);
    QFETCH(QString, notified);
    QCOMPARE(problems::withoutProgramName(text), notified);
}

QTEST_MAIN(TestProblems)
#include "tst_problems.moc"
