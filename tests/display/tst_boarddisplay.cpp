// The board on a chosen display of an X server with two: opened there in full screen and read back
// from that display's picture, F11 in and out of full screen on it, a missing display, the mouse
// pointer, a display that goes away; and the real program's --list-screens and --screen.

#include "board/frmShotClock.h"
#include "board/frmTallyrun.h"
#include "display/BoardDisplay.h"
#include "platform/gui/Colors.h"
#include "platform/widgets/StandardControls.h"
#include "settings/BoardSettings.h"
#include "settings/modGrabKeys.h"
#include "support/BoardReader.h"
#include "support/OwnGameBoard.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

namespace {

QRgb rgb(qint32 color) {
    return platform::toQColor(color).rgb();
}

void pressF11(QWidget* target) {
    QKeyEvent down(QEvent::KeyPress, Qt::Key_F11, Qt::NoModifier);
    QKeyEvent up(QEvent::KeyRelease, Qt::Key_F11, Qt::NoModifier);
    QApplication::sendEvent(target, &down);
    QApplication::sendEvent(target, &up);
}

} // namespace

class TestBoardDisplay : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void opensInFullScreenOnTheChosenDisplay();
    void f11TogglesFullScreenOnItsDisplay();
    void missingDisplayFallsBackToThePrimary();
    void pointerHidesWithoutMovement();
    void displayGoneMovesTheBoardToThePrimary();
    void programListsAndChoosesDisplays();
    void shotClockOpensInFullScreenOnItsDisplay();

private:
    board::frmTallyrun& openBoard(const display::DisplayOptions& options);
    QString readClockOn(QScreen* screen);

    settings::modGrabKeys m_shared;
    std::unique_ptr<board::frmTallyrun> m_board;
    display::BoardDisplay* m_display = nullptr;
};

void TestBoardDisplay::initTestCase() {
    QCOMPARE(QGuiApplication::screens().size(), 2);
}

void TestBoardDisplay::init() {
    m_shared.BoardSettings = settings::defaultSettings();
}

void TestBoardDisplay::cleanup() {
    m_board.reset();
}

board::frmTallyrun& TestBoardDisplay::openBoard(const display::DisplayOptions& options) {
    m_board = std::make_unique<OwnGameBoard>(m_shared);
    m_display = display::attachDisplay(*m_board, options);
    m_board->show();
    return *m_board;
}

// The clock as the display shows it, read from the display's own picture.
QString TestBoardDisplay::readClockOn(QScreen* screen) {
    const QImage shot = screen->grabWindow(0).toImage();
    // The board fills the display: its coordinates are the picture's.
    const auto& s = m_shared.BoardSettings;
    return BoardReader::readClock(shot, *m_board, rgb(s.TimeColor), rgb(s.BorderColor));
}

void TestBoardDisplay::opensInFullScreenOnTheChosenDisplay() {
    QScreen* second = QGuiApplication::screens().at(1);
    board::frmTallyrun& b = openBoard({1, true, false, {}});
    QTRY_VERIFY(b.isFullScreen());
    QTRY_COMPARE(b.windowHandle()->screen(), second);
    QTRY_COMPARE(b.size(), second->geometry().size());
    for (char c : QByteArray("t12.5\rh=105\r"))
        b.Form_KeyPress(c);
    QTRY_COMPARE(readClockOn(second), QStringLiteral("12:50"));
    const QImage shot = second->grabWindow(0).toImage();
    QCOMPARE(BoardReader::readScore(shot, b, true, rgb(m_shared.BoardSettings.ScoreColor)),
             QStringLiteral("105"));
}

void TestBoardDisplay::f11TogglesFullScreenOnItsDisplay() {
    QScreen* second = QGuiApplication::screens().at(1);
    board::frmTallyrun& b = openBoard({1, false, false, {}});
    QTRY_COMPARE(b.windowHandle()->screen(), second);
    QVERIFY(!b.isFullScreen());
    pressF11(b.txtKeys);
    QTRY_COMPARE(b.size(), second->geometry().size());
    QVERIFY(b.isFullScreen());
    QCOMPARE(b.windowHandle()->screen(), second);
    QTRY_COMPARE(readClockOn(second), QStringLiteral("10:00"));
    pressF11(b.txtKeys);
    QTRY_VERIFY(!b.isFullScreen());
    QTRY_VERIFY(b.size() != second->geometry().size());
    QCOMPARE(b.windowHandle()->screen(), second);
    QCOMPARE(b.entry().EntryMode, board::EntryMode::None);
}

