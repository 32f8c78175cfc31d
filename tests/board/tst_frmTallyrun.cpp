// The board window: a fresh game as rendered, the keyboard command language replayed as key
// sequences on the real window, the game clock on a replaceable time source, and a short real run.

#include "board/frmTallyrun.h"
#include "platform/core/Dispatch.h"
#include "platform/core/TimeSource.h"
#include "platform/widgets/StandardControls.h"
#include "settings/BoardSettings.h"
#include "settings/modGrabKeys.h"
#include "support/BoardReader.h"
#include "support/KeyScript.h"
#include "support/OwnGameBoard.h"

#include <QApplication>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QTestEventList>
#include <QTimer>
#include <QWindow>

using board::frmTallyrun;
using platform::Decimal;

namespace {

// A clock the test moves by hand.
using FakeTime = platform::ManualTimeSource;

// The board as a spectator reads it from the cells' captions and the indicators' fills.
QString captionsText(const frmTallyrun& b) {
    const auto digits = [](const auto& cells) {
        QString s;
        for (const auto& c : cells)
            if (c.caption() >= 0) s += QString::number(c.caption());
        return s;
    };
    const auto& st = b.boardSettings();
    QString clock;
    for (int i = 1; i <= 4; ++i) {
        if (i == 3) clock += b.Shape2[0]->FillColor() == st.BorderColor ? u':' : u'.';
        if (b.Time[i].caption() >= 0) clock += QString::number(b.Time[i].caption());
    }
    const auto lit = [](const platform::Shape* s, qint32 on) {
        return s->FillColor() == on ? QStringLiteral("*") : QStringLiteral("-");
    };
    return QStringLiteral("%1 H%2 V%3 P%4 B%5%6 N%7%8")
        .arg(clock, digits(b.Home), digits(b.Visitor), QString::number(b.Period.caption()))
        .arg(lit(b.shpBonusH, st.ScoreColor))
        .arg(lit(b.shpBonusV, st.ScoreColor))
        .arg(lit(b.shpPossH, st.TimeColor))
        .arg(lit(b.shpPossV, st.TimeColor));
}

} // namespace

class TestBoard : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void freshBoardShowsTenMinutesAndZeros();
    void layoutMatchesTheDesign();
    void labelsAndCaption_data();
    void labelsAndCaption();
    void keySequences_data();
    void keySequences();
    void undoLeavesARunningClockAlone();
    void undoKeepsAtLeastAHundredSteps();
    void boardCommandsNeverReachTheInterpreter();
    void clickOnPanelKeepsTheKeys();
    void optionsAndStartScreenKeys();
    void clockStartStopBanksTheRun();
    void clockStopWithinFirstTickUsesNothing();
    void tickPaintsOnlyWhatChanged();
    void gameChangedOncePerVisibleChange();
    void clockAcrossTheMinuteMark();
    void clockRunsOut();
    void clockIgnoresSystemTimeJumpsAndMidnight();
    void setAndResetWhileRunning();
    void keysFasterThanTicksAreAllTaken();
    void realShortRun();
    void largeDisplayReadsBack_data();
    void largeDisplayReadsBack();
    void destroyedWhileShown();
    void everyColourStep();
    void restoredGameIsDrawn();

private:
    void showBoard();
    void type(const QString& script);

    settings::modGrabKeys m_shared;
    std::unique_ptr<frmTallyrun> m_board;
    FakeTime m_time;
};

void TestBoard::init() {
    m_shared.BoardSettings = settings::defaultSettings();
    m_time = FakeTime();
    platform::setTimeSource(&m_time);
}

void TestBoard::cleanup() {
    m_board.reset();
    platform::setTimeSource(nullptr);
}

void TestBoard::showBoard() {
    m_board = std::make_unique<OwnGameBoard>(m_shared);
    m_board->show();
    m_board->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_board.get()));
    QTRY_VERIFY(m_board->txtKeys->hasFocus());
}

void TestBoard::type(const QString& script) {
    // Keys go where the keyboard would send them: to whatever has the focus.
    QWidget* target = QApplication::focusWidget();
    QVERIFY(target);
    keys(script).simulate(target);
}

void TestBoard::freshBoardShowsTenMinutesAndZeros() {
    showBoard();
    const QImage shot = m_board->grab().toImage();
    const auto& s = m_shared.BoardSettings;
    using namespace BoardReader;
    const QRgb timeLit = platform::toQColor(s.TimeColor).rgb();
    const QRgb scoreLit = platform::toQColor(s.ScoreColor).rgb();
    QCOMPARE(readClock(shot, *m_board, timeLit, platform::toQColor(s.BorderColor).rgb()),
             QStringLiteral("10:00"));
    QCOMPARE(readScore(shot, *m_board, true, scoreLit), QStringLiteral("0"));
    QCOMPARE(readScore(shot, *m_board, false, scoreLit), QStringLiteral("0"));
    QCOMPARE(readCell(shot, *m_board, m_board->Period, platform::toQColor(s.PeriodColor).rgb()), QChar(u'0'));
    // The default colours: black panels on dark grey, white frame and captions, indicator rings
    // without fill (filled with the window's own grey).
    QVERIFY(near(centreColor(shot, *m_board, m_board->HomeBack), qRgb(0, 0, 0)));
    QVERIFY(near(shot.pixel(5, 5), qRgb(0x40, 0x40, 0x40)));
    for (const QWidget* indicator :
         {m_board->shpBonusH, m_board->shpBonusV, m_board->shpPossH, m_board->shpPossV})
        QVERIFY(near(centreColor(shot, *m_board, indicator), qRgb(0x40, 0x40, 0x40)));
    const QPoint frameEdge = m_board->Shape1->mapTo(m_board.get(), QPoint(2, m_board->Shape1->height() / 2));
    QVERIFY(near(shot.pixel(frameEdge), qRgb(255, 255, 255)));
    // The period: green on black.
    QCOMPARE(captionsText(*m_board), QStringLiteral("10:00 H0 V0 P0 B-- N--"));
}

