#include "ControlLibrary.h"

#include "board/LightCell.h"
#include "platform/widgets/ControlRuntime.h"
#include "problems/ProblemReporter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QMessageBox>

namespace app {

namespace {

const QString CellClass = QString::fromLatin1(board::LightCellClass);
const QString LibraryFile = QStringLiteral(TALLYRUN_CONTROL_LIBRARY);

// Why the library beside the program could not serve the cells.
QString whatIsWrong(const QString& path) {
    if (!QFileInfo::exists(path)) return QStringLiteral("there is no such file");
    QLibrary library(path);
    if (!library.load()) return QStringLiteral("it could not be loaded: ") + library.errorString();
    if (!library.resolve("DllGetClassObject")) return QStringLiteral("it is not a Tallyrun control library");
    return QStringLiteral("it does not serve the class %1").arg(CellClass);
}

} // namespace

bool controlLibraryReady(problems::ProblemReporter* problems) {
    if (platform::ControlHost::instance().factory(CellClass)) return true;

    const QString besideProgram = QDir(QCoreApplication::applicationDirPath()).filePath(LibraryFile);
    QString text = QStringLiteral("Tallyrun cannot show the game board: its light-cell library %1 is missing "
                                  "or unusable.\n\nLooked for it in %2: %3.")
                       .arg(LibraryFile, besideProgram, whatIsWrong(besideProgram));
    const QString registered = platform::ControlRegistry::libraryFor(CellClass);
    if (!registered.isEmpty())
        text += QStringLiteral("\nLooked for it where it was registered, %1: %2.")
                    .arg(registered, whatIsWrong(registered));
    text += QStringLiteral("\n\nReinstall Tallyrun so that %1 is beside the program.").arg(LibraryFile);

    problems::report(problems, text);
    QMessageBox::critical(nullptr, QStringLiteral("Tallyrun"), text);
    return false;
}

} // namespace app