void TestBoardDisplay::missingDisplayFallsBackToThePrimary() {
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("no display 5.*primary")));
    board::frmTallyrun& b = openBoard({5, true, false, {}});
    QScreen* primary = QGuiApplication::primaryScreen();
    QTRY_VERIFY(b.isFullScreen());
    QTRY_COMPARE(b.windowHandle()->screen(), primary);
    QTRY_COMPARE(b.size(), primary->geometry().size());
    QTRY_COMPARE(readClockOn(primary), QStringLiteral("10:00"));
}

void TestBoardDisplay::pointerHidesWithoutMovement() {
    board::frmTallyrun& b = openBoard({});
    QVERIFY(QTest::qWaitForWindowExposed(&b));
    QTest::mouseMove(b.windowHandle(), QPoint(100, 100));
    QCOMPARE(b.cursor().shape(), Qt::ArrowCursor);
    QTRY_COMPARE_WITH_TIMEOUT(b.cursor().shape(), Qt::BlankCursor, 5000);
    // Any movement over the board, over a control too, brings it back at once.
    QTest::mouseMove(b.windowHandle(), b.HomeBack->mapTo(&b, QPoint(5, 5)));
    QCOMPARE(b.cursor().shape(), Qt::ArrowCursor);
    QTRY_COMPARE_WITH_TIMEOUT(b.cursor().shape(), Qt::BlankCursor, 5000);
}

void TestBoardDisplay::displayGoneMovesTheBoardToThePrimary() {
    QScreen* second = QGuiApplication::screens().at(1);
    QScreen* primary = QGuiApplication::primaryScreen();
    board::frmTallyrun& b = openBoard({1, true, false, {}});
    QTRY_COMPARE(b.size(), second->geometry().size());
    b.Form_KeyPress('s');
    QVERIFY(b.clockRunning());
    // What the display's removal does to the board (the X server can't unplug one).
    m_display->moveTo(primary);
    QTRY_COMPARE(b.windowHandle()->screen(), primary);
    QTRY_COMPARE(b.size(), primary->geometry().size());
    QVERIFY(b.isFullScreen());
    QVERIFY(b.clockRunning());
    QTRY_VERIFY(readClockOn(primary).startsWith(QStringLiteral("9:5")));
}

void TestBoardDisplay::programListsAndChoosesDisplays() {
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    QProcess list;
    list.setProcessEnvironment(env);
    list.start(QStringLiteral(TALLYRUN_EXE), {QStringLiteral("--list-screens")});
    QVERIFY(list.waitForFinished(20000));
    QCOMPARE(list.exitCode(), 0);
    const QStringList lines =
        QString::fromUtf8(list.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 2);
    const QSize second = QGuiApplication::screens().at(1)->geometry().size();
    QVERIFY2(lines[1].startsWith(QStringLiteral("1: ")) &&
                 lines[1].contains(QStringLiteral("%1x%2").arg(second.width()).arg(second.height())),
             qPrintable(lines.join(u'|')));

    QProcess bad;
    bad.setProcessEnvironment(env);
    bad.start(QStringLiteral(TALLYRUN_EXE), {QStringLiteral("--screen"), QStringLiteral("one")});
    QVERIFY(bad.waitForFinished(20000));
    QCOMPARE(bad.exitCode(), 2);
    QVERIFY(bad.readAllStandardError().contains("--screen"));
}

// --shot-clock-screen 1: the shot clock's window fills the second display and is read back from its
// picture, while the board opens as a window on the first; F11 takes it out of full screen there.
void TestBoardDisplay::shotClockOpensInFullScreenOnItsDisplay() {
    QScreen* second = QGuiApplication::screens().at(1);
    m_shared.BoardSettings.ShotClock.Enabled = true;
    display::DisplayOptions options;
    options.shotClockScreen = 1;
    board::frmTallyrun& b = openBoard(options);
    b.game().shotClockSettingsApplied();
    board::frmShotClock shotClock(b.game(), &b);
    display::attachDisplay(shotClock, display::shotClockDisplay(options));
    shotClock.showIfOn();
    QTRY_VERIFY(shotClock.isFullScreen());
    QTRY_COMPARE(shotClock.windowHandle()->screen(), second);
    QTRY_COMPARE(shotClock.size(), second->geometry().size());
    QVERIFY(!b.isFullScreen());
    QVERIFY(b.windowHandle()->screen() != second);
    b.Form_KeyPress('x');
    const QRgb lit = rgb(m_shared.BoardSettings.TimeColor);
    QTRY_COMPARE(BoardReader::readShotClock(second->grabWindow(0).toImage(), shotClock, lit),
                 QStringLiteral("14"));
    pressF11(&shotClock);
    QTRY_VERIFY(!shotClock.isFullScreen());
    QCOMPARE(shotClock.windowHandle()->screen(), second);
}

QTEST_MAIN(TestBoardDisplay)
#include "tst_boarddisplay.moc"
