// Problems the operator must know of: told on standard error every time, and once each through the
// desktop's notifications, over a session bus of the test's own to a notification service of its
// own that records what it receives. Without a notification service, or without a bus, reporting
// goes on as before and nothing waits.

#include "NotificationRecorder.h"
#include "PrivateBus.h"
#include "problems/DesktopNotifications.h"
#include "problems/ProblemReporter.h"

#include <QElapsedTimer>
#include <QTest>

#include <thread>

using problems::DesktopNotifications;
using problems::ProblemReporter;

namespace {

/// A notification service of the test's own and the program's notifications sent to it, each on a
/// connection of its own to the private bus, named after `name`.
struct Desktop {
    Desktop(const QString& address, const QString& name)
        : service(QDBusConnection::connectToBus(address, QStringLiteral("service-") + name)),
          notifications(QDBusConnection::connectToBus(address, QStringLiteral("program-") + name)) {
        serving = recorder.serveOn(service);
    }
    ~Desktop() { service.unregisterService(QStringLiteral("org.freedesktop.Notifications")); }

    NotificationRecorder recorder;
    QDBusConnection service;
    DesktopNotifications notifications;
    bool serving = false;
};

} // namespace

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
    std::unique_ptr<PrivateBus> m_bus;
};

void TestProblems::initTestCase() {
    QCoreApplication::setApplicationName(QStringLiteral("Tallyrun"));
    m_bus = std::make_unique<PrivateBus>();
    QVERIFY2(!m_bus->address().isEmpty(), "dbus-daemon did not start");
}

void TestProblems::eachProblemIsNotifiedOnce() {
    Desktop desktop(m_bus->address(), QStringLiteral("once"));
    QVERIFY(desktop.serving);
    QStringList notified;
    ProblemReporter reporter;
    reporter.setNotifier([&](const QString& text) {
        notified << text;
        desktop.notifications.show(text);
    });

    const QString full =
        QStringLiteral("Tallyrun: cannot write the game state to /x (No space left on device); "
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
    const QStringList expected{full.mid(QStringLiteral("Tallyrun: ").size()),
                               port.mid(QStringLiteral("tallyrun: ").size())};
    QCOMPARE(notified, expected);
    QTRY_COMPARE_WITH_TIMEOUT(desktop.recorder.bodies(), expected, 30'000);
}

void TestProblems::notificationNamesTheProgram() {
    Desktop desktop(m_bus->address(), QStringLiteral("name"));
    QVERIFY(desktop.serving);
    desktop.notifications.show(QStringLiteral("the settings could not be read"));
    QTRY_COMPARE_WITH_TIMEOUT(desktop.recorder.received().size(), 1, 30'000);
    const NotificationRecorder::Notification& n = desktop.recorder.received().first();
    QCOMPARE(n.application, QStringLiteral("Tallyrun"));
    QCOMPARE(n.summary, QStringLiteral("Tallyrun"));
    QCOMPARE(n.body, QStringLiteral("the settings could not be read"));
    // Critical: it stays until the operator has seen it.
    QCOMPARE(n.hints.value(QStringLiteral("urgency")).toInt(), 2);
}

void TestProblems::fromAnotherThread() {
    // The state file's writer reports from a thread of its own.
    Desktop desktop(m_bus->address(), QStringLiteral("thread"));
    QVERIFY(desktop.serving);
    ProblemReporter reporter;
    reporter.setNotifier([&](const QString& text) { desktop.notifications.show(text); });
    QTest::ignoreMessage(QtWarningMsg, "from the writer");
    std::thread writer([&] { reporter.report(QStringLiteral("from the writer")); });
    writer.join();
    QTRY_COMPARE_WITH_TIMEOUT(desktop.recorder.bodies(), QStringList{QStringLiteral("from the writer")},
                              30'000);
}

void TestProblems::withoutNotificationServiceNothingWaits() {
    DesktopNotifications notifications(
        QDBusConnection::connectToBus(m_bus->address(), QStringLiteral("program-alone")));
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
    DesktopNotifications notifications(QDBusConnection::connectToBus(
        QStringLiteral("unix:path=/nonexistent/bus"), QStringLiteral("nowhere")));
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
    QTest::newRow("capital") << "Tallyrun: cannot make the folder /x"
                             << "cannot make the folder /x";
    QTest::newRow("small") << "tallyrun: unusable settings"
                           << "unusable settings";
    QTest::newRow("none") << "Tallyrun cannot show the game board"
                          << "Tallyrun cannot show the game board";
    QTest::newRow("name only inside") << "the tallyrun: folder"
                                      << "the tallyrun: folder";
}

void TestProblems::programNameLeftOut() {
    QFETCH(QString, text);
    QFETCH(QString, notified);
    QCOMPARE(problems::withoutProgramName(text), notified);
}

QTEST_MAIN(TestProblems)
#include "tst_problems.moc"