void TestBoard::layoutMatchesTheDesign() {
    showBoard();
    QCOMPARE(m_board->OuterWidth(), 9600.0);
    QCOMPARE(m_board->OuterHeight(), 7200.0);
    QCOMPARE(m_board->ScaleWidth(), 9480.0);
    QCOMPARE(m_board->ScaleHeight(), 6795.0);
    // The cells size themselves from their lights: 1000 x 1780, the period 920 x 1640.
    QCOMPARE(m_board->Time[1].control()->Width(), 1000.0);
    QCOMPARE(m_board->Time[1].control()->Height(), 1780.0);
    QCOMPARE(m_board->Period.control()->Width(), 920.0);
    QCOMPARE(m_board->Period.control()->Height(), 1640.0);
    QCOMPARE(m_board->Home[0].control()->Left(), -600.0);
    QCOMPARE(m_board->Home[0].control()->parentWidget(), m_board->HomeBack);
    QCOMPARE(m_board->Time[4].control()->parentWidget(), m_board->TimeBack);
    QCOMPARE(m_board->TimeBack->twipsGeometry(), QRectF(1553, 960, 6375, 1980));
    // The first showing lays the window out from its snapshot, whose sizes are whole numbers.
    QCOMPARE(m_board->lblTitle->FontSize(), 28.0);
    QCOMPARE(m_board->lblBonus->Caption(), QStringLiteral("BONUS"));
    QCOMPARE(m_board->lblPoss->Caption(), QStringLiteral("POSS"));
    QCOMPARE(m_board->lblPeriod->Caption(), QStringLiteral("PERIOD"));
    // The key sink is out of sight but enabled.
    QVERIFY(m_board->txtKeys->geometry().right() < 0);
    QVERIFY(m_board->txtKeys->isEnabled());
    QVERIFY(!m_board->clockRunning());
    QCOMPARE(m_board->tmrClock1->interval(), 40);
}

void TestBoard::labelsAndCaption_data() {
    QTest::addColumn<QString>("title");
    QTest::newRow("plain") << QStringLiteral("City Finals");
    // Qt's modified-marker placeholder is an ordinary part of a title here.
    QTest::newRow("marker") << QStringLiteral("Finals [*] 2024");
    QTest::newRow("marker only") << QStringLiteral("[*]");
    QTest::newRow("doubled marker") << QStringLiteral("[*][*]");
    QTest::newRow("three markers") << QStringLiteral("[*][*][*] and [*]");
}

void TestBoard::labelsAndCaption() {
    QFETCH(QString, title);
    m_shared.BoardSettings.TitleText = title;
    m_shared.BoardSettings.HomeText = QStringLiteral("Lions");
    m_shared.BoardSettings.VisitorText = QStringLiteral("Bears");
    m_shared.BoardSettings.TeamSize = Decimal::fromUnits(365000); // 36.5 -> 36
    showBoard();
    // What the window system is given as the caption, and what the window reports.
    QVERIFY(m_board->windowHandle());
    QCOMPARE(m_board->windowHandle()->title(), QStringLiteral("Tallyrun - ") + title);
    QCOMPARE(m_board->Caption(), QStringLiteral("Tallyrun - ") + title);
    QCOMPARE(m_board->lblTitle->Caption(), title);
    QCOMPARE(m_board->lblHome->Caption(), QStringLiteral("Lions"));
    QCOMPARE(m_board->lblVisitor->Caption(), QStringLiteral("Bears"));
    QCOMPARE(m_board->lblHome->FontSize(), 36.0);
    QCOMPARE(m_board->lblVisitor->FontSize(), 36.0);
}

