#include "StateFile.h"

#include "RegularFile.h"
#include "StateSlots.h"
#include "problems/ProblemReporter.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace recovery {

namespace {

// The holder a lock file names: "PROCESS\nPROGRAM\nHOST\n", the way a lock file of the program has
// always been written. Nothing when the file says anything else.
struct LockHolder {
    qint64 process = 0;
    QString host;
};
std::optional<LockHolder> lockHolder(int fd) {
    const QList<QByteArray> lines = readAtMost(fd, 1024).split('\n');
    if (lines.size() < 3) return std::nullopt;
    bool ok = false;
    const qint64 process = lines[0].toLongLong(&ok);
    if (!ok || process <= 0 || lines[2].isEmpty()) return std::nullopt;
    return LockHolder{process, QString::fromUtf8(lines[2])};
}

QString holderName(const std::optional<LockHolder>& holder) {
    if (!holder) return {};
    return QStringLiteral(" (process %1 on host %2)").arg(holder->process).arg(holder->host);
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
    // A little more than the slots, so that a longer file is recognised as such.
    const ParsedGame parsed = readStateFileContent(file.read(SlottedFileSize + 1)).newest;
    return {parsed.saved, parsed.error};
}

void reportKeptGameProblem(problems::ProblemReporter* problems, const QString& problem) {
    problems::report(problems, QStringLiteral("Tallyrun: %1").arg(problem));
}

StateFileClaim::StateFileClaim(const QString& path)
    : m_path(path), m_lockPath(QFile::encodeName(path + QStringLiteral(".lock"))) {}

StateFileClaim::~StateFileClaim() {
    if (m_lock < 0) return;
    // Removed while held, and only when it is still ours: a copy starting meanwhile then finds the
    // removed file and tries again, or makes a new one.
    struct stat held {
    }, there{};
    if (::fstat(m_lock, &held) == 0 && ::lstat(m_lockPath.constData(), &there) == 0 && sameFile(held, there))
        ::unlink(m_lockPath.constData());
    ::close(m_lock);
}

std::unique_ptr<StateFileClaim> StateFileClaim::claim(const QString& path,
                                                      problems::ProblemReporter* problems) {
    const auto refuse = [problems](const QString& why) {
        reportKeptGameProblem(problems,
                              QStringLiteral("%1; this copy does not keep its game between runs").arg(why));
        return nullptr;
    };
    if (path.isEmpty())
        return refuse(QStringLiteral("there is no folder for the saved game (neither XDG_DATA_HOME nor "
                                     "HOME is an absolute path)"));
    const QString folder = QFileInfo(path).absolutePath();
    std::unique_ptr<StateFileClaim> claim(new StateFileClaim(path));
    const QString lockName = QFile::decodeName(claim->m_lockPath);
    // The lock's path is treated as the state file's: only a regular file is ever opened there.
    for (const QByteArray& entry : {QFile::encodeName(path), claim->m_lockPath})
        if (const std::optional<QString> problem = entryProblem(entry); problem && !problem->isEmpty())
            return refuse(QStringLiteral("ignoring %1 and leaving it alone (%2)")
                              .arg(QFile::decodeName(entry), *problem));
    // A full or read-only disk may refuse to make the folder private, or the lock file, yet show
    // the game that is there.
    const bool folderMade = makePrivateFolder(folder);
    for (int attempt = 0; attempt < 3; ++attempt) {
        Opened lock = openRegular(claim->m_lockPath, O_RDWR | O_CREAT);
        if (lock.fd < 0 &&
            (lock.error == EROFS || lock.error == ENOSPC || lock.error == EDQUOT || lock.error == EACCES)) {
            // A lock file that is there can be held for reading all the same.
            const Opened there = openRegular(claim->m_lockPath, O_RDONLY);
            if (there.fd < 0 && there.error == ENOENT) {
                reportKeptGameProblem(problems, QStringLiteral("cannot make the lock file %1 (%2); this copy "
                                                               "brings back the game "
                                                               "kept there but does not keep its own")
                                                    .arg(lockName, lock.why));
                return claim;
            }
            if (there.fd >= 0 || there.error != lock.error) lock = there;
        }
        if (lock.fd < 0 && (lock.error == 0 || lock.error == ELOOP))
            return refuse(QStringLiteral("ignoring %1 and leaving it alone (%2)").arg(lockName, lock.why));
        if (lock.fd < 0 && !folderMade)
            return refuse(QStringLiteral("cannot make the folder %1").arg(folder));
        if (lock.fd < 0) return refuse(QStringLiteral("cannot lock %1 (%2)").arg(lockName, lock.why));
        const int fd = lock.fd;
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            const std::optional<LockHolder> holder = lockHolder(fd);
            ::close(fd);
            if (error == EWOULDBLOCK)
                return refuse(QStringLiteral("another copy of the program%1 keeps its game in %2")
                                  .arg(holderName(holder), path));
            return refuse(QStringLiteral("cannot lock %1 (%2)").arg(lockName, systemError(error)));
        }
        // The file may have been removed by its holder in between: then it is tried again.
        struct stat held {
        }, there{};
        if (::fstat(fd, &held) != 0 || ::lstat(claim->m_lockPath.constData(), &there) != 0 ||
            !sameFile(held, there)) {
            ::close(fd);
            continue;
        }
        // Held: whatever the file says is stale, unless it names another host.
        const QString host = QSysInfo::machineHostName();
        if (const std::optional<LockHolder> holder = lockHolder(fd); holder && holder->host != host) {
            ::close(fd);
            return refuse(QStringLiteral("%1 says that a copy of the program on host %2 "
                                         "(process %3) keeps "
                                         "its game in %4; remove that file if none runs there")
                              .arg(lockName, holder->host)
                              .arg(holder->process)
                              .arg(path));
        }
        claim->m_lock = fd;
        // Named for a copy that is refused; a full disk may refuse the name, not the lock.
        const QByteArray name = QByteArray::number(qint64(::getpid())) + '\n' +
                                QCoreApplication::applicationName().toUtf8() + '\n' + host.toUtf8() + '\n';
        if (::ftruncate(fd, 0) == 0) writeAll(fd, name, 0);
        return claim;
    }
    return refuse(QStringLiteral("cannot lock %1 (it keeps being replaced)").arg(lockName));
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
    closeFile();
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
            reportKeptGameProblem(m_problems,
                                  QStringLiteral("cannot write the game state to %1 (%2); the game "
                                                 "goes on without it")
                                      .arg(m_path, error));
        }
        if (!m_waiting) m_idle.notify_all();
    }
    m_idle.notify_all();
}

