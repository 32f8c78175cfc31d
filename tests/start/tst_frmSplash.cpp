// The start screen: its design, its load, the growth to the instructions, which clicks continue,
// the options button, and its trips over the board (Esc and back, closed through the window system).

#include "assets/LightArt.h"
#include "board/frmTallyrun.h"
#include "platform/widgets/StandardControls.h"
#include "platform/widgets/Twips.h"
#include "settings/BoardSettings.h"
#include "settings/modGrabKeys.h"
#include "start/InstructionsBox.h"
#include "start/frmSplash.h"
#include "support/OwnGameBoard.h"
#include "support/ScratchStore.h"
#include "support/WhenModal.h"

#include <QAbstractScrollArea>
#include <QAccessible>
#include <QAccessibleTextInterface>
#include <QApplication>
#include <QGroupBox>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <QWindow>

#include <functional>

using platform::pixelRect;
using start::frmSplash;

namespace {

using Pick = std::function<QWidget*(frmSplash&)>;

// Waits until the window has grown to its target, its timer has stopped and the window system has
// caught up.
bool waitUntilGrown(frmSplash& s) {
    return QTest::qWaitFor([&] { return !s.tmrResize->isActive(); }, 5000) &&
           QTest::qWaitFor([&] { return s.height() == platform::pixels(s.WindowHeight()); }, 5000);
}

// Esc on the board brings a start screen, loaded afresh, back over it, as the program connects the
// two; `boardWanted` runs when that start screen asks for the board.
void startScreenOnEsc(board::frmTallyrun& board, settings::modGrabKeys& shared,
                      const std::function<void()>& boardWanted) {
    QObject::connect(&board, &board::frmTallyrun::startScreenWanted, &board, [&board, &shared, boardWanted] {
        auto* splash = new frmSplash(shared, &board);
        QObject::connect(splash, &frmSplash::boardWanted, splash, boardWanted);
        splash->ShowModal();
    });
}

// Runs `inside` while the start screen is shown modally over the board after Esc, then makes sure the
// start screen closes again (by `inside` or, failing that, here), so the modal wait always ends.
void withStartScreenOverBoard(board::frmTallyrun& board, const std::function<void(frmSplash&)>& inside) {
    bool ran = false;
    whenModal<frmSplash>([&ran, inside](frmSplash* splash) {
        ran = true;
        QPointer<frmSplash> guard = splash;
        inside(*splash);
        if (guard) guard->close();
    });
    QTest::keyClick(board.txtKeys, Qt::Key_Escape);
    QVERIFY(ran);
}

void typeInto(QWidget* w, const QString& keys) {
    for (const QChar c : keys)
        QTest::keyClick(w, c.toLatin1());
}

} // namespace

class tst_frmSplash : public QObject {
    Q_OBJECT

private slots:
    void init();

    void design_data();
    void design();
    void texts();
    void instructionsShown();
    void instructionsBoxMadeWhenWanted();
    void storedBindings_data();
    void storedBindings();
    void loadCutsAndCentres();
    void centredOn1600x1200();
    void growthReachesFullHeight();
    void secondPress_data();
    void secondPress();
    void clicks_data();
    void clicks();
    void focusAndAccessKeys();
    void optionsButtonWithoutDialog();
    void logoIsSharp();

    void escFromBoardAndBack();
    void windowSystemCloseOverBoard();
    void windowSystemCloseAtStart();

private:
    ScratchStore m_store;
};

void tst_frmSplash::init() {
    m_store.clear();
}

