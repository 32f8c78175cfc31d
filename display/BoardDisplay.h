#pragma once

#include "DisplayOptions.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

class QScreen;
class QWidget;

namespace problems {
class ProblemReporter;
}

namespace display {

/// The board on the hall's display: opened on the display chosen on the command line, in full
/// screen if asked; the mouse pointer hidden after a while without movement over the board; and
/// moved to the primary display, in the same window state, when its display goes away. F11 is the
/// board's own key.
class BoardDisplay : public QObject {
    Q_OBJECT

public:
    /// How long the pointer stays after its last movement over the board.
    static constexpr int PointerHideMs = 2000;

    /// Attaches to the board (which owns it) before the board is first shown.
    BoardDisplay(QWidget& board, const DisplayOptions& options,
                 problems::ProblemReporter* problems = nullptr);

    /// Puts the board on a display, keeping full screen if it is in it.
    void moveTo(QScreen* screen);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void screenRemoved(QScreen* screen);
    void showPointer();

    QWidget& m_board;
    QTimer m_pointerTimer;
    bool m_pointerHidden = false;
};

/// The one call from the program's start-up. Reports a display that doesn't exist on standard
/// error and uses the primary one.
BoardDisplay* attachDisplay(QWidget& board, const DisplayOptions& options,
                            problems::ProblemReporter* problems = nullptr);

/// The displays, for --list-screens.
QString listScreens();

/// --list-screens: prints the list on standard output; the exit code of the run.
int printScreens();

} // namespace display
