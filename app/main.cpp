// Tallyrun: a basketball game board on a PC screen.

#include "app/AppIcon.h"
#include "board/frmTallyrun.h"
#include "settings/BoardSettings.h"
#include "settings/modGrabKeys.h"

#include <QApplication>
#include <QPointer>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Tallyrun"));
    QApplication::setApplicationName(QStringLiteral("Tallyrun"));
    QApplication::setApplicationVersion(QStringLiteral(TALLYRUN_VERSION));
    QApplication::setWindowIcon(app::appIcon());

    // The state the windows share lives for the whole run.
    settings::modGrabKeys shared;
    settings::LoadSettings(shared.BoardSettings);

    // The board lives from its first showing to the end of the program; closing it ends the program.
    QPointer<board::frmTallyrun> boardWindow;
    shared.ShowBoard = [&] {
        if (!boardWindow) {
            boardWindow = new board::frmTallyrun(shared);
            boardWindow->setAttribute(Qt::WA_DeleteOnClose);
        }
        boardWindow->show();
        boardWindow->activateWindow();
    };
    shared.ShowBoard();
    return app.exec();
}