// Every control at its design place (twips, relative to its container), font and alignment.
void tst_frmSplash::design_data() {
    QTest::addColumn<Pick>("pick");
    QTest::addColumn<QRectF>("twips");
    QTest::addColumn<QString>("family");
    QTest::addColumn<double>("points");
    QTest::addColumn<int>("alignment");

    const QString serif = QStringLiteral("Liberation Serif");
    const int left = platform::Label::LeftJustify, centre = platform::Label::Center,
              right = platform::Label::RightJustify;
    QTest::newRow("frameSplash") << Pick([](frmSplash& s) { return s.frameSplash; })
                                 << QRectF(120, 0, 6000, 3120) << QString() << 0.0 << 0;
    QTest::newRow("lblName") << Pick([](frmSplash& s) { return s.lblName; }) << QRectF(653, 240, 4935, 735)
                             << serif << 27.75 << centre;
    QTest::newRow("lblClick") << Pick([](frmSplash& s) { return s.lblClick; }) << QRectF(2520, 960, 1335, 255)
                              << QStringLiteral("Liberation Sans") << 8.25 << left;
    QTest::newRow("lblSystem") << Pick([](frmSplash& s) { return s.lblSystem; })
                               << QRectF(4200, 960, 1455, 375) << serif << 15.75 << right;
    QTest::newRow("lblVersion") << Pick([](frmSplash& s) { return s.lblVersion; })
                                << QRectF(3480, 1440, 2175, 375) << serif << 15.75 << right;
    QTest::newRow("picLogo") << Pick([](frmSplash& s) { return s.picLogo; }) << QRectF(720, 1080, 1890, 1890)
                             << QString() << 0.0 << 0;
    QTest::newRow("cmdInstr") << Pick([](frmSplash& s) { return s.cmdInstr; })
                              << QRectF(3120, 2160, 1215, 375) << QString() << 0.0 << 0;
    QTest::newRow("cmdOptions") << Pick([](frmSplash& s) { return s.cmdOptions; })
                                << QRectF(4680, 2160, 1215, 375) << QString() << 0.0 << 0;
    QTest::newRow("txtInstr") << Pick([](frmSplash& s) { return s.instructions(); })
                              << QRectF(240, 3240, 5775, 2295) << QStringLiteral("Liberation Sans") << 9.75
                              << 0;
}

void tst_frmSplash::design() {
    QFETCH(Pick, pick);
    QFETCH(QRectF, twips);
    QFETCH(QString, family);
    QFETCH(double, points);
    QFETCH(int, alignment);
    settings::modGrabKeys shared;
    frmSplash splash(shared);
    QWidget* w = pick(splash);
    QCOMPARE(w->geometry(), pixelRect(twips));
    if (family.isEmpty()) return;
    const auto* label = qobject_cast<platform::Label*>(w);
    const QFont font = label ? label->displayFont() : w->font();
    const QFontInfo info(font);
    QCOMPARE(info.family(), family);
    QCOMPARE(info.pixelSize(), qRound(platform::pointsToPixels(points)));
    if (label) QCOMPARE(label->Alignment(), alignment);
}

void tst_frmSplash::texts() {
    settings::modGrabKeys shared;
    frmSplash splash(shared);
    QCOMPARE(splash.lblName->Caption(), QStringLiteral("Tallyrun"));
    QCOMPARE(splash.lblClick->Caption(), QStringLiteral("Click to continue."));
    // The version comes from the build's one version number.
    QCOMPARE(splash.lblVersion->Caption(), QStringLiteral("Version " TALLYRUN_VERSION));
#ifdef Q_OS_LINUX
    QCOMPARE(splash.lblSystem->Caption(), QStringLiteral("Linux"));
#endif
    QCOMPARE(splash.cmdInstr->text(), QStringLiteral("&Instructions"));
    QCOMPARE(splash.cmdOptions->text(), QStringLiteral("&Options"));
    QVERIFY(splash.windowFlags() & Qt::FramelessWindowHint);
}

// The text box holds the text exactly, shows it as eleven lines without marks for the CR, wraps them
// at its width, scrolls vertically, and reads the same lines to assistive technology.
void tst_frmSplash::instructionsShown() {
    settings::modGrabKeys shared;
    frmSplash splash(shared);
    const QString expected = start::InstructionsBox(settings::defaultSettings());
    QCOMPARE(shared.BoardSettings, settings::defaultSettings());
    QCOMPARE(splash.instructions()->Text(), expected);
    splash.InstructionsBox();
    splash.InstructionsBox();
    QCOMPARE(splash.instructions()->Text(), expected);

    QString lines = expected;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QCOMPARE(splash.instructions()->document()->blockCount(), 11);
    QCOMPARE(splash.instructions()->toPlainText(), lines);
    QVERIFY(!splash.instructions()->toPlainText().contains(u'\r'));

    QAccessibleInterface* access = QAccessible::queryAccessibleInterface(splash.instructions());
    QVERIFY(access && access->textInterface());
    QCOMPARE(access->text(QAccessible::Name), QStringLiteral("Instructions"));
    QAccessibleTextInterface* text = access->textInterface();
    QCOMPARE(text->text(0, text->characterCount()), lines);

    splash.show();
    splash.cmdInstr->click();
    QVERIFY(waitUntilGrown(splash));
    QVERIFY(splash.instructions()->verticalScrollBar()->isVisible());
    int shownLines = 0;
    for (QTextBlock b = splash.instructions()->document()->begin(); b.isValid(); b = b.next())
        shownLines += b.layout()->lineCount();
    QVERIFY2(shownLines > 11, qPrintable(QString::number(shownLines)));
}

