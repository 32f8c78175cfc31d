// The shot clock's window: it shows while the shot clock is on and hides while it is off, reads back
// what the game's shot clock shows at every size of the window, hands every key to the game (the
// board's own commands included) and switches its own full screen with F11. Closing it only hides it.

#include "board/frmShotClock.h"
#include "platform/core/TimeSource.h"
#include "platform/gui/Colors.h"
#include "settings/BoardSettings.h"
#include "settings/modGrabKeys.h"
#include "support/BoardReader.h"
#include "support/OwnGameBoard.h"

#include <QTest>

class TestShotClockWindow : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void showsWhileOn();
    void readsBackAtEverySize_data();
    void readsBackAtEverySize();
    void keysGoToTheGame();
    void closingOnlyHides();

private:
    QString readShown() const;

    platform::ManualTimeSource m_time;
    settings::modGrabKeys m_shared;
    std::unique_ptr<OwnGameBoard> m_board;
    std::unique_ptr<board::frmShotClock> m_shotClock;
};

void TestShotClockWindow::init() {
    m_time = platform::ManualTimeSource();
    platform::setTimeSource(&m_time);
    m_shared.BoardSettings = settings::defaultSettings();
    m_shared.BoardSettings.ShotClock.Enabled = true;
    m_board = std::make_unique<OwnGameBoard>(m_shared);
    m_board->game().shotClockSettingsApplied();
    m_shotClock = std::make_unique<board::frmShotClock>(m_board->game());
    m_shotClock->showIfOn();
    QVERIFY(QTest::qWaitForWindowExposed(m_shotClock.get()));
}

void TestShotClockWindow::cleanup() {
    m_shotClock.reset();
    m_board.reset();
    platform::setTimeSource(nullptr);
}

QString TestShotClockWindow::readShown() const {
    return BoardReader::readShotClock(m_shotClock->grab().toImage(), *m_shotClock,
                                      platform::toQColor(m_shared.BoardSettings.TimeColor).rgb());
}

void TestShotClockWindow::showsWhileOn() {
    QCOMPARE(m_shotClock->Caption(), QStringLiteral("Tallyrun - Shot Clock"));
    QVERIFY(m_shotClock->isVisible());
    m_shared.BoardSettings.ShotClock.Enabled = false;
    m_board->UpdateFormColors();
    QVERIFY(!m_shotClock->isVisible());
    m_shared.BoardSettings.ShotClock.Enabled = true;
    m_board->UpdateFormColors();
    QVERIFY(m_shotClock->isVisible());
}

void TestShotClockWindow::readsBackAtEverySize_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("tenthsRun");
    QTest::addColumn<QString>("shown");

    QTest::newRow("design size, full") << QSize() << 0 << "24";
    QTest::newRow("design size, below ten") << QSize() << 151 << "9";
    QTest::newRow("small, tenths") << QSize(160, 120) << 195 << "4.5";
    QTest::newRow("wide, tenths") << QSize(1200, 400) << 235 << "0.5";
    QTest::newRow("full-screen size, zero") << QSize(1920, 1080) << 300 << "0.0";
    QTest::newRow("wide screen, seconds") << QSize(1280, 720) << 10 << "23";
}

void TestShotClockWindow::readsBackAtEverySize() {
    QFETCH(QSize, size);
    QFETCH(int, tenthsRun);
    QFETCH(QString, shown);
    if (size.isValid()) {
        m_shotClock->resize(size);
        QTRY_COMPARE(m_shotClock->size(), size);
    }
    board::Game& game = m_board->game();
    game.keyPress('s');
    m_time.advance(100 * tenthsRun);
    game.tick();
    game.keyPress('s');
    QCOMPARE(board::shotClockText(game.shownShotClock()), shown);
    QCOMPARE(readShown(), shown);
    const double ratio = m_shotClock->OuterHeight() / 3600;
    QCOMPARE(m_shotClock->Shot[0].control()->property("LightDiameter").toDouble(), std::round(220 * ratio));
    game.keyPress('l');
    QCOMPARE(readShown(), QString());
}

void TestShotClockWindow::keysGoToTheGame() {
    QTest::keyClicks(m_shotClock.get(), QStringLiteral("h+3\r"));
    QCOMPARE(m_board->state().HomeScore, qint16(3));
    QTest::keyClick(m_shotClock.get(), Qt::Key_X);
    QCOMPARE(readShown(), QStringLiteral("14"));
    // The board's own commands: undo takes the reset back.
    QTest::keyClick(m_shotClock.get(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(readShown(), QStringLiteral("24"));
    QCOMPARE(m_board->entry().EntryMode, board::EntryMode::None);
    // F11: this window's own full screen, not the board's.
    QVERIFY(!m_shotClock->isFullScreen());
    QTest::keyClick(m_shotClock.get(), Qt::Key_F11);
    QTRY_VERIFY(m_shotClock->isFullScreen());
    QVERIFY(!m_board->isFullScreen());
    QTest::keyClick(m_shotClock.get(), Qt::Key_F11);
    QTRY_VERIFY(!m_shotClock->isFullScreen());
}

void TestShotClockWindow::closingOnlyHides() {
    QVERIFY(!m_shotClock->close());
    QVERIFY(!m_shotClock->isVisible());
    // The shot clock goes on.
    m_board->Form_KeyPress('x');
    QCOMPARE(board::shotClockText(m_board->game().shownShotClock()), QStringLiteral("14"));
}

QTEST_MAIN(TestShotClockWindow)
#include "tst_frmShotClock.moc"
