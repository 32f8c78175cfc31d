#pragma once

#include "SavedGame.h"

#include <QByteArray>
#include <QLockFile>
#include <QObject>
#include <QString>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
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
/// Reads the state file. Only a regular file is opened, and never in a way that could block: a
/// symbolic link, a FIFO, a folder or a device at the path gives an error and is not opened.
ReadResult readStateFile(const QString& path);

/// The state file held by this copy of the program for as long as the claim lives: its folder made
/// private, a lock (`QLockFile`, beside the file) that keeps a second copy of the program off it.
class StateFileClaim : public QObject {
public:
    /// Claims the state file at `path` (empty: no usable folder). Without a claim the game is not
    /// kept at all: nothing is read or written. Why not is said once on standard error: no usable
    /// folder, another copy of the program holds the file, or the path is not a regular file (a
    /// link, a FIFO, a folder), which is then left alone.
    static std::unique_ptr<StateFileClaim> claim(const QString& path,
                                                 problems::ProblemReporter* problems = nullptr);

    const QString& path() const { return m_path; }

private:
    explicit StateFileClaim(const QString& path);

    QString m_path;
    QLockFile m_lock;
};

/// Writes the state file on a thread of its own, so that a slow disk never holds up the caller:
/// put() hands over the newest text and returns at once; a text handed over while an older one is
/// still being written replaces any text still waiting, so only the newest is written next.
///
/// Each write goes to a new file beside the old one, flushed to the disk (fsync) and renamed over the
/// old one, so the file is always either the old game or the new one, even after a power cut. Any
/// error on the way (writing, flushing, closing, renaming; a full disk included) abandons that
/// write: the new file is removed and the old one stays. Nothing is written when the path is not a
/// regular file: a symbolic link is never written through, a FIFO never opened. A write that fails
/// is reported once on standard error; later ones are tried again quietly.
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
    std::thread m_thread;
};

} // namespace recovery