void TestBoard::keySequences_data() {
    QTest::addColumn<QString>("bindings"); // e.g. "HomeKey=53"
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("entryText");

    const QString nines14(14, u'9');
    QTest::newRow("add to home") << ""
                                 << "h=10{ENTER}h+3{ENTER}"
                                 << "10:00 H13 V0 P0 B-- N--"
                                 << "";
    QTest::newRow("number before mode") << ""
                                        << "h=10{ENTER}3+h{ENTER}"
                                        << "10:00 H13 V0 P0 B-- N--"
                                        << "";
    QTest::newRow("no operator does nothing") << ""
                                              << "h3{ENTER}+3{ENTER}"
                                              << "10:00 H0 V0 P0 B-- N--"
                                              << "";
    QTest::newRow("period set") << ""
                                << "p7{ENTER}"
                                << "10:00 H0 V0 P7 B-- N--"
                                << "";
    QTest::newRow("period limited") << ""
                                    << "p12{ENTER}"
                                    << "10:00 H0 V0 P9 B-- N--"
                                    << "";
    QTest::newRow("period minus") << ""
                                  << "p2{ENTER}p-5{ENTER}"
                                  << "10:00 H0 V0 P0 B-- N--"
                                  << "";
    QTest::newRow("period plus") << ""
                                 << "p2{ENTER}p+1{ENTER}"
                                 << "10:00 H0 V0 P3 B-- N--"
                                 << "";
    QTest::newRow("visitor above range") << ""
                                         << "v=250{ENTER}"
                                         << "10:00 H0 V199 P0 B-- N--"
                                         << "";
    QTest::newRow("visitor half on 10") << ""
                                        << "v=10{ENTER}v+2.5{ENTER}"
                                        << "10:00 H0 V12 P0 B-- N--"
                                        << "";
    QTest::newRow("visitor half on 11") << ""
                                        << "v=11{ENTER}v+2.5{ENTER}"
                                        << "10:00 H0 V14 P0 B-- N--"
                                        << "";
    QTest::newRow("visitor below zero") << ""
                                        << "v=12{ENTER}v-40{ENTER}"
                                        << "10:00 H0 V0 P0 B-- N--"
                                        << "";
    QTest::newRow("fourteen nines") << ""
                                    << "h=" + nines14 + "{ENTER}"
                                    << "10:00 H199 V0 P0 B-- N--"
                                    << "";
    QTest::newRow("hundreds") << ""
                              << "h=105{ENTER}v=57{ENTER}"
                              << "10:00 H105 V57 P0 B-- N--"
                              << "";
    QTest::newRow("space starts over") << ""
                                       << "h+1 v+2{ENTER}"
                                       << "10:00 H0 V2 P0 B-- N--"
                                       << "";
    QTest::newRow("bonus left") << ""
                                << "u{LEFT}"
                                << "10:00 H0 V0 P0 B*- N--"
                                << "";
    QTest::newRow("bonus left then up") << ""
                                        << "u{LEFT}{UP}"
                                        << "10:00 H0 V0 P0 B** N--"
                                        << "";
    QTest::newRow("bonus up then down") << ""
                                        << "u{UP}{DOWN}"
                                        << "10:00 H0 V0 P0 B-- N--"
                                        << "";
    QTest::newRow("bonus right") << ""
                                 << "u{RIGHT}"
                                 << "10:00 H0 V0 P0 B-* N--"
                                 << "";
    QTest::newRow("bonus ends with space") << ""
                                           << "u{LEFT} {RIGHT}"
                                           << "10:00 H0 V0 P0 B*- N--"
                                           << "";
    QTest::newRow("poss up does nothing") << ""
                                          << "n{UP}"
                                          << "10:00 H0 V0 P0 B-- N--"
                                          << "";
    QTest::newRow("poss right") << ""
                                << "n{LEFT}{RIGHT}"
                                << "10:00 H0 V0 P0 B-- N-*"
                                << "";
    QTest::newRow("poss down") << ""
                               << "n{LEFT}{DOWN}"
                               << "10:00 H0 V0 P0 B-- N--"
                               << "";
    QTest::newRow("bonus and poss independent") << ""
                                                << "u{UP}n{LEFT}"
                                                << "10:00 H0 V0 P0 B** N*-"
                                                << "";
    QTest::newRow("unbound keys ignored") << ""
                                          << "1xS{BS}{TAB}2"
                                          << "10:00 H0 V0 P0 B-- N--"
                                          << "12";
    QTest::newRow("home key on a digit") << "HomeKey=53"
                                         << "=125{ENTER}"
                                         << "10:00 H12 V0 P0 B-- N--"
                                         << "";
    QTest::newRow("key bound twice acts first") << "VisitorKey=104"
                                                << "h=4{ENTER}"
                                                << "10:00 H4 V0 P0 B-- N--"
                                                << "";
    QTest::newRow("case matters") << ""
                                  << "H=4{ENTER}"
                                  << "10:00 H0 V0 P0 B-- N--"
                                  << "";
    QTest::newRow("upper-case binding") << "HomeKey=72"
                                        << "H=4{ENTER}h=5{ENTER}"
                                        << "10:00 H4 V0 P0 B-- N--"
                                        << "";
    QTest::newRow("binding takes plus") << "HomeKey=43"
                                        << "=3+{ENTER}"
                                        << "10:00 H3 V0 P0 B-- N--"
                                        << "";
    QTest::newRow("bonus key percent disables left") << "BonusKey=37"
                                                     << "%{LEFT}{RIGHT}"
                                                     << "10:00 H0 V0 P0 B-* N--"
                                                     << "";
    QTest::newRow("set clock") << ""
                               << "t20.30{ENTER}"
                               << "20:30 H0 V0 P0 B-- N--"
                               << "";
    QTest::newRow("set clock seconds") << ""
                                       << "t1.75{ENTER}"
                                       << "2:15 H0 V0 P0 B-- N--"
                                       << "";
    QTest::newRow("set clock below a minute") << ""
                                              << "t.05{ENTER}"
                                              << "5.0 H0 V0 P0 B-- N--"
                                              << "";
    QTest::newRow("set clock cut") << ""
                                   << "t12.555{ENTER}"
                                   << "12:55 H0 V0 P0 B-- N--"
                                   << "";
    QTest::newRow("set clock tenths") << ""
                                      << "t0.29{ENTER}"
                                      << "29.0 H0 V0 P0 B-- N--"
                                      << "";
    QTest::newRow("set clock out of range") << ""
                                            << "t99.6{ENTER}"
                                            << "10:00 H0 V0 P0 B-- N--"
                                            << "";
    QTest::newRow("set clock zero") << ""
                                    << "t0{ENTER}t.{ENTER}"
                                    << "10:00 H0 V0 P0 B-- N--"
                                    << "";
    QTest::newRow("reset shows the set time") << ""
                                              << "t12.5{ENTER}r"
                                              << "12:50 H0 V0 P0 B-- N--"
                                              << "";
    QTest::newRow("undo a score") << ""
                                  << "h=10{ENTER}h+3{ENTER}{UNDO}"
                                  << "10:00 H10 V0 P0 B-- N--"
                                  << "";
    QTest::newRow("undo twice, redo once") << ""
                                           << "h=10{ENTER}v=5{ENTER}p2{ENTER}{UNDO}{UNDO}{REDO}"
                                           << "10:00 H10 V5 P0 B-- N--"
                                           << "";
    QTest::newRow("redo with ctrl+y") << ""
                                      << "p2{ENTER}p+1{ENTER}{UNDO}{UNDO}{REDOY}"
                                      << "10:00 H0 V0 P2 B-- N--"
                                      << "";
    QTest::newRow("a new change drops the redo") << ""
                                                 << "h=10{ENTER}{UNDO}v=2{ENTER}{REDO}{REDOY}"
                                                 << "10:00 H0 V2 P0 B-- N--"
                                                 << "";
    QTest::newRow("undo the indicators") << ""
                                         << "u{LEFT}{UP}n{RIGHT}{UNDO}{UNDO}"
                                         << "10:00 H0 V0 P0 B*- N--"
                                         << "";
    QTest::newRow("an arrow that changes nothing is no step") << ""
                                                              << "u{LEFT}{LEFT}n{UP}{UNDO}"
                                                              << "10:00 H0 V0 P0 B-- N--"
                                                              << "";
    QTest::newRow("undo and redo a clock set") << ""
                                               << "t12{ENTER}t.35{ENTER}{UNDO}{UNDO}{REDO}"
                                               << "12:00 H0 V0 P0 B-- N--"
                                               << "";
    QTest::newRow("an entry in progress is left alone") << ""
                                                        << "v=3{ENTER}h+12{UNDO}"
                                                        << "10:00 H0 V0 P0 B-- N--"
                                                        << "12";
    QTest::newRow("nothing to undo or redo") << ""
                                             << "{UNDO}{REDO}{REDOY}h+1{ENTER}{REDO}"
                                             << "10:00 H1 V0 P0 B-- N--"
                                             << "";
    QTest::newRow("pending entry kept") << ""
                                        << "h+12"
                                        << "10:00 H0 V0 P0 B-- N--"
                                        << "12";
}