// The box is made by the Instructions button, shown and holding the current text: until then the
// window has no scroll area, since Qt passes every event of the program through its gesture
// recognisers from the moment any scroll area is made, and the box would lie below the window's
// bottom edge anyway. Tab then moves between the two buttons.
void tst_frmSplash::instructionsBoxMadeWhenWanted() {
    settings::modGrabKeys shared;
    frmSplash splash(shared);
    splash.show();
    QVERIFY(QTest::qWaitForWindowActive(&splash));
    QVERIFY(splash.findChildren<QAbstractScrollArea*>().isEmpty());
    QCOMPARE(QApplication::focusWidget(), splash.cmdInstr);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), splash.cmdOptions);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), splash.cmdInstr);
    QVERIFY(splash.findChildren<QAbstractScrollArea*>().isEmpty());

    splash.cmdInstr->click();
    QVERIFY(splash.txtInstr);
    QCOMPARE(splash.instructions(), splash.txtInstr);
    QCOMPARE(splash.txtInstr->Text(), start::InstructionsBox(settings::defaultSettings()));
    QVERIFY(waitUntilGrown(splash));
    QVERIFY(splash.txtInstr->isVisible());
    QCOMPARE(splash.findChildren<QAbstractScrollArea*>().size(), 1);
    splash.cmdOptions->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), splash.txtInstr);
}

// What the store holds, however it was edited, comes out as a binding with a character.
void tst_frmSplash::storedBindings_data() {
    QTest::addColumn<QByteArray>("homeKey");
    QTest::addColumn<QString>("shown");
    QTest::newRow("upper case") << QByteArray("72") << QStringLiteral("home = ' H '");
    QTest::newRow("300, outside the codes") << QByteArray("300") << QStringLiteral("home = ' h '");
    QTest::newRow("0") << QByteArray("0") << QStringLiteral("home = ' h '");
    QTest::newRow("-5") << QByteArray("-5") << QStringLiteral("home = ' h '");
    QTest::newRow("text") << QByteArray("home") << QStringLiteral("home = ' h '");
}

void tst_frmSplash::storedBindings() {
    QFETCH(QByteArray, homeKey);
    QFETCH(QString, shown);
    m_store.writeBytes("[KeySettings]\nHomeKey=" + homeKey + "\n");
    settings::modGrabKeys shared;
    frmSplash splash(shared);
    QVERIFY2(splash.instructions()->Text().contains(shown), qPrintable(splash.instructions()->Text()));
}

void tst_frmSplash::loadCutsAndCentres() {
    settings::modGrabKeys shared;
    frmSplash splash(shared);
    splash.show();
    QVERIFY(QTest::qWaitForWindowExposed(&splash));
    QCOMPARE(splash.size(), QSize(416, 216));
    QCOMPARE(splash.WindowHeight(), 3240.0);
    QCOMPARE(splash.frameSplash->height(), 208);
    QCOMPARE(splash.TargetHeight(), qint16(0));
    QVERIFY(!splash.tmrResize->isActive());
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QPoint expected(screen.x() + platform::pixels((screen.width() * 15.0 - 6240) / 2),
                          screen.y() + platform::pixels((screen.height() * 15.0 - 5880) / 2));
    QTRY_COMPARE(splash.frameGeometry().topLeft(), expected);
}

void tst_frmSplash::centredOn1600x1200() {
    if (QGuiApplication::primaryScreen()->geometry().size() != QSize(1600, 1200))
        QSKIP("needs a 1600 x 1200 screen");
    settings::modGrabKeys shared;
    frmSplash splash(shared);
    splash.show();
    QVERIFY(QTest::qWaitForWindowExposed(&splash));
    // Left (24000 - 6240) / 2 = 8880 twips; top (18000 - 5880) / 2 = 6060 twips.
    QTRY_COMPARE(splash.frameGeometry(), QRect(592, 404, 416, 216));
    splash.cmdInstr->click();
    QVERIFY(waitUntilGrown(splash));
    QTRY_COMPARE(splash.frameGeometry(), QRect(592, 404, 416, 392));
}

