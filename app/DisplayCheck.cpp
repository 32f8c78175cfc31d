#include "DisplayCheck.h"

#include "PlatformChoice.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcessEnvironment>

namespace app {

QString missingDisplay(const QStringList& arguments, const QProcessEnvironment& environment) {
    QString platform = chosenPlatform(arguments, environment);
    const QString displayName = qtOption(arguments, u"display");
    if (platform.isEmpty()) platform = QStringLiteral("xcb;wayland");

    const auto waylandSocket = [&] {
        const QString socket =
            environment.value(QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("wayland-0"));
        if (QDir::isAbsolutePath(socket)) return QFileInfo::exists(socket);
        const QString runtime = environment.value(QStringLiteral("XDG_RUNTIME_DIR"));
        return !runtime.isEmpty() && QFileInfo::exists(runtime + u'/' + socket);
    };
    for (const QString& entry : platform.split(u';', Qt::SkipEmptyParts)) {
        const QString name = entry.section(u':', 0, 0); // "xcb:option=value"
        if (name == u"xcb") {
            if (!displayName.isEmpty() || !environment.value(QStringLiteral("DISPLAY")).isEmpty()) return {};
        } else if (name.startsWith(QStringLiteral("wayland"))) {
            if (waylandSocket()) return {};
        } else {
            return {};
        }
    }
    return QCoreApplication::translate("DisplayCheck",
                                       "there is no display to show the board on (DISPLAY is not set and "
                                       "there is no Wayland display); start it in a desktop session");
}

} // namespace app