void TestBoard::keySequences() {
    QFETCH(QString, bindings);
    QFETCH(QString, script);
    QFETCH(QString, expected);
    QFETCH(QString, entryText);
    if (!bindings.isEmpty()) {
        const auto kv = bindings.split(u'=');
        auto& s = m_shared.BoardSettings;
        const qint16 code = qint16(kv[1].toInt());
        if (kv[0] == u"HomeKey")
            s.HomeKey = code;
        else if (kv[0] == u"VisitorKey")
            s.VisitorKey = code;
        else if (kv[0] == u"BonusKey")
            s.BonusKey = code;
    }
    showBoard();
    type(script);
    QCOMPARE(captionsText(*m_board), expected);
    QCOMPARE(m_board->entry().EntryText, entryText);
    QVERIFY(!m_board->clockRunning());
}

void TestBoard::undoLeavesARunningClockAlone() {
    showBoard();
    type(QStringLiteral("t12{ENTER}s"));
    m_time.advance(5300);
    m_board->tmrClock1_Timer();
    // The set is not undone while the clock runs; a score is, and the clock runs on untouched.
    type(QStringLiteral("h=3{ENTER}{UNDO}{UNDO}"));
    QVERIFY(m_board->clockRunning());
    QCOMPARE(captionsText(*m_board), QStringLiteral("11:55 H0 V0 P0 B-- N--"));
    QCOMPARE(m_board->state().RunElapsed, Decimal::fromTenths(53));
    m_time.advance(1000);
    m_board->tmrClock1_Timer();
    QCOMPARE(captionsText(*m_board), QStringLiteral("11:54 H0 V0 P0 B-- N--"));
    // Redo of the score while running; then, stopped, the set is undone and the clock stands.
    type(QStringLiteral("{REDO}s{UNDO}"));
    QVERIFY(!m_board->clockRunning());
    QCOMPARE(captionsText(*m_board), QStringLiteral("11:54 H0 V0 P0 B-- N--"));
    type(QStringLiteral("{UNDO}"));
    QVERIFY(!m_board->clockRunning());
    QCOMPARE(captionsText(*m_board), QStringLiteral("10:00 H0 V0 P0 B-- N--"));
    // Redo brings back the board the undo left: the set with the 6.3 s run since it.
    type(QStringLiteral("{REDO}"));
    QCOMPARE(captionsText(*m_board), QStringLiteral("11:54 H0 V0 P0 B-- N--"));
    // A reset while running, undone: the time it showed comes back, the clock still stopped.
    type(QStringLiteral("s"));
    m_time.advance(20000);
    m_board->tmrClock1_Timer();
    type(QStringLiteral("r"));
    QCOMPARE(captionsText(*m_board), QStringLiteral("12:00 H0 V0 P0 B-- N--"));
    type(QStringLiteral("{UNDO}"));
    QVERIFY(!m_board->clockRunning());
    QCOMPARE(captionsText(*m_board), QStringLiteral("11:34 H0 V0 P0 B-- N--"));
    // Started from there it counts on from the time brought back.
    type(QStringLiteral("s"));
    m_time.advance(1000);
    m_board->tmrClock1_Timer();
    QCOMPARE(captionsText(*m_board), QStringLiteral("11:33 H0 V0 P0 B-- N--"));
}

void TestBoard::undoKeepsAtLeastAHundredSteps() {
    showBoard();
    QString script;
    for (int i = 0; i < 150; ++i)
        script += QStringLiteral("h+1{ENTER}");
    type(script);
    QCOMPARE(m_board->state().HomeScore, qint16(150));
    type(QString(QStringLiteral("{UNDO}")).repeated(150));
    QCOMPARE(m_board->state().HomeScore, qint16(0));
    type(QString(QStringLiteral("{REDOY}")).repeated(100));
    QCOMPARE(m_board->state().HomeScore, qint16(100));
}

