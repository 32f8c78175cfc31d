#include "StateFile.h"

#include "problems/ProblemReporter.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace recovery {

namespace {

QString systemError(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// Why nothing at `path` may be read or written, from its own entry (a link is not followed);
// empty when it is a regular file or there is nothing there.
QString notARegularFile(const struct stat& entry) {
    if (S_ISLNK(entry.st_mode)) return QStringLiteral("it is a symbolic link");
    if (!S_ISREG(entry.st_mode)) return QStringLiteral("it is not a regular file");
    return {};
}

// The same for the entry at `path`; nullopt when there is none.
std::optional<QString> entryProblem(const QByteArray& path) {
    struct stat entry {};
    if (::lstat(path.constData(), &entry) != 0)
        return errno == ENOENT || errno == ENOTDIR ? std::nullopt : std::optional(systemError(errno));
    return notARegularFile(entry);
}

// Writes all of `text` to `fd`, however many calls it takes.
bool writeAll(int fd, const QByteArray& text) {
    const char* data = text.constData();
    qsizetype left = text.size();
    while (left > 0) {
        const ssize_t done = ::write(fd, data, size_t(left));
        if (done < 0 && errno == EINTR) continue;
        if (done <= 0) return false;
        data += done;
        left -= done;
    }
    return true;
}

} // namespace

QString defaultStateFilePath() {
    // Relative paths are ignored, as the XDG base directory rules say; an unset HOME is not taken
    // as the root folder.
    QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    if (!QDir::isAbsolutePath(dataHome)) {
        const QString home = qEnvironmentVariable("HOME");
        if (!QDir::isAbsolutePath(home)) return {};
        dataHome = home + QStringLiteral("/.local/share");
    }
    // The folder Qt's AppLocalDataLocation names: the organisation, then the application.
    QString folder = QDir::cleanPath(dataHome);
    for (const QString& part : {QCoreApplication::organizationName(), QCoreApplication::applicationName()})
        if (!part.isEmpty()) folder += u'/' + part;
    return folder + QStringLiteral("/game-state");
}

bool makePrivateFolder(const QString& folder) {
    // Made private from the start; one that is there already is made private too. The parents are
    // the user's own business.
    const QByteArray native = QFile::encodeName(folder);
    if (::mkdir(native.constData(), 0700) != 0 && errno == ENOENT &&
        QDir().mkpath(QFileInfo(folder).absolutePath()))
        ::mkdir(native.constData(), 0700);
    struct stat entry {};
    if (::stat(native.constData(), &entry) != 0 || !S_ISDIR(entry.st_mode)) return false;
    return (entry.st_mode & 07777) == 0700 || ::chmod(native.constData(), 0700) == 0;
}

ReadResult readStateFile(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    const std::optional<QString> problem = entryProblem(native);
    if (!problem) return {};
    if (!problem->isEmpty()) return {std::nullopt, *problem};
    // Checked again on what was opened, in case the entry changed in between; O_NONBLOCK keeps a
    // FIFO put there meanwhile from holding up the open.
    const int fd = ::open(native.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return {std::nullopt, systemError(errno)};
    QFile file;
    file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
    struct stat opened {};
    if (::fstat(fd, &opened) != 0) return {std::nullopt, systemError(errno)};
    if (const QString why = notARegularFile(opened); !why.isEmpty()) return {std::nullopt, why};
    // A little more than the longest game state, so that a longer file is recognised as such.
    const ParsedGame parsed = parse(file.read(8192));
    return {parsed.saved, parsed.error};
}

StateFileClaim::StateFileClaim(const QString& path) : m_path(path), m_lock(path + QStringLiteral(".lock")) {
    // A copy of the program may run for days: only a lock whose process has gone is stale.
    m_lock.setStaleLockTime(0);
}

std::unique_ptr<StateFileClaim> StateFileClaim::claim(const QString& path,
                                                      problems::ProblemReporter* problems) {
    const auto refuse = [problems](const QString& why) {
        problems::report(
            problems, QStringLiteral("Tallyrun: %1; this copy does not keep its game between runs").arg(why));
        return nullptr;
    };
    if (path.isEmpty())
        return refuse(QStringLiteral("there is no folder for the saved game (neither XDG_DATA_HOME nor "
                                     "HOME is an absolute path)"));
    const QString folder = QFileInfo(path).absolutePath();
    if (!makePrivateFolder(folder)) return refuse(QStringLiteral("cannot make the folder %1").arg(folder));
    std::unique_ptr<StateFileClaim> claim(new StateFileClaim(path));
    if (!claim->m_lock.tryLock(0)) {
        if (claim->m_lock.error() == QLockFile::LockFailedError)
            return refuse(QStringLiteral("another copy of the program keeps its game in %1").arg(path));
        return refuse(QStringLiteral("cannot lock %1").arg(claim->m_lock.fileName()));
    }
    if (const std::optional<QString> problem = entryProblem(QFile::encodeName(path));
        problem && !problem->isEmpty())
        return refuse(QStringLiteral("ignoring %1 and leaving it alone (%2)").arg(path, *problem));
    return claim;
}

StateFileWriter::StateFileWriter(QString path, problems::ProblemReporter* problems)
    : m_path(std::move(path)), m_problems(problems), m_thread([this] { run(); }) {}

StateFileWriter::~StateFileWriter() {
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_one();
    m_thread.join();
}

void StateFileWriter::put(QByteArray text) {
    {
        std::lock_guard lock(m_mutex);
        m_waiting = std::move(text);
    }
    m_wake.notify_one();
}

void StateFileWriter::flush() {
    std::unique_lock lock(m_mutex);
    m_idle.wait(lock, [this] { return !m_waiting && !m_busy; });
}

int StateFileWriter::writes() const {
    std::lock_guard lock(m_mutex);
    return m_writes;
}

void StateFileWriter::run() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_waiting || m_stop; });
        if (!m_waiting) break; // stopping, nothing left to write
        const QByteArray text = std::move(*m_waiting);
        m_waiting.reset();
        m_busy = true;
        lock.unlock();
        const QString error = write(text);
        lock.lock();
        m_busy = false;
        ++m_writes;
        if (!error.isEmpty() && !m_reported) {
            m_reported = true;
            problems::report(m_problems,
                             QStringLiteral("Tallyrun: cannot write the game state to %1 (%2); the "
                                            "game goes on without it")
                                 .arg(m_path, error));
        }
        if (!m_waiting) m_idle.notify_all();
    }
    m_idle.notify_all();
}

