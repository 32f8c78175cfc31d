#include "DisplayCheck.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcessEnvironment>

namespace app {

QString missingDisplay(const QStringList& arguments, const QProcessEnvironment& environment) {
    QString platform;
    QString displayName;
    for (qsizetype i = 1; i + 1 < arguments.size(); ++i) {
        // Qt takes its options with one dash or two.
        QString name = arguments[i];
        if (name.startsWith(QStringLiteral("--"))) name.remove(0, 1);
        if (name == u"-platform")
            platform = arguments[++i];
        else if (name == u"-display")
            displayName = arguments[++i];
    }
    if (platform.isEmpty()) platform = environment.value(QStringLiteral("QT_QPA_PLATFORM"));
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