void TestBoard::boardCommandsNeverReachTheInterpreter() {
    // Bindings on the control characters that Ctrl+Z and Ctrl+Y produce, and on F11's key code
    // (122, "z"): the board commands must not act as them, the "z" key itself still does.
    auto& s = m_shared.BoardSettings;
    s.HomeKey = 26;
    s.VisitorKey = 25;
    s.BonusKey = 'z';
    showBoard();
    QSignalSpy changed(m_board.get(), &frmTallyrun::gameChanged);
    QWidget* target = QApplication::focusWidget();
    const auto send = [&](Qt::Key key, Qt::KeyboardModifiers mods, const QString& text) {
        QKeyEvent down(QEvent::KeyPress, key, mods, text);
        QKeyEvent up(QEvent::KeyRelease, key, mods, text);
        QApplication::sendEvent(target, &down);
        QApplication::sendEvent(target, &up);
    };
    send(Qt::Key_Z, Qt::ControlModifier, QStringLiteral("\x1a"));
    send(Qt::Key_Y, Qt::ControlModifier, QStringLiteral("\x19"));
    send(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, QStringLiteral("\x1a"));
    QCOMPARE(m_board->entry().EntryMode, board::EntryMode::None);
    send(Qt::Key_F11, Qt::NoModifier, QString());
    QVERIFY(m_board->isFullScreen());
    QCOMPARE(m_board->entry().EntryMode, board::EntryMode::None);
    QCOMPARE(changed.count(), 0);
    type(QStringLiteral("z{LEFT}"));
    QCOMPARE(m_board->entry().EntryMode, board::EntryMode::Bonus);
    QCOMPARE(m_board->state().Bonus, board::IndicatorSides::Home);
    // The keys are taken wherever they enter the board: a panel, the window itself.
    target = m_board->HomeBack;
    send(Qt::Key_Z, Qt::ControlModifier, QStringLiteral("\x1a"));
    QCOMPARE(m_board->state().Bonus, board::IndicatorSides::None);
    target = m_board.get();
    send(Qt::Key_Y, Qt::ControlModifier, QStringLiteral("\x19"));
    QCOMPARE(m_board->state().Bonus, board::IndicatorSides::Home);
    send(Qt::Key_F11, Qt::NoModifier, QString());
    QVERIFY(!m_board->isFullScreen());
    QCOMPARE(m_board->entry().EntryMode, board::EntryMode::Bonus);
}

void TestBoard::clickOnPanelKeepsTheKeys() {
    showBoard();
    QTest::mouseClick(m_board->HomeBack, Qt::LeftButton);
    QTest::mouseClick(m_board->Time[2].control(), Qt::LeftButton);
    QTest::mouseClick(m_board->TimeBack, Qt::LeftButton);
    QTRY_VERIFY(m_board->txtKeys->hasFocus());
    type(QStringLiteral("h=7{ENTER}"));
    QCOMPARE(m_board->state().HomeScore, qint16(7));
    // A key that reaches a panel directly is interpreted once, like any other.
    QTest::keyClicks(m_board->VisitorBack, QStringLiteral("v=3"));
    QTest::keyClick(m_board->VisitorBack, Qt::Key_Return);
    QCOMPARE(m_board->state().VisitorScore, qint16(3));
}

void TestBoard::optionsAndStartScreenKeys() {
    int options = 0;
    int start = 0;
    bool keepWhileOpen = true;
    showBoard();
    auto optionsShown = connect(m_board.get(), &frmTallyrun::optionsWanted, this, [&] {
        ++options;
        keepWhileOpen = m_board->keepKeyFocus();
        m_shared.BoardSettings.TitleText = QStringLiteral("Changed");
    });
    auto startShown = connect(m_board.get(), &frmTallyrun::startScreenWanted, this, [&] { ++start; });
    type(QStringLiteral("u{UP}n{LEFT}h+12o"));
    QCOMPARE(options, 1);
    QVERIFY(!keepWhileOpen);
    QVERIFY(m_board->keepKeyFocus());
    // Colours applied again: every indicator off; the title taken again; the entry kept.
    QCOMPARE(captionsText(*m_board), QStringLiteral("10:00 H0 V0 P0 B-- N--"));
    QCOMPARE(m_board->windowTitle(), QStringLiteral("Tallyrun - Changed"));
    QCOMPARE(m_board->entry().EntryText, QStringLiteral("12"));
    QCOMPARE(m_board->entry().EntryMode, board::EntryMode::Home);
    type(QStringLiteral("{ESC}"));
    QCOMPARE(start, 1);
    // Without an options dialog or a start screen connected, the two keys do nothing at all.
    disconnect(optionsShown);
    disconnect(startShown);
    type(QStringLiteral("u{UP}o{ESC}"));
    QCOMPARE(captionsText(*m_board), QStringLiteral("10:00 H0 V0 P0 B** N--"));
    QVERIFY(m_board->keepKeyFocus());
    connect(m_board.get(), &frmTallyrun::optionsWanted, this, [&] { ++options; });
    // "O" is not "o"; a bonus key on "o" takes the key from the options.
    m_shared.BoardSettings.BonusKey = 'o';
    type(QStringLiteral("Oo"));
    QCOMPARE(options, 1);
    QCOMPARE(m_board->entry().EntryMode, board::EntryMode::Bonus);
}

void TestBoard::clockStartStopBanksTheRun() {
    showBoard();
    type(QStringLiteral("s"));
    QVERIFY(m_board->clockRunning());
    m_time.advance(5300);
    m_board->tmrClock1_Timer();
    type(QStringLiteral("s"));
    QVERIFY(!m_board->clockRunning());
    QCOMPARE(captionsText(*m_board), QStringLiteral("9:55 H0 V0 P0 B-- N--"));
    QCOMPARE(m_board->state().UsedBefore, Decimal::fromTenths(53));
    type(QStringLiteral("s"));
    m_time.advance(4700);
    m_board->tmrClock1_Timer();
    type(QStringLiteral("s"));
    QCOMPARE(captionsText(*m_board), QStringLiteral("9:50 H0 V0 P0 B-- N--"));
    QCOMPARE(m_board->state().UsedBefore, Decimal(10));
}