void tst_frmSplash::growthReachesFullHeight() {
    settings::modGrabKeys shared;
    frmSplash splash(shared);
    splash.show();
    QVERIFY(QTest::qWaitForWindowExposed(&splash));
    const QPoint topLeft = splash.pos();
    QList<double> heights;
    connect(splash.tmrResize, &QTimer::timeout, &splash, [&] { heights << splash.WindowHeight(); });
    splash.cmdInstr->click();
    QCOMPARE(splash.TargetHeight(), qint16(5880));
    QVERIFY(waitUntilGrown(splash));
    // 33 ticks grow the window, the 34th finds it at its full height and stops the timer.
    QCOMPARE(heights.size(), 34);
    QVERIFY(qAbs(heights[0] - 3689.8) < 0.01);
    QVERIFY(qAbs(heights[1] - 4063.13) < 0.01);
    QVERIFY(heights[32] >= 5880 && heights[32] < 5880.5);
    QCOMPARE(heights[33], heights[32]);
    // The window system may follow a little later.
    QTRY_COMPARE(splash.height(), 392);
    QCOMPARE(splash.frameSplash->height(), 384);
    QCOMPARE(splash.pos(), topLeft);
}

void tst_frmSplash::secondPress_data() {
    QTest::addColumn<int>("ticksBefore");
    QTest::newRow("while growing") << 10;
    QTest::newRow("when open") << -1;
}

void tst_frmSplash::secondPress() {
    QFETCH(int, ticksBefore);
    settings::modGrabKeys shared;
    frmSplash splash(shared);
    splash.show();
    QVERIFY(QTest::qWaitForWindowExposed(&splash));
    QSignalSpy ticks(splash.tmrResize, &QTimer::timeout);
    splash.cmdInstr->click();
    if (ticksBefore > 0) {
        QTRY_VERIFY(ticks.count() >= ticksBefore);
        splash.cmdInstr->click();
        QCOMPARE(splash.TargetHeight(), qint16(5880));
        QVERIFY(waitUntilGrown(splash));
        QCOMPARE(ticks.count(), 34);
    } else {
        QVERIFY(waitUntilGrown(splash));
        const double open = splash.WindowHeight();
        ticks.clear();
        splash.cmdInstr->click();
        QVERIFY(waitUntilGrown(splash));
        QCOMPARE(ticks.count(), 1);
        QCOMPARE(splash.WindowHeight(), open);
    }
    QTRY_COMPARE(splash.height(), 392);
}

// Which clicks continue to the board: everything but the two buttons and the text box.
void tst_frmSplash::clicks_data() {
    QTest::addColumn<Pick>("pick");
    QTest::addColumn<QPoint>("at"); // in the picked widget; (-1, -1) for its centre
    QTest::addColumn<bool>("open");
    QTest::addColumn<bool>("continues");

    const QPoint centre(-1, -1);
    const auto window = Pick([](frmSplash& s) { return &s; });
    QTest::newRow("left margin") << window << QPoint(3, 100) << false << true;
    QTest::newRow("right margin") << window << QPoint(412, 100) << false << true;
    QTest::newRow("bottom margin, open") << window << QPoint(200, 389) << true << true;
    QTest::newRow("frame") << Pick([](frmSplash& s) { return s.frameSplash; }) << QPoint(380, 190) << false
                           << true;
    QTest::newRow("lblName") << Pick([](frmSplash& s) { return s.lblName; }) << centre << false << true;
    QTest::newRow("lblClick") << Pick([](frmSplash& s) { return s.lblClick; }) << centre << false << true;
    QTest::newRow("lblSystem") << Pick([](frmSplash& s) { return s.lblSystem; }) << centre << false << true;
    QTest::newRow("lblVersion") << Pick([](frmSplash& s) { return s.lblVersion; }) << centre << false << true;
    QTest::newRow("picLogo") << Pick([](frmSplash& s) { return s.picLogo; }) << centre << false << true;
    QTest::newRow("cmdInstr") << Pick([](frmSplash& s) { return s.cmdInstr; }) << centre << false << false;
    QTest::newRow("cmdOptions") << Pick([](frmSplash& s) { return s.cmdOptions; }) << centre << false
                                << false;
    QTest::newRow("txtInstr text") << Pick([](frmSplash& s) { return s.instructions()->viewport(); })
                                   << centre << true << false;
    QTest::newRow("txtInstr scroll bar")
        << Pick([](frmSplash& s) { return s.instructions()->verticalScrollBar(); }) << centre << true
        << false;
}

