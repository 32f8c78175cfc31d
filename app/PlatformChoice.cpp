#include "PlatformChoice.h"

#include <QProcessEnvironment>

namespace app {

QString qtOption(const QStringList& arguments, QStringView name) {
    QString value;
    for (qsizetype i = 1; i + 1 < arguments.size(); ++i) {
        QStringView argument = arguments[i];
        if (argument.startsWith(u"--")) argument = argument.mid(1);
        if (argument.startsWith(u'-') && argument.mid(1) == name) value = arguments[++i];
    }
    return value;
}

QString chosenPlatform(const QStringList& arguments, const QProcessEnvironment& environment) {
    const QString argument = qtOption(arguments, u"platform");
    return argument.isEmpty() ? environment.value(QStringLiteral("QT_QPA_PLATFORM")) : argument;
}

QString defaultPlatform(const QStringList& arguments, const QProcessEnvironment& environment) {
    if (!chosenPlatform(arguments, environment).isEmpty()) return {};
    const bool wayland = !environment.value(QStringLiteral("WAYLAND_DISPLAY")).isEmpty();
    const bool x11 = !environment.value(QStringLiteral("DISPLAY")).isEmpty();
    // Wayland after X: a DISPLAY left over from an ended X session must not stop the program.
    return wayland && x11 ? QStringLiteral("xcb;wayland") : QString();
}

} // namespace app
