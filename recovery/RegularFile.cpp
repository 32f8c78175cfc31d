#include "RegularFile.h"

#include "StateFile.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace recovery {

QString systemError(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// Why nothing at `path` may be read or written, from its own entry (a link is not followed); empty
// when it is a regular file or there is nothing there.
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

// Writes all of `text` to `fd` at `offset`, however many calls it takes.
bool writeAll(int fd, const QByteArray& text, off_t offset) {
    const char* data = text.constData();
    qsizetype left = text.size();
    while (left > 0) {
        const ssize_t done = ::pwrite(fd, data, size_t(left), offset);
        if (done < 0 && errno == EINTR) continue;
        if (done <= 0) return false;
        data += done;
        left -= done;
        offset += done;
    }
    return true;
}

// Up to `most` bytes of `fd` from its start.
QByteArray readAtMost(int fd, qsizetype most) {
    QByteArray bytes(most, Qt::Uninitialized);
    qsizetype got = 0;
    while (got < most) {
        const ssize_t done = ::pread(fd, bytes.data() + got, size_t(most - got), off_t(got));
        if (done < 0 && errno == EINTR) continue;
        if (done <= 0) break;
        got += done;
    }
    bytes.truncate(got);
    return bytes;
}

Opened openRegular(const QByteArray& path, int flags) {
    const int fd = ::open(path.constData(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0) {
        const int error = errno;
        return {-1, error, error == ELOOP ? QStringLiteral("it is a symbolic link") : systemError(error)};
    }
    struct stat opened {};
    if (::fstat(fd, &opened) != 0) {
        const int error = errno;
        ::close(fd);
        return {-1, error, systemError(error)};
    }
    if (QString why = notARegularFile(opened); !why.isEmpty()) {
        ::close(fd);
        return {-1, 0, why};
    }
    return {fd, 0, {}};
}

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}
MadeFile makeFileWith(const QString& path, const QByteArray& bytes) {
    const QByteArray native = QFile::encodeName(path);
    QByteArray temporary;
    const auto createTemporary = [&] {
        temporary = native + ".XXXXXX"; // a failed call leaves the pattern changed
        return ::mkostemp(temporary.data(), O_CLOEXEC);
    };
    int fd = createTemporary();
    // Making the folder costs a handful of system calls, so it is made only when it is missing.
    if (fd < 0 && errno == ENOENT && makePrivateFolder(QFileInfo(path).absolutePath()))
        fd = createTemporary();
    if (fd < 0) return {-1, {}, systemError(errno)};
    // Every step is checked: a full disk may show only when the data is flushed.
    MadeFile file;
    bool ok = writeAll(fd, bytes, 0) && ::fsync(fd) == 0 && ::fstat(fd, &file.made) == 0;
    int error = errno;
    if (ok && ::rename(temporary.constData(), native.constData()) != 0) ok = false, error = errno;
    if (!ok) {
        ::close(fd);
        ::unlink(temporary.constData());
        return {-1, {}, systemError(error)};
    }
    // The rename itself reaches the disk with the folder.
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    if (const int dir = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    file.fd = fd;
    return file;
}

} // namespace recovery
