/*
 * Starts and finds the real program's windows through the xdotool command. The window search
 * polls: each round lists the process's visible windows, returns the first with a board caption,
 * and otherwise clicks every window to get past a start screen. The program must already be
 * running, since the search goes by its process id.
 */
#include "RealProgram.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QTest>

namespace support {

QProcessEnvironment privateEnvironment(const QString& home) {
    // Starting from the system environment keeps what the program needs to run, such as DISPLAY
    // and PATH.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    return env;
}

QString xdotool(const QStringList& arguments) {
    QProcess p;
    p.start(QStringLiteral("xdotool"), arguments);
    p.waitForFinished(10'000);
    // If xdotool cannot be started the result is empty, just as when it prints nothing.
    return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
}

QString boardWindowOf(const QProcess& program, int timeoutMs) {
    const QString pid = QString::number(program.processId());
    const QDeadlineTimer deadline(timeoutMs);
    // The deadline is checked between rounds only, so slow xdotool calls can carry the search past
    // it.
    while (!deadline.hasExpired()) {
        const QStringList windows =
            xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"), pid})
                .split(u'\n', Qt::SkipEmptyParts);
        for (const QString& w : windows) {
            const QString name = xdotool({QStringLiteral("getwindowname"), w});
            if (name.startsWith(QStringLiteral("Tallyrun - ")) &&
                name != QStringLiteral("Tallyrun - Shot Clock") &&
                name != QStringLiteral("Tallyrun - Control"))
                return w;
        }
        for (const QString& w : windows) {
            const QString shell =
                xdotool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), w});
            // From "WIDTH=800" and "HEIGHT=600" on separate lines this takes 800 and 600, and the
            // click lands at (3,300). A value that is absent becomes 0, and the window is skipped.
            const int width = shell.section(QStringLiteral("WIDTH="), 1).section(u'\n', 0, 0).toInt();
            const int height = shell.section(QStringLiteral("HEIGHT="), 1).section(u'\n', 0, 0).toInt();
            // Near the left edge, clear of the start screen's buttons and text box.
            if (width > 1 && height > 1)
                xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), w, QStringLiteral("3"),
                         QString::number(height / 2), QStringLiteral("click"), QStringLiteral("1")});
        }
        QTest::qWait(100);
    }
    return {};
}

} // namespace support
