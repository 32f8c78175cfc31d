#include "BoardDisplay.h"

#include "problems/ProblemReporter.h"

#include <QDebug>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <cstdio>

namespace display {

BoardDisplay::BoardDisplay(QWidget& board, const DisplayOptions& options, problems::ProblemReporter* problems)
    : QObject(&board), m_board(board) {
    const QList<QScreen*> screens = QGuiApplication::screens();
    QString message;
    const int chosen =
        chooseScreen(options.screen, int(screens.size()),
                     std::max(0, int(screens.indexOf(QGuiApplication::primaryScreen()))), &message);
    if (!message.isEmpty()) problems::report(problems, QStringLiteral("Tallyrun: ") + message);
    // The native window now, so that its display can be chosen and its mouse movements seen.
    m_board.winId();
    if (options.screen && chosen < screens.size()) moveTo(screens[chosen]);
    if (options.fullScreen) m_board.setWindowState(m_board.windowState() | Qt::WindowFullScreen);

    m_pointerTimer.setSingleShot(true);
    m_pointerTimer.setInterval(PointerHideMs);
    connect(&m_pointerTimer, &QTimer::timeout, this, [this] {
        m_pointerHidden = true;
        m_board.setCursor(Qt::BlankCursor);
    });
    m_pointerTimer.start();
    // Every mouse movement over the board passes its native window, whatever control is under it.
    m_board.windowHandle()->installEventFilter(this);
    connect(qApp, &QGuiApplication::screenRemoved, this, &BoardDisplay::screenRemoved);
}

void BoardDisplay::moveTo(QScreen* screen) {
    if (!screen) return;
    const bool full = m_board.isFullScreen();
    // A display of another X screen takes a new native window: the board is shown again there.
    const bool shown = m_board.isVisible();
    if (shown) m_board.hide();
    if (full) m_board.setWindowState(m_board.windowState() & ~Qt::WindowFullScreen);
    m_board.windowHandle()->setScreen(screen);
    // The window's top left corner at the display's, its size as far as it fits.
    const QRect area = screen->availableGeometry();
    m_board.resize(m_board.size().boundedTo(area.size()));
    m_board.move(area.topLeft());
    if (full) m_board.setWindowState(m_board.windowState() | Qt::WindowFullScreen);
    if (shown) m_board.show();
}

void BoardDisplay::screenRemoved(QScreen* screen) {
    if (!m_board.windowHandle() || m_board.windowHandle()->screen() != screen) return;
    // After the display's removal has been dealt with: the game goes on on the primary display.
    QTimer::singleShot(0, this, [this] { moveTo(QGuiApplication::primaryScreen()); });
}

bool BoardDisplay::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseMove || event->type() == QEvent::Enter) showPointer();
    return QObject::eventFilter(watched, event);
}

void BoardDisplay::showPointer() {
    if (m_pointerHidden) {
        m_pointerHidden = false;
        m_board.unsetCursor();
    }
    m_pointerTimer.start();
}

BoardDisplay* attachDisplay(QWidget& board, const DisplayOptions& options,
                            problems::ProblemReporter* problems) {
    return new BoardDisplay(board, options, problems);
}

QString listScreens() {
    QList<ScreenInfo> infos;
    for (QScreen* s : QGuiApplication::screens())
        infos.append({s->name(), s->geometry(), s == QGuiApplication::primaryScreen()});
    return screenList(infos);
}

int printScreens() {
    std::fputs(qUtf8Printable(listScreens()), stdout);
    return 0;
}

} // namespace display