void TestBoard::clockStopWithinFirstTickUsesNothing() {
    showBoard();
    type(QStringLiteral("s"));
    m_time.advance(2000);
    m_board->tmrClock1_Timer();
    type(QStringLiteral("s"));
    // A second run stopped before its first tick adds nothing, though the first run used time.
    type(QStringLiteral("s"));
    m_time.advance(30);
    type(QStringLiteral("s"));
    QCOMPARE(m_board->state().UsedBefore, Decimal(2));
    QCOMPARE(captionsText(*m_board), QStringLiteral("9:58 H0 V0 P0 B-- N--"));
}

namespace {

// Counts the paint events each watched widget receives.
class PaintCounter : public QObject {
public:
    QHash<QObject*, int> paints;
    void watch(QObject* o) {
        paints[o] = 0;
        o->installEventFilter(this);
    }
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++paints[o];
        return false;
    }
    void reset() {
        for (auto& n : paints)
            n = 0;
    }
};

} // namespace

void TestBoard::tickPaintsOnlyWhatChanged() {
    showBoard();
    PaintCounter counter;
    for (int i = 1; i <= 4; ++i)
        counter.watch(m_board->Time[i].control());
    counter.watch(m_board->Shape2[0]);
    const auto flush = [] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
        QApplication::processEvents();
    };
    type(QStringLiteral("s"));
    flush();
    counter.reset();
    // 10:00 -> still 10:00 after 0.3 s (rounded half to even): nothing visible, nothing painted.
    m_time.advance(300);
    m_board->tmrClock1_Timer();
    flush();
    for (auto it = counter.paints.cbegin(); it != counter.paints.cend(); ++it)
        QCOMPARE(it.value(), 0);
    // 9:59: every clock cell changes, each is painted once; the colon stays as it is.
    m_time.advance(1000);
    m_board->tmrClock1_Timer();
    flush();
    QCOMPARE(captionsText(*m_board).section(u' ', 0, 0), QStringLiteral("9:59"));
    for (int i = 1; i <= 4; ++i)
        QCOMPARE(counter.paints.value(m_board->Time[i].control()), 1);
    QCOMPARE(counter.paints.value(m_board->Shape2[0]), 0);
    // 9:58: only the units cell.
    counter.reset();
    m_time.advance(1000);
    m_board->tmrClock1_Timer();
    flush();
    QCOMPARE(counter.paints.value(m_board->Time[4].control()), 1);
    for (int i = 1; i <= 3; ++i)
        QCOMPARE(counter.paints.value(m_board->Time[i].control()), 0);
}

void TestBoard::gameChangedOncePerVisibleChange() {
    showBoard();
    QSignalSpy changed(m_board.get(), &frmTallyrun::gameChanged);
    const struct {
        const char* keys;
        int emitted;
    } rows[] = {
        {"h+2{ENTER}", 1}, {"h+0{ENTER}", 0}, {"v=5{ENTER}", 1}, {"p+1{ENTER}", 1}, {"u{LEFT}", 1},
        {"u{LEFT}", 0},    {"n{RIGHT}", 1},   {"t5{ENTER}", 1},  {"r", 0},          {"h+", 0},
        {"{ENTER}", 0},    {" ", 0},          {"s", 1},          {"s", 1},
    };
    for (const auto& row : rows) {
        changed.clear();
        type(QString::fromLatin1(row.keys));
        QVERIFY2(changed.count() == row.emitted, row.keys);
    }
    // A running clock tells of every change of what it shows, and of nothing else.
    type(QStringLiteral("s"));
    changed.clear();
    m_time.advance(300);
    m_board->tmrClock1_Timer();
    QCOMPARE(changed.count(), 0);
    m_time.advance(1000);
    m_board->tmrClock1_Timer();
    QCOMPARE(changed.count(), 1);
}

void TestBoard::clockAcrossTheMinuteMark() {
    showBoard();
    type(QStringLiteral("t1{ENTER}s"));
    m_board->tmrClock1_Timer();
    QCOMPARE(captionsText(*m_board), QStringLiteral("1:00 H0 V0 P0 B-- N--"));
    QStringList seen;
    for (int i = 0; i < 600; ++i) {
        m_time.advance(100);
        m_board->tmrClock1_Timer();
        seen << captionsText(*m_board).section(u' ', 0, 0);
    }
    QCOMPARE(seen.at(0), QStringLiteral("59.9"));
    QCOMPARE(seen.at(1), QStringLiteral("59.8"));
    QCOMPARE(seen.at(590), QStringLiteral("0.9"));
    QCOMPARE(seen.at(598), QStringLiteral("0.1"));
    QCOMPARE(seen.at(599), QStringLiteral("0.0"));
    QVERIFY(!m_board->clockRunning());
}

void TestBoard::clockRunsOut() {
    showBoard();
    type(QStringLiteral("t.05{ENTER}s"));
    m_time.advance(4950);
    m_board->tmrClock1_Timer();
    QCOMPARE(captionsText(*m_board).section(u' ', 0, 0), QStringLiteral("0.1"));
    m_time.advance(100);
    m_board->tmrClock1_Timer();
    QVERIFY(!m_board->clockRunning());
    QCOMPARE(captionsText(*m_board).section(u' ', 0, 0), QStringLiteral("0.0"));
    QCOMPARE(m_board->state().UsedBefore, Decimal(5));
    // Started again, the first tick finds no time left and stops at once.
    type(QStringLiteral("s"));
    QVERIFY(m_board->clockRunning());
    m_time.advance(40);
    m_board->tmrClock1_Timer();
    QVERIFY(!m_board->clockRunning());
    QCOMPARE(captionsText(*m_board).section(u' ', 0, 0), QStringLiteral("0.0"));
    // Reset gives the set time back.
    type(QStringLiteral("r"));
    QCOMPARE(captionsText(*m_board).section(u' ', 0, 0), QStringLiteral("5.0"));
}