void tst_frmSplash::clicks() {
    QFETCH(Pick, pick);
    QFETCH(QPoint, at);
    QFETCH(bool, open);
    QFETCH(bool, continues);
    settings::modGrabKeys shared;
    int boards = 0;
    frmSplash splash(shared);
    QObject::connect(&splash, &frmSplash::boardWanted, &splash, [&] { ++boards; });
    splash.show();
    QVERIFY(QTest::qWaitForWindowExposed(&splash));
    if (open) {
        splash.cmdInstr->click();
        QVERIFY(waitUntilGrown(splash));
    }
    QWidget* w = pick(splash);
    QTest::mouseClick(w, Qt::LeftButton, {}, at == QPoint(-1, -1) ? w->rect().center() : at);
    QCOMPARE(boards, continues ? 1 : 0);
    QCOMPARE(splash.isVisible(), !continues);
}

void tst_frmSplash::focusAndAccessKeys() {
    settings::modGrabKeys shared;
    int options = 0;
    frmSplash splash(shared);
    connect(&splash, &frmSplash::optionsWanted, this, [&] {
        ++options;
        // Asked for by a window, which the dialog is to be shown over.
        const auto* owner = qobject_cast<QWidget*>(sender());
        QVERIFY(owner);
        shared.BoardSettings.HomeKey = 'H';
    });
    splash.show();
    QVERIFY(QTest::qWaitForWindowActive(&splash));
    QCOMPARE(QApplication::focusWidget(), splash.cmdInstr);
    QVERIFY(splash.instructions()->Text().contains(QStringLiteral("home = ' h '")));

    // An access key presses its button briefly, as a click would.
    QTest::keyClick(splash.windowHandle(), Qt::Key_O, Qt::AltModifier);
    QTRY_COMPARE(options, 1);
    // The instructions follow the bindings as the dialog left them.
    QVERIFY(splash.instructions()->Text().contains(QStringLiteral("home = ' H '")));

    QTest::keyClick(splash.windowHandle(), Qt::Key_I, Qt::AltModifier);
    QTRY_COMPARE(splash.TargetHeight(), qint16(5880));
    QVERIFY(waitUntilGrown(splash));
    QTRY_COMPARE(splash.height(), 392);
    QVERIFY(splash.isVisible());
}

void tst_frmSplash::optionsButtonWithoutDialog() {
    settings::modGrabKeys shared;
    frmSplash splash(shared);
    splash.show();
    QVERIFY(QTest::qWaitForWindowExposed(&splash));
    const QString text = splash.instructions()->Text();
    splash.cmdOptions->click();
    QVERIFY(splash.isVisible());
    QCOMPARE(splash.height(), 216);
    QCOMPARE(splash.instructions()->Text(), text);
    QCOMPARE(QApplication::topLevelWidgets().count(&splash), 1);
}

// The logo is drawn for the screen's pixel density: at a ratio of 2 its 126 logical pixels are 252
// device pixels of a logo drawn at that size, not an enlarged small one.
void tst_frmSplash::logoIsSharp() {
    settings::modGrabKeys shared;
    frmSplash splash(shared);
    splash.show();
    QVERIFY(QTest::qWaitForWindowExposed(&splash));
    const qreal ratio = splash.devicePixelRatioF();
    const QImage shown = splash.picLogo->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(shown.size(), QSize(126, 126) * ratio);
    QImage expected(shown.size(), QImage::Format_RGB32);
    expected.setDevicePixelRatio(ratio);
    expected.fill(platform::toQColor(splash.picLogo->BackColor()));
    QPainter(&expected).drawImage(0, 0, assets::logoImage(ratio));
    QCOMPARE(shown, expected);
}

