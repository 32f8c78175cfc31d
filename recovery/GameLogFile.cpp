#include "GameLogFile.h"

#include "RegularFile.h"
#include "StateFile.h"

#include <QFile>

#include <array>
#include <fcntl.h>
#include <unistd.h>

namespace recovery {

using board::LogEntry;

namespace {

const QByteArray FirstLine = QByteArrayLiteral("tallyrun log 1\n");
// "LLLLLLLL CCCCCCCC ": the length and the checksum before a record's text.
constexpr qsizetype RecordHead = 18;
// No record of the program is longer; a length above it is junk.
constexpr qsizetype MostRecordText = 200;

quint32 crc32(const QByteArray& bytes) {
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> t{};
        for (quint32 i = 0; i < 256; ++i) {
            quint32 c = i;
            for (int k = 0; k < 8; ++k)
                c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    quint32 crc = 0xFFFFFFFFu;
    for (const char ch : bytes)
        crc = table[(crc ^ quint8(ch)) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

QByteArray record(const QByteArray& text) {
    return QByteArray::number(text.size(), 16).rightJustified(8, '0') + ' ' +
           QByteArray::number(crc32(text), 16).rightJustified(8, '0') + ' ' + text + '\n';
}

QByteArray twoDigits(int n) {
    return QByteArray::number(n).rightJustified(2, '0');
}

// An entry from a record's fields; nullopt when any field makes no sense.
std::optional<LogEntry> entryOf(const QList<QByteArray>& f) {
    if (f.size() != 12 || f[0] != "E") return std::nullopt;
    const auto number = [](const QByteArray& text, qint64 lo, qint64 hi) -> std::optional<int> {
        bool ok = false;
        const qint64 n = text.toLongLong(&ok);
        if (!ok || n < lo || n > hi) return std::nullopt;
        return int(n);
    };
    LogEntry e;
    const QList<QByteArray> date = f[2].split('-');
    const QList<QByteArray> time = f[3].split(':');
    if (date.size() != 3 || time.size() != 3) return std::nullopt;
    const QList<QByteArray> seconds = time[2].split('.');
    if (seconds.size() != 2) return std::nullopt;
    const std::array<std::optional<int>, 7> when{number(date[0], 1, 9999),  number(date[1], 1, 12),
                                                 number(date[2], 1, 31),    number(time[0], 0, 23),
                                                 number(time[1], 0, 59),    number(seconds[0], 0, 60),
                                                 number(seconds[1], 0, 999)};
    for (const auto& part : when)
        if (!part) return std::nullopt;
    e.when = {*when[0], *when[1], *when[2], *when[3], *when[4], *when[5], *when[6]};
    const auto event = board::eventOfName(QString::fromLatin1(f[4]));
    const auto side = board::logSideOfName(QString::fromLatin1(f[5]));
    const auto num = number(f[1], 1, 1'000'000);
    const auto value = number(f[6], -10'000, 10'000);
    const auto period = number(f[7], 0, 9);
    const auto tenths = number(f[8], 0, 59'990);
    const auto home = number(f[9], 0, 199);
    const auto visitor = number(f[10], 0, 199);
    if (!event || !side || !num || !value || !period || !tenths || !home || !visitor) return std::nullopt;
    e.number = *num;
    e.event = *event;
    e.side = *side;
    e.value = *value;
    e.period = qint16(*period);
    e.tenthsLeft = *tenths;
    e.home = qint16(*home);
    e.visitor = qint16(*visitor);
    // f[11] is the end marker, so that a text cut inside its last number is not read as a number.
    if (f[11] != ".") return std::nullopt;
    return e;
}

} // namespace

QString logFilePath(const QString& stateFilePath) {
    return stateFilePath + QStringLiteral(".log");
}

QByteArray logFileStart() {
    return FirstLine;
}

QByteArray entryRecord(const LogEntry& e) {
    const platform::LocalTime& t = e.when;
    const QByteArray date =
        QByteArray::number(t.year).rightJustified(4, '0') + '-' + twoDigits(t.month) + '-' + twoDigits(t.day);
    const QByteArray time = twoDigits(t.hour) + ':' + twoDigits(t.minute) + ':' + twoDigits(t.second) + '.' +
                            QByteArray::number(t.millisecond).rightJustified(3, '0');
    const QList<QByteArray> fields{"E",
                                   QByteArray::number(e.number),
                                   date,
                                   time,
                                   board::eventName(e.event).toLatin1(),
                                   board::logSideName(e.side).toLatin1(),
                                   QByteArray::number(e.value),
                                   QByteArray::number(e.period),
                                   QByteArray::number(e.tenthsLeft),
                                   QByteArray::number(e.home),
                                   QByteArray::number(e.visitor),
                                   "."};
    return record(fields.join(' '));
}

QByteArray takenBackRecord(int number) {
    return record("T " + QByteArray::number(number) + " .");
}

QByteArray logFileBytes(const std::vector<LogEntry>& entries) {
    QByteArray bytes = FirstLine;
    QByteArray marks;
    for (const LogEntry& e : entries) {
        LogEntry written = e;
        written.takenBack = false;
        bytes += entryRecord(written);
        if (e.takenBack) marks += takenBackRecord(e.number);
    }
    return bytes + marks;
}

ReadLog readLogBytes(const QByteArray& bytes) {
    ReadLog read;
    if (bytes.isEmpty()) return read;
    if (!bytes.startsWith(FirstLine)) {
        read.error = QStringLiteral("it is no game log");
        return read;
    }
    qsizetype at = FirstLine.size();
    const auto stop = [&](const char* why) {
        read.error = QStringLiteral("%1 at byte %2 of %3; the log is kept up to entry %4")
                         .arg(QLatin1StringView(why))
                         .arg(at)
                         .arg(bytes.size())
                         .arg(read.entries.size());
    };
    while (at < bytes.size()) {
        if (bytes.size() - at < RecordHead) return stop("an entry cut short"), read;
        bool lengthOk = false;
        bool sumOk = false;
        const qsizetype length = bytes.mid(at, 8).toLongLong(&lengthOk, 16);
        const quint32 sum = bytes.mid(at + 9, 8).toUInt(&sumOk, 16);
        if (!lengthOk || !sumOk || bytes[at + 8] != ' ' || bytes[at + 17] != ' ' || length <= 0 ||
            length > MostRecordText)
            return stop("something that is no entry"), read;
        if (bytes.size() - at < RecordHead + length + 1) return stop("an entry cut short"), read;
        const QByteArray text = bytes.mid(at + RecordHead, length);
        if (bytes[at + RecordHead + length] != '\n' || crc32(text) != sum)
            return stop("an entry that is spoilt"), read;
        const QList<QByteArray> fields = text.split(' ');
        if (fields.size() == 3 && fields[0] == "T" && fields[2] == ".") {
            bool ok = false;
            const qsizetype number = fields[1].toLongLong(&ok);
            if (!ok || number < 1 || number > qsizetype(read.entries.size()) ||
                read.entries[std::size_t(number - 1)].takenBack)
                return stop("a mark for no entry"), read;
            read.entries[std::size_t(number - 1)].takenBack = true;
        } else {
            const std::optional<LogEntry> entry = entryOf(fields);
            if (!entry || entry->number != int(read.entries.size()) + 1)
                return stop("an entry that makes no sense"), read;
            read.entries.push_back(*entry);
        }
        at += RecordHead + length + 1;
    }
    return read;
}

ReadLog readLogFile(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    const std::optional<QString> problem = entryProblem(native);
    if (!problem) return {};
    if (!problem->isEmpty()) return {{}, *problem};
    const Opened opened = openRegular(native, O_RDONLY);
    if (opened.fd < 0) return {{}, opened.why};
    struct stat status {};
    const bool known = ::fstat(opened.fd, &status) == 0;
    if (known && status.st_size > MostLogBytes) {
        ::close(opened.fd);
        return {{},
                QStringLiteral("it is too big to be a game's log (%1 bytes, at most %2)")
                    .arg(qint64(status.st_size))
                    .arg(MostLogBytes)};
    }
    const QByteArray bytes = readAtMost(opened.fd, MostLogBytes);
    ::close(opened.fd);
    return readLogBytes(bytes);
}

// ---------------------------------------------------------------------------------------------

LogFileWriter::LogFileWriter(QString path, problems::ProblemReporter* problems)
    : m_path(std::move(path)), m_problems(problems), m_thread([this] { run(); }) {}

LogFileWriter::~LogFileWriter() {
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_one();
    m_thread.join();
    closeFile();
}

void LogFileWriter::replace(QByteArray bytes) {
    {
        std::lock_guard lock(m_mutex);
        m_all = std::move(bytes);
        m_written = 0;
        m_remake = true;
        m_full = false;
    }
    m_wake.notify_one();
}

void LogFileWriter::append(const QByteArray& bytes) {
    {
        std::lock_guard lock(m_mutex);
        if (m_full) return;
        if (m_all.size() + bytes.size() > MostLogBytes) {
            m_full = true;
            reportKeptGameProblem(m_problems,
                                  QStringLiteral("the game's log in %1 has reached its limit of %2 bytes; "
                                                 "later changes are not kept in it")
                                      .arg(m_path)
                                      .arg(MostLogBytes));
            return;
        }
        m_all += bytes;
    }
    m_wake.notify_one();
}

void LogFileWriter::flush() {
    std::unique_lock lock(m_mutex);
    m_idle.wait(
        lock, [this] { return !m_busy && ((m_written == m_all.size() && !m_remake) || m_failed || m_stop); });
}

void LogFileWriter::run() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_written < m_all.size() || m_remake || m_stop; });
        if (m_written == m_all.size() && !m_remake) break; // stopping, nothing left to write
        if (m_remake) closeFile();
        const QByteArray all = m_all;
        const qsizetype from = m_written;
        m_remake = false;
        m_busy = true;
        lock.unlock();
        const QString error = write(all, from);
        lock.lock();
        m_busy = false;
        m_failed = !error.isEmpty();
        if (error.isEmpty()) {
            // A replace() meanwhile starts again from nothing.
            if (!m_remake) m_written = all.size();
        } else {
            closeFile();
            m_remake = true;
            if (!m_reported) {
                m_reported = true;
                reportKeptGameProblem(m_problems, QStringLiteral("cannot write the game's log to %1 (%2); "
                                                                 "the game goes on without it")
                                                      .arg(m_path, error));
            }
            // Tried again with the next entry, not at once.
            m_idle.notify_all();
            m_wake.wait(lock, [&] { return m_all.size() != all.size() || m_stop; });
            if (m_stop) break;
            continue;
        }
        m_idle.notify_all();
    }
    m_idle.notify_all();
}

QString LogFileWriter::write(const QByteArray& all, qsizetype from) {
    const QByteArray native = QFile::encodeName(m_path);
    if (m_fd >= 0) {
        struct stat there {};
        if (::lstat(native.constData(), &there) != 0 || !S_ISREG(there.st_mode) || there.st_dev != m_device ||
            there.st_ino != m_inode)
            closeFile(); // gone or replaced: made anew, whole
    }
    if (m_fd < 0) {
        if (const std::optional<QString> problem = entryProblem(native); problem && !problem->isEmpty())
            return *problem;
        const MadeFile made = makeFileWith(m_path, all);
        if (made.fd < 0) return made.why;
        m_fd = made.fd;
        m_device = made.made.st_dev;
        m_inode = made.made.st_ino;
        return {};
    }
    if (!writeAll(m_fd, all.mid(from), off_t(from)) || ::fdatasync(m_fd) != 0) return systemError(errno);
    return {};
}

void LogFileWriter::closeFile() {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
}

GameLogKeeper::GameLogKeeper(const board::GameLog& log, const QString& path,
                             problems::ProblemReporter* problems, QObject* parent)
    : QObject(parent), m_log(log), m_writer(path, problems) {
    m_writer.replace(logFileBytes(log.entries()));
    connect(&log, &board::GameLog::added, this,
            [this](int index) { m_writer.append(entryRecord(m_log.entries()[std::size_t(index)])); });
    connect(&log, &board::GameLog::takenBack, this,
            [this](int index) { m_writer.append(takenBackRecord(index + 1)); });
    connect(&log, &board::GameLog::restored, this,
            [this] { m_writer.replace(logFileBytes(m_log.entries())); });
}

} // namespace recovery
