#pragma once

#include "SavedGame.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <sys/types.h>
#include <thread>

namespace problems {
class ProblemReporter;
}

namespace recovery {

/// Where the game is kept between runs: a file of its own in the user's local data folder, apart
/// from the settings. The folder follows the XDG base directory rules: $XDG_DATA_HOME when it is an
/// absolute path (a relative one is ignored), else $HOME/.local/share. Empty when neither gives an
/// absolute path: then there is no usable folder.
QString defaultStateFilePath();

/// Makes `folder` (with any parents missing) and makes it private to the user (0700).
bool makePrivateFolder(const QString& folder);

/// What a state file holds: the game, or nothing (no file, or a file that is no game state; then
/// `error` says why, and is empty when there was simply no file).
struct ReadResult {
    std::optional<SavedGame> saved;
    QString error;
};
/// Reads the state file: the newest whole game of its two slots, or the game of a file the program
/// wrote before the slots. Only a regular file is opened, and never in a way that could block: a
/// symbolic link, a FIFO, a folder or a device at the path gives an error and is not opened.
ReadResult readStateFile(const QString& path);

/// Tells the operator of a problem with the kept game: on standard error, and through `problems`
/// when given.
void reportKeptGameProblem(problems::ProblemReporter* problems, const QString& problem);

/// The state file held by this copy of the program for as long as the claim lives: its folder made
/// private, and a lock on the file beside it (the path and ".lock") that keeps a second copy of the
/// program off it. The lock is the kernel's (flock) and goes with the process however it ends; the
/// lock file names the holder (its process, the program, its host), only so that a refused copy can
/// say who holds it. Whatever a lock file that nobody holds says (nothing, nonsense, a process
/// gone) it is taken over, unless it names another host: a copy there cannot be seen from here, so
/// the file is left to the operator.
class StateFileClaim : public QObject {
public:
    /// Claims the state file at `path` (empty: no usable folder). Without a claim the game is not
    /// kept at all: nothing is read or written. Why not is said once: no usable folder, another
    /// copy of the program holds the file (named by its process and host), or the path or the
    /// lock's path is not a regular file (a link, a FIFO, a folder), which is then left alone.
    ///
    /// A claim may come without the lock when no lock file can be made (a full or read-only disk):
    /// then no copy of the program is running on the file (a running copy holds its lock file
    /// open), so the game may be brought back, but it is not kept; that is said once, with why.
    static std::unique_ptr<StateFileClaim> claim(const QString& path,
                                                 problems::ProblemReporter* problems = nullptr);
    /// Removes the lock file, while still holding it.
    ~StateFileClaim() override;

    const QString& path() const { return m_path; }
    /// Whether this copy holds the lock, and so may write the state file.
    bool locked() const { return m_lock >= 0; }

private:
    explicit StateFileClaim(const QString& path);

    QString m_path;
    QByteArray m_lockPath;
    int m_lock = -1;
};

/// Writes the state file on a thread of its own, so that a slow disk never holds up the caller:
/// put() hands over the newest text and returns at once; a text handed over while an older one is
/// still being written replaces any text still waiting, so only the newest is written next.
///
/// The file has two slots (StateSlots.h) and is written in place: each save is one write into the
/// slot that does not hold the newest whole game and one flush of the data (fdatasync), so the file
/// always holds either the old game or the new one, even after a power cut, and a full disk does
/// not stop it. Only when there is no such file yet (none, or one the program wrote before the
/// slots) is a new one made: written beside it, flushed (fsync) and renamed over it, the folder
/// flushed too. Any error on the way abandons that write and leaves the other slot, or the old
/// file, as it was. Nothing is written when the path is not a regular file, nor into a file that
/// took the place of the one opened: a symbolic link is never written through, a FIFO never opened.
/// A write that fails is reported once; later ones are tried again quietly.
class StateFileWriter {
public:
    /// Tells a failed write through `problems` when given (it must outlive the writer).
    explicit StateFileWriter(QString path, problems::ProblemReporter* problems = nullptr);
    /// Writes what is still waiting, then stops the thread.
    ~StateFileWriter();

    StateFileWriter(const StateFileWriter&) = delete;
    StateFileWriter& operator=(const StateFileWriter&) = delete;

    void put(QByteArray text);
    /// Returns when everything handed over so far has been written (or has failed).
    void flush();

    const QString& path() const { return m_path; }
    /// Number of writes done, failed ones included.
    int writes() const;

private:
    void run();
    /// Why the write failed; empty when it was written.
    QString write(const QByteArray& text);
    /// Opens the file when it is of the slots' layout; else makes a new one holding `text`.
    QString openOrMake(const QByteArray& text);
    /// Whether the file at the path is still the one open.
    bool stillTheOpenFile() const;
    void closeFile();

    const QString m_path;
    problems::ProblemReporter* const m_problems;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::optional<QByteArray> m_waiting;
    bool m_busy = false;
    bool m_stop = false;
    bool m_reported = false;
    int m_writes = 0;
    // The open file, used by the writing thread only.
    int m_fd = -1;
    dev_t m_device = 0;
    ino_t m_inode = 0;
    quint64 m_sequence = 0; ///< of the newest whole game in the file
    int m_nextSlot = 0;     ///< the slot that does not hold it
    std::thread m_thread;
};

} // namespace recovery
