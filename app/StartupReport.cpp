#include "StartupReport.h"

#include "board/LightCell.h"
#include "platform/media/MediaPlayer.h"
#include "platform/widgets/Control.h"
#include "platform/widgets/ControlRuntime.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QWidget>

namespace app {

namespace {
Q_LOGGING_CATEGORY(lcStartup, "tallyrun.startup", QtWarningMsg)
} // namespace

void reportStartup(const QWidget& board) {
    if (!lcStartup().isInfoEnabled()) return;
    qsizetype cells = 0;
    for (const platform::Control* c : board.findChildren<platform::Control*>())
        if (c->kindName() == QLatin1StringView("LED")) ++cells;
    qCInfo(lcStartup).noquote() << "program folder:" << QCoreApplication::applicationDirPath();
    qCInfo(lcStartup).noquote() << "light cells:" << cells << "from"
                                << platform::ControlHost::instance().libraryPath(
                                       QString::fromLatin1(board::LightCellClass));
    const auto* buzzer = board.findChild<const platform::MediaPlayer*>(QStringLiteral("mmcBuzzer"));
    if (buzzer && buzzer->hasSound())
        qCInfo(lcStartup).noquote() << "buzzer sound:" << buzzer->FileName();
    else
        qCInfo(lcStartup).noquote() << "buzzer sound: none";
}

void reportStartScreen() {
    qCInfo(lcStartup).noquote() << "start screen shown";
}

void reportStartScreenClosed() {
    qCInfo(lcStartup).noquote() << "start screen closed";
}

} // namespace app
