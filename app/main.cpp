// Tallyrun: a basketball game board on a PC screen.

#include "app/AppIcon.h"
#include "board/frmTallyrun.h"
#include "settings/BoardSettings.h"
#include "settings/modGrabKeys.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Tallyrun"));
    QApplication::setApplicationName(QStringLiteral("Tallyrun"));
    QApplication::setApplicationVersion(QStringLiteral(TALLYRUN_VERSION));
    QApplication::setWindowIcon(app::appIcon());

    // The state the windows share lives for the whole run.
    settings::modGrabKeys shared;
    settings::LoadSettings(shared.BoardSettings);

    // The board lives from its first showing to the end of the program.
    auto* board = new board::frmTallyrun(shared);
    board->setAttribute(Qt::WA_DeleteOnClose);
    board->show();
    return app.exec();
}
