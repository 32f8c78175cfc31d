#include "FuzzSupport.h"

#include <QApplication>
#include <QByteArray>
#include <QDir>

#include <cstdlib>

namespace fuzz {

void ensureApplication() {
    if (QCoreApplication::instance()) return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Never the user's own settings: a folder of this run's own.
    char dirTemplate[] = "/tmp/tallyrun-fuzz-XXXXXX";
    if (const char* dir = mkdtemp(dirTemplate)) qputenv("XDG_CONFIG_HOME", dir);
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    // Lives to the end of the process, like the program's own.
    new QApplication(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Tallyrun"));
    QCoreApplication::setApplicationName(QStringLiteral("Tallyrun"));
}

} // namespace fuzz