// Esc on the board brings the start screen back, loaded afresh and modal; keys never reach the board
// meanwhile; a click returns to the same board, whose clock ran on, and the key sink has the keys.
void tst_frmSplash::escFromBoardAndBack() {
    settings::modGrabKeys shared{settings::defaultSettings()};
    OwnGameBoard board(shared);
    startScreenOnEsc(board, shared, [&] {
        board.show();
        board.activateWindow();
    });
    board.show();
    QVERIFY(QTest::qWaitForWindowActive(&board));
    QTRY_COMPARE(QApplication::focusWidget(), board.txtKeys);
    typeInto(board.txtKeys, QStringLiteral("h=42\rs"));
    QCOMPARE(board.state().HomeScore, 42);
    QVERIFY(board.clockRunning());
    // A binding changed in the store since: the start screen's load reads it.
    m_store.writeBytes("[KeySettings]\nHomeKey=72\n");

    QSignalSpy ticks(board.tmrClock1, &QTimer::timeout);
    bool modal = false, centred = false, fresh = false, keysBlocked = false, clockRan = false;
    withStartScreenOverBoard(board, [&](frmSplash& splash) {
        modal = QTest::qWaitForWindowExposed(&splash) && splash.isModal() && splash.isVisible();
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        centred = splash.pos().x() == screen.x() + platform::pixels((screen.width() * 15.0 - 6240) / 2);
        fresh = splash.height() == 216 && splash.TargetHeight() == 0 &&
                splash.instructions()->Text().contains(QStringLiteral("home = ' H '"));
        // Keys to whichever window has the focus, and straight to the board's window.
        const QString keys = QStringLiteral("H=7v=3p2");
        for (const QChar c : keys) {
            if (QWindow* focus = QGuiApplication::focusWindow()) QTest::keyClick(focus, c.toLatin1());
            QTest::keyClick(board.windowHandle(), c.toLatin1());
        }
        QTest::keyClick(board.windowHandle(), Qt::Key_Return);
        keysBlocked = board.state().HomeScore == 42 && board.state().VisitorScore == 0 &&
                      board.state().PeriodNumber == 0 && board.entry().EntryMode == board::EntryMode::None;
        clockRan = QTest::qWaitFor([&] { return ticks.count() >= 3; }, 2000);
        QTest::mouseClick(splash.picLogo, Qt::LeftButton);
    });
    QVERIFY(modal);
    QVERIFY(centred);
    QVERIFY(fresh);
    QVERIFY(keysBlocked);
    QVERIFY(clockRan);
    QCOMPARE(board.state().HomeScore, 42);
    QVERIFY(board.clockRunning());
    QVERIFY(!QApplication::activeModalWidget());

    // The new home key acts at once, through the key sink.
    QTRY_COMPARE(QApplication::focusWidget(), board.txtKeys);
    typeInto(QApplication::focusWidget(), QStringLiteral("H+1\r"));
    QCOMPARE(board.state().HomeScore, 43);
}

// Closing the start screen through the window system over the board returns to the board as a
// click would.
void tst_frmSplash::windowSystemCloseOverBoard() {
    settings::modGrabKeys shared{settings::defaultSettings()};
    int boards = 0;
    OwnGameBoard board(shared);
    startScreenOnEsc(board, shared, [&] { ++boards; });
    board.show();
    QVERIFY(QTest::qWaitForWindowActive(&board));
    typeInto(board.txtKeys, QStringLiteral("v=9\r"));
    bool closed = false;
    withStartScreenOverBoard(board, [&](frmSplash& splash) {
        QPointer<frmSplash> guard = &splash;
        if (!QTest::qWaitForWindowExposed(&splash)) return;
        splash.windowHandle()->close();
        closed = !guard || !guard->isVisible();
    });
    QVERIFY(closed);
    QCOMPARE(boards, 0);
    QCOMPARE(board.state().VisitorScore, 9);
    QVERIFY(board.isVisible());
    QTRY_VERIFY(board.isActiveWindow());
    QTRY_COMPARE(QApplication::focusWidget(), board.txtKeys);
    typeInto(QApplication::focusWidget(), QStringLiteral("v+1\r"));
    QCOMPARE(board.state().VisitorScore, 10);
}

// At program start there is no board: closing the start screen through the window system leaves no
// window at all (the program's end is checked on the program itself).
void tst_frmSplash::windowSystemCloseAtStart() {
    settings::modGrabKeys shared;
    int boards = 0;
    QPointer<frmSplash> splash = new frmSplash(shared);
    QObject::connect(splash, &frmSplash::boardWanted, splash, [&] { ++boards; });
    splash->ShowFirst();
    QVERIFY(QTest::qWaitForWindowExposed(splash));
    splash->windowHandle()->close();
    QTRY_VERIFY(!splash);
    QCOMPARE(boards, 0);
    for (QWidget* w : QApplication::topLevelWidgets())
        QVERIFY2(!w->isVisible(), qPrintable(w->metaObject()->className()));
}

QTEST_MAIN(tst_frmSplash)
#include "tst_frmSplash.moc"