QString StateFileWriter::write(const QByteArray& text) {
    if (text.size() > SlotSize - SlotHeaderSize) return QStringLiteral("the game is too long");
    // The steady save: one write in place and one flush of the data. The file is checked to be the
    // one opened, so that a file removed (or replaced, by a link say) is never written blind.
    if (m_fd >= 0 && !stillTheOpenFile()) closeFile();
    if (m_fd < 0) return openOrMake(text);
    if (!writeAll(m_fd, slotBytes(m_sequence + 1, text), off_t(m_nextSlot) * SlotSize) ||
        ::fdatasync(m_fd) != 0)
        return systemError(errno); // the other slot holds the game before; the next
                                   // save tries this one again
    ++m_sequence;
    m_nextSlot = 1 - m_nextSlot;
    return {};
}

bool StateFileWriter::stillTheOpenFile() const {
    struct stat there {};
    return ::lstat(QFile::encodeName(m_path).constData(), &there) == 0 && S_ISREG(there.st_mode) &&
           there.st_dev == m_device && there.st_ino == m_inode;
}

void StateFileWriter::closeFile() {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
}

QString StateFileWriter::openOrMake(const QByteArray& text) {
    const QByteArray native = QFile::encodeName(m_path);
    // A link is never written through, nor anything else that is not a regular file replaced.
    if (const std::optional<QString> problem = entryProblem(native); problem && !problem->isEmpty())
        return *problem;
    const auto adopt = [this](int fd, const struct stat& opened) {
        m_fd = fd;
        m_device = opened.st_dev;
        m_inode = opened.st_ino;
    };
    // A file of the slots' layout is written in place from now on, into the slot without the newest
    // game.
    if (const Opened there = openRegular(native, O_RDWR); there.fd >= 0) {
        struct stat opened {};
        if (::fstat(there.fd, &opened) == 0 && opened.st_size == SlottedFileSize) {
            const StateFileContent content = readStateFileContent(readAtMost(there.fd, SlottedFileSize));
            adopt(there.fd, opened);
            m_sequence = content.sequence;
            m_nextSlot = content.newestSlot == 0 ? 1 : 0;
            return write(text);
        }
        ::close(there.fd);
    } else if (there.error != ENOENT && there.error != ENOTDIR) {
        return there.why;
    }

    // A new file (or one of the program before the slots, replaced whole): the game in the first
    // slot, the second empty.
    QByteArray bytes = slotBytes(1, text);
    bytes.append(SlottedFileSize - bytes.size(), '\0');
    const MadeFile made = makeFileWith(m_path, bytes);
    if (made.fd < 0) return made.why;
    adopt(made.fd, made.made);
    m_sequence = 1;
    m_nextSlot = 1;
    return {};
}

} // namespace recovery
