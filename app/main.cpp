// Tallyrun: a basketball game board on a PC screen.

#include "app/AppIcon.h"
#include "app/modGrabKeys.h"
#include "board/frmTallyrun.h"
#include "settings/BoardSettings.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Tallyrun"));
    QApplication::setApplicationName(QStringLiteral("Tallyrun"));
    QApplication::setApplicationVersion(QStringLiteral(TALLYRUN_VERSION));
    QApplication::setWindowIcon(app::appIcon());

    settings::LoadSettings(modGrabKeys::BoardSettings);

    // The board lives from its first showing to the end of the program.
    auto* board = new board::frmTallyrun;
    board->setAttribute(Qt::WA_DeleteOnClose);
    board->show();
    return app.exec();
}
