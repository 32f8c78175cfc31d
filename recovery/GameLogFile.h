#pragma once

#include "game/GameLog.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <condition_variable>
#include <mutex>
#include <sys/types.h>
#include <thread>
#include <vector>

namespace problems {
class ProblemReporter;
}

namespace recovery {

/// The game's log kept beside the state file: "game-state.log" for "game-state".
QString logFilePath(const QString& stateFilePath);

/// The largest log file read or written: far more than the longest game gives (2,000 changes are
/// about 150 kB), so that a file above it is no game's log.
constexpr qsizetype MostLogBytes = 8 * 1024 * 1024;

/// The log file's layout: a first line "tallyrun log 1", then one record for each entry and one for
/// each mark "taken back", in the order they happened, appended and never rewritten. A record is
/// the length of its text (8 hex digits), a space, the CRC-32 of its text (8 hex digits), a space,
/// the text and a line feed, so that a record cut short or spoilt is seen as such:
///
///     E NUMBER DATE TIME EVENT SIDE VALUE PERIOD TENTHS HOME VISITOR     an entry
///     T NUMBER                                                          entry NUMBER taken back
QByteArray logFileStart();
QByteArray entryRecord(const board::LogEntry& entry);
QByteArray takenBackRecord(int number);
/// The whole file for `entries`.
QByteArray logFileBytes(const std::vector<board::LogEntry>& entries);

/// What a log file's bytes hold: the entries up to the last whole record, and why the rest (if any)
/// is not read; `error` is empty when all of it was read.
struct ReadLog {
    std::vector<board::LogEntry> entries;
    QString error;
};
ReadLog readLogBytes(const QByteArray& bytes);
/// Reads the log file at `path` as readStateFile reads the state file: a regular file only, never
/// through a link. No file gives no entries and no error; a file over MostLogBytes is refused.
ReadLog readLogFile(const QString& path);

/// Appends the log's records to its file on a thread of its own, so that a slow disk never holds up
/// the game: each batch is one write at the end of what is written and one flush (fdatasync). It
/// keeps the whole text the file is to hold, so that a file that has gone, been replaced or failed
/// a write is made anew, whole, at the next batch (written beside and renamed over it). A link is
/// never written through. A write that fails is reported once.
class LogFileWriter {
public:
    explicit LogFileWriter(QString path, problems::ProblemReporter* problems = nullptr);
    /// Writes what is still waiting, then stops the thread.
    ~LogFileWriter();
    LogFileWriter(const LogFileWriter&) = delete;
    LogFileWriter& operator=(const LogFileWriter&) = delete;

    /// The file is to hold `bytes`, made anew.
    void replace(QByteArray bytes);
    /// The file is to hold `bytes` more at its end. Refused (and reported once) beyond MostLogBytes.
    void append(const QByteArray& bytes);
    /// Returns when everything handed over so far has been written (or has failed).
    void flush();
    const QString& path() const { return m_path; }

private:
    void run();
    QString write(const QByteArray& all, qsizetype from);
    void closeFile();

    const QString m_path;
    problems::ProblemReporter* const m_problems;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    QByteArray m_all;        ///< what the file is to hold
    qsizetype m_written = 0; ///< how much of it the file holds
    bool m_remake = true;    ///< the file is to be made anew
    bool m_busy = false;
    bool m_stop = false;
    bool m_reported = false;
    bool m_full = false;
    bool m_failed = false; ///< the last write failed
    // The open file, used by the writing thread only.
    int m_fd = -1;
    dev_t m_device = 0;
    ino_t m_inode = 0;
    std::thread m_thread;
};

/// Keeps the game's log in its file beside the kept game: the log as it is when attached, then
/// every entry and every mark "taken back" as the log adds them.
class GameLogKeeper : public QObject {
    Q_OBJECT

public:
    GameLogKeeper(const board::GameLog& log, const QString& path, problems::ProblemReporter* problems,
                  QObject* parent = nullptr);
    LogFileWriter& writer() { return m_writer; }

private:
    const board::GameLog& m_log;
    LogFileWriter m_writer;
};

} // namespace recovery
