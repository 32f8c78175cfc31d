#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <sys/stat.h>
#include <sys/types.h>

/// The file handling the kept game's files share: only regular files are read or written, never
/// through a symbolic link, never in a way that could block on a FIFO.
namespace recovery {

/// The system's text for an errno value.
QString systemError(int error);

/// Why nothing may be read or written at an entry (a link is not followed); empty when it is a
/// regular file.
QString notARegularFile(const struct stat& entry);
/// The same for the entry at `path`; nullopt when there is none.
std::optional<QString> entryProblem(const QByteArray& path);

/// Writes all of `text` to `fd` at `offset`, however many calls it takes.
bool writeAll(int fd, const QByteArray& text, off_t offset);
/// Up to `most` bytes of `fd` from its start.
QByteArray readAtMost(int fd, qsizetype most);

/// A file opened only when it is a regular file: without following a link and without blocking on a
/// FIFO. Else fd is -1 with why: `error` is the open's errno, 0 when something else is there.
struct Opened {
    int fd = -1;
    int error = 0;
    QString why;
};
Opened openRegular(const QByteArray& path, int flags);

bool sameFile(const struct stat& a, const struct stat& b);

/// A new file at `path` holding `bytes`, whole or not at all: written beside it, flushed (fsync),
/// renamed over it and the folder flushed, so that a cut anywhere leaves the file before. The folder
/// is made (private) when it is missing. On success `fd` is the new file, open for reading and
/// writing, and `made` its status; else `why` says what failed.
struct MadeFile {
    int fd = -1;
    struct stat made {};
    QString why;
};
MadeFile makeFileWith(const QString& path, const QByteArray& bytes);

} // namespace recovery