void TestBoard::clockIgnoresSystemTimeJumpsAndMidnight() {
    m_time.local = {2026, 12, 31, 23, 59, 58, 500};
    showBoard();
    type(QStringLiteral("s"));
    m_time.advance(3000); // across midnight into the new year
    m_board->tmrClock1_Timer();
    QCOMPARE(m_board->state().RunElapsed, Decimal(3));
    // The system time jumps an hour forward, then two hours back: the game clock counts on.
    m_time.local.hour = 1;
    m_time.advance(1000);
    m_board->tmrClock1_Timer();
    QCOMPARE(m_board->state().RunElapsed, Decimal(4));
    m_time.local = {2026, 12, 31, 22, 0, 0, 0};
    m_time.advance(1000);
    m_board->tmrClock1_Timer();
    QCOMPARE(m_board->state().RunElapsed, Decimal(5));
    QVERIFY(m_board->clockRunning());
    QCOMPARE(captionsText(*m_board).section(u' ', 0, 0), QStringLiteral("9:55"));
}

void TestBoard::setAndResetWhileRunning() {
    showBoard();
    type(QStringLiteral("s"));
    m_time.advance(2000);
    m_board->tmrClock1_Timer();
    type(QStringLiteral("t99.6{ENTER}"));
    QVERIFY(m_board->clockRunning());
    type(QStringLiteral("t20.30{ENTER}"));
    QVERIFY(!m_board->clockRunning());
    QCOMPARE(captionsText(*m_board).section(u' ', 0, 0), QStringLiteral("20:30"));
    type(QStringLiteral("s"));
    m_time.advance(2000);
    m_board->tmrClock1_Timer();
    type(QStringLiteral("r"));
    QVERIFY(!m_board->clockRunning());
    QCOMPARE(captionsText(*m_board).section(u' ', 0, 0), QStringLiteral("20:30"));
    QCOMPARE(m_board->state().UsedBefore, Decimal(0));
}

void TestBoard::keysFasterThanTicksAreAllTaken() {
    showBoard();
    type(QStringLiteral("s"));
    // A burst of keys between two ticks: every one of them counts.
    QString burst;
    for (int i = 0; i < 50; ++i)
        burst += QStringLiteral("h+1{ENTER}");
    type(burst);
    m_time.advance(100);
    m_board->tmrClock1_Timer();
    QCOMPARE(m_board->state().HomeScore, qint16(50));
    // A number of a million digits is limited without a fuss.
    m_board->Form_KeyPress('v');
    m_board->Form_KeyPress('=');
    for (int i = 0; i < 1'000'000; ++i)
        m_board->Form_KeyPress('9');
    m_board->Form_KeyPress(13);
    QCOMPARE(m_board->state().VisitorScore, qint16(199));
}

void TestBoard::realShortRun() {
    platform::setTimeSource(nullptr);
    showBoard();
    type(QStringLiteral("s"));
    // Wait on the board's own measurement, not a fixed time.
    QTRY_VERIFY_WITH_TIMEOUT(m_board->state().RunElapsed >= Decimal(2), 10000);
    type(QStringLiteral("s"));
    const Decimal used = m_board->state().UsedBefore;
    QVERIFY(used >= Decimal(2));
    QVERIFY(used < Decimal(3));
    QCOMPARE(captionsText(*m_board).section(u' ', 0, 0), QStringLiteral("9:58"));
}

void TestBoard::largeDisplayReadsBack_data() {
    QTest::addColumn<QSize>("client");
    QTest::newRow("1280x720") << QSize(1280, 720);
    QTest::newRow("1920x1080") << QSize(1920, 1080);
    QTest::newRow("3840x2160") << QSize(3840, 2160);
}

void TestBoard::largeDisplayReadsBack() {
    QFETCH(QSize, client);
    showBoard();
    type(QStringLiteral("h=105{ENTER}v=57{ENTER}p3{ENTER}t12.5{ENTER}"));
    m_board->resize(client);
    QTRY_COMPARE(m_board->size(), client);
    // Cells scale with the height, positions with the width: read every digit where it now is.
    const QImage shot = m_board->grab().toImage();
    const auto& s = m_shared.BoardSettings;
    using namespace BoardReader;
    const QRgb scoreLit = platform::toQColor(s.ScoreColor).rgb();
    QCOMPARE(readClock(shot, *m_board, platform::toQColor(s.TimeColor).rgb(),
                       platform::toQColor(s.BorderColor).rgb()),
             QStringLiteral("12:50"));
    QCOMPARE(readScore(shot, *m_board, true, scoreLit), QStringLiteral("105"));
    QCOMPARE(readScore(shot, *m_board, false, scoreLit), QStringLiteral("57"));
    QCOMPARE(readCell(shot, *m_board, m_board->Period, platform::toQColor(s.PeriodColor).rgb()), QChar(u'3'));
    const double ratio = m_board->OuterHeight() / 7200;
    QCOMPARE(m_board->Time[1].control()->property("LightDiameter").toDouble(), std::round(220 * ratio));
    // Back at the design size, the design again.
    m_board->setOuterSize(9600, 7200);
    QTRY_COMPARE(m_board->TimeBack->twipsGeometry(), QRectF(1553, 960, 6375, 1980));
    QCOMPARE(m_board->Time[1].control()->property("LightDiameter").toInt(), 220);
}

QTEST_MAIN(TestBoard)
// The key sink loses the focus while the window is being torn down; its handler must not reach the
// board by then (the sanitizer build reports a call on the destroyed board otherwise).
void TestBoard::destroyedWhileShown() {
    showBoard();
    QPointer<QWidget> keySink = m_board->txtKeys;
    QVERIFY(keySink->hasFocus());
    m_board.reset();
    QVERIFY(keySink.isNull());
    QVERIFY(!QApplication::focusWidget());
}

