// Renders the start screen to PNG for a visual check.
//
//   splashshot OUT.png [--open]
//
// --open presses the instructions button first and waits until the window has grown to its full
// height. Settings come from the per-user store, as in the program.

#include "settings/modGrabKeys.h"
#include "start/frmSplash.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Tallyrun"));
    QApplication::setApplicationName(QStringLiteral("Tallyrun"));
    const QStringList args = app.arguments().mid(1);
    const QString out = args.value(0, QStringLiteral("splash.png"));
    settings::modGrabKeys shared;

    start::frmSplash splash(shared);
    splash.show();
    if (args.contains(QStringLiteral("--open"))) {
        splash.cmdInstr->click();
        const QDeadlineTimer deadline(5000);
        while (splash.tmrResize->isActive() && !deadline.hasExpired())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    QApplication::processEvents();
    return splash.grab().save(out) ? 0 : 1;
}
