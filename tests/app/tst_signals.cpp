// SIGTERM, SIGINT and SIGHUP end the program as closing its windows does: the board closes, and
// with it its buzzer sound; the watch tells of the signal first, so that the game is kept.

#include "app/Signals.h"
#include "board/frmTallyrun.h"
#include "platform/media/MediaPlayer.h"
#include "settings/BoardSettings.h"
#include "settings/modGrabKeys.h"
#include "support/OwnGameBoard.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>

#include <csignal>

class TestSignals : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { m_watch = app::endOnSignals(); }
    void signalClosesTheWindows_data();
    void signalClosesTheWindows();

private:
    app::SignalWatch* m_watch = nullptr;
};

void TestSignals::signalClosesTheWindows_data() {
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGTERM") << SIGTERM;
    QTest::newRow("SIGINT") << SIGINT;
    QTest::newRow("SIGHUP") << SIGHUP;
}

void TestSignals::signalClosesTheWindows() {
    QFETCH(int, signal);
    settings::modGrabKeys shared;
    shared.BoardSettings = settings::defaultSettings();
    OwnGameBoard boardWindow(shared);
    boardWindow.show();
    QVERIFY(QTest::qWaitForWindowExposed(&boardWindow));
    QTRY_VERIFY(boardWindow.mmcBuzzer->hasSound());

    QSignalSpy received(m_watch, &app::SignalWatch::received);
    bool visibleWhenTold = false;
    connect(m_watch, &app::SignalWatch::received, &boardWindow,
            [&] { visibleWhenTold = boardWindow.isVisible(); });
    QCOMPARE(std::raise(signal), 0);
    // Closed through the window's own close, which closes the player.
    QTRY_VERIFY(!boardWindow.isVisible());
    QCOMPARE(received.count(), 1);
    QCOMPARE(received.at(0).at(0).toInt(), signal);
    QVERIFY(visibleWhenTold);
    QVERIFY(!boardWindow.mmcBuzzer->hasSound());
}

QTEST_MAIN(TestSignals)
#include "tst_signals.moc"
