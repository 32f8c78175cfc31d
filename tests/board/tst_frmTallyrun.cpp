// The board window: a fresh game as rendered, keys reaching the game wherever they enter the window,
// what a tick paints, the colours, resizing, and a short real run on the window's own timer. The
// game it shows (the command language, the clock, undo) is tested without a window in tst_game.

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
    void boardCommandsNeverReachTheInterpreter();
    void clickOnPanelKeepsTheKeys();
    void optionsAndStartScreenKeys();
    void tickPaintsOnlyWhatChanged();
    void gameChangedOncePerVisibleChange();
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

void TestBoard::realShortRun() {
    platform::setTimeSource(nullptr);
    showBoard();
    type(QStringLiteral("s"));
    // Wait on the board's own measurement, not a fixed time.
    QTRY_VERIFY_WITH_TIMEOUT(m_board->game().clock().runElapsed() >= Decimal(2), 10000);
    type(QStringLiteral("s"));
    const Decimal used = m_board->game().clock().usedBefore();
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
