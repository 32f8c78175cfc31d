#pragma once

#include "SavedGame.h"

#include <QByteArray>
#include <QString>

#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

namespace recovery {

/// Where the game is kept between runs: a file of its own in the user's local data folder, apart
/// from the settings.
QString defaultStateFilePath();

/// What a state file holds: the game, or nothing (no file, or a file that is no game state; then
/// `error` says why, and is empty when there was simply no file).
struct ReadResult {
    std::optional<SavedGame> saved;
    QString error;
};
ReadResult readStateFile(const QString& path);

/// Writes the state file on a thread of its own, so that a slow disk never holds up the caller:
/// put() hands over the newest text and returns at once; a text handed over while an older one is
/// still being written replaces any text still waiting, so only the newest is written next.
///
/// Each write goes through QSaveFile: a new file, flushed to the disk (fsync) and renamed over the
/// old one, so the file is always either the old game or the new one, even after a power cut. A
/// write that fails is reported once on standard error; later ones are tried again quietly.
class StateFileWriter {
public:
    explicit StateFileWriter(QString path);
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
    bool write(const QByteArray& text);

    const QString m_path;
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
