// Renders the options dialog, each of its tabs, and the key capture dialog (waiting, then after a
// refused key) to PNG files for a visual check.
//
//   optionsshot OUTDIR
//
// Writes options-keys.png, options-colors.png, options-texts.png, choosekey.png and
// choosekey-refused.png, from the settings of a first run; options-fouls.png, the fourth tab with
// team fouls and timeouts switched on; options-shotclock.png and options-report.png.

#include "settings/BoardSettings.h"
#include "settings/frmChooseKey.h"
#include "settings/frmOptions.h"
#include "settings/modGrabKeys.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPixmap>
#include <QTabWidget>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    const QDir out(app.arguments().value(1, QStringLiteral(".")));
    settings::modGrabKeys shared{settings::defaultSettings()};
    bool ok = true;
    const auto save = [&](QWidget& window, const QString& name) {
        QApplication::processEvents();
        ok = window.grab().save(out.filePath(name)) && ok;
    };

    settings::frmOptions options(shared);
    options.show();
    // The tabs in their order; the fourth (fouls) is taken below with its features on.
    const QStringList tabs{QStringLiteral("options-keys.png"),      QStringLiteral("options-colors.png"),
                           QStringLiteral("options-texts.png"),     QString(),
                           QStringLiteral("options-shotclock.png"), QStringLiteral("options-report.png")};
    for (int i = 0; i < tabs.size(); ++i) {
        if (tabs[i].isEmpty()) continue;
        options.SSTab1->setCurrentIndex(i);
        save(options, tabs[i]);
    }

    shared.KeyAction = QStringLiteral("change the visitor score");
    shared.KeyCurrent = shared.BoardSettings.VisitorKey;
    settings::frmChooseKey chooseKey(shared, options.pendingKeys(), &options);
    chooseKey.show();
    save(chooseKey, QStringLiteral("choosekey.png"));
    chooseKey.lblUsed->show();
    save(chooseKey, QStringLiteral("choosekey-refused.png"));
    chooseKey.hide();
    options.hide();

    settings::modGrabKeys extended{settings::defaultSettings()};
    extended.BoardSettings.Fouls.FoulsOn = true;
    extended.BoardSettings.Fouls.TimeoutsOn = true;
    settings::frmOptions fouls(extended);
    fouls.show();
    fouls.SSTab1->setCurrentIndex(3);
    save(fouls, QStringLiteral("options-fouls.png"));
    fouls.SSTab1->setCurrentIndex(0);
    save(fouls, QStringLiteral("options-keys-extended.png"));
    return ok ? 0 : 1;
}