QString StateFileWriter::write(const QByteArray& text) {
    const QByteArray native = QFile::encodeName(m_path);
    // A link is never written through, nor anything else that is not a regular file replaced.
    if (const std::optional<QString> problem = entryProblem(native); problem && !problem->isEmpty())
        return *problem;
    QByteArray temporary;
    const auto createTemporary = [&] {
        temporary = native + ".XXXXXX"; // a failed call leaves the pattern changed
        return ::mkostemp(temporary.data(), O_CLOEXEC);
    };
    int fd = createTemporary();
    // Making the folder costs a handful of system calls, so it is made only when it is missing.
    if (fd < 0 && errno == ENOENT && makePrivateFolder(QFileInfo(m_path).absolutePath()))
        fd = createTemporary();
    if (fd < 0) return systemError(errno);
    // Every step is checked: a full disk may show only when the data is flushed or the file closed.
    bool ok = writeAll(fd, text) && ::fsync(fd) == 0;
    int error = errno;
    if (::close(fd) != 0 && ok) ok = false, error = errno;
    if (ok && ::rename(temporary.constData(), native.constData()) != 0) ok = false, error = errno;
    if (!ok) {
        ::unlink(temporary.constData());
        return systemError(error);
    }
    // The rename itself reaches the disk with the folder.
    const QByteArray folder = QFile::encodeName(QFileInfo(m_path).absolutePath());
    if (const int dir = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return {};
}

} // namespace recovery