// Eight distinct colours, so that each step shows which setting it applied: a swap of any two
// settings, a step left out or a step that goes to the wrong control fails here.
void TestBoard::everyColourStep() {
    showBoard();
    type(QStringLiteral("u{UP}n{LEFT}")); // both bonus lights and the home possession light on
    QCOMPARE(m_board->state().Bonus, board::IndicatorSides::Both);
    QCOMPARE(m_board->state().Poss, board::IndicatorSides::Home);

    auto& s = m_shared.BoardSettings;
    s.TimeColor = 0x0000FF;
    s.LEDBack = 0x101010;
    s.ScoreColor = 0x0080FF;
    s.PeriodColor = 0x00C000;
    s.FormBack = 0x404040;
    s.BorderColor = 0xFFFFFF;
    s.HomeColor = 0xFF8000;
    s.VisitorColor = 0x00FFFF;
    m_board->UpdateFormColors();
    const frmTallyrun& b = *m_board;

    const auto cellColours = [](const board::LightCell& cell) {
        QList<qint32> out;
        for (const char* name : {"BackColor", "UnlitColor", "LitColor"})
            out << platform::Dispatch::GetProperty(cell.control(), QString::fromLatin1(name)).value.toInt();
        return out;
    };
    const QList<qint32> timeCell{s.LEDBack, s.LEDBack, s.TimeColor};
    const QList<qint32> scoreCell{s.LEDBack, s.LEDBack, s.ScoreColor};
    QCOMPARE(b.lblTitle->ForeColor(), s.BorderColor); // 1
    for (int i = 1; i <= 4; ++i)
        QCOMPARE(cellColours(b.Time[i]), timeCell);   // 2
    QCOMPARE(b.TimeBack->BackColor(), s.LEDBack);     // 3
    QCOMPARE(b.lblBonus->ForeColor(), s.BorderColor); // 4
    QCOMPARE(b.shpBonusH->FillColor(), s.FormBack);   // 5
    QCOMPARE(b.shpBonusV->FillColor(), s.FormBack);
    QCOMPARE(b.lblPoss->ForeColor(), s.BorderColor); // 6
    QCOMPARE(b.shpPossH->FillColor(), s.FormBack);   // 7
    QCOMPARE(b.shpPossV->FillColor(), s.FormBack);
    for (const board::LightCell& cell : b.Home)
        QCOMPARE(cellColours(cell), scoreCell);   // 8
    QCOMPARE(b.HomeBack->BackColor(), s.LEDBack); // 9
    for (const board::LightCell& cell : b.Visitor)
        QCOMPARE(cellColours(cell), scoreCell);                                            // 10
    QCOMPARE(b.VisitorBack->BackColor(), s.LEDBack);                                       // 11
    QCOMPARE(cellColours(b.Period), (QList<qint32>{s.LEDBack, s.LEDBack, s.PeriodColor})); // 12
    QCOMPARE(b.Shape1->BorderColor(), s.BorderColor);                                      // 13
    QCOMPARE(b.Shape2[0]->FillColor(), s.BorderColor);                                     // 14
    QCOMPARE(b.Shape2[1]->FillColor(), s.BorderColor);
    QCOMPARE(b.lblPeriod->ForeColor(), s.BorderColor);   // 15
    QCOMPARE(b.lblHome->ForeColor(), s.HomeColor);       // 16
    QCOMPARE(b.lblVisitor->ForeColor(), s.VisitorColor); // 17
    QCOMPARE(b.BackColor(), s.FormBack);                 // 18
    for (const platform::Shape* indicator : {b.shpBonusH, b.shpBonusV, b.shpPossH, b.shpPossV})
        QCOMPARE(indicator->BorderColor(), s.LEDBack); // 19
    // The indicators are off in the game state too.
    QCOMPARE(b.state().Bonus, board::IndicatorSides::None);
    QCOMPARE(b.state().Poss, board::IndicatorSides::None);

    // And on the screen: a spectator sees the new colours.
    const QImage shot = m_board->grab().toImage();
    QCOMPARE(BoardReader::readCell(shot, b, b.Period, platform::toQColor(s.PeriodColor).rgb()), QChar(u'0'));
    QVERIFY(BoardReader::near(BoardReader::centreColor(shot, b, b.HomeBack),
                              platform::toQColor(s.LEDBack).rgb()));
}

// A game put in place from outside the keyboard (a saved game) is drawn as any other change.
void TestBoard::restoredGameIsDrawn() {
    showBoard();
    board::GameSnapshot saved;
    saved.HomeScore = 105;
    saved.VisitorScore = 7;
    saved.PeriodNumber = 3;
    saved.Poss = board::IndicatorSides::Visitor;
    saved.ClockSetting = 720;
    saved.ClockUsed = Decimal::fromTenths(53);
    m_board->game().restoreGame(saved);
    const frmTallyrun& b = *m_board;
    QCOMPARE(b.Time[2].caption(), qint16(1)); // 11:55
    QCOMPARE(b.Time[4].caption(), qint16(5));
    QCOMPARE(b.shpPossV->FillColor(), m_shared.BoardSettings.TimeColor);
    QCOMPARE(captionsText(b), QStringLiteral("11:55 H105 V7 P3 B-- N-*"));
    // Ctrl+N: a fresh game shows ten minutes; undone, the game comes back.
    type(QStringLiteral("{NEWGAME}"));
    QCOMPARE(b.Time[1].caption(), qint16(1)); // 10:00
    QCOMPARE(captionsText(b), QStringLiteral("10:00 H0 V0 P0 B-- N--"));
    type(QStringLiteral("{UNDO}"));
    QCOMPARE(captionsText(b), QStringLiteral("11:55 H105 V7 P3 B-- N-*"));
}

#include "tst_frmTallyrun.moc"
