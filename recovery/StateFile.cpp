#include "StateFile.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace recovery {

QString defaultStateFilePath() {
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) +
           QStringLiteral("/game-state");
}

ReadResult readStateFile(const QString& path) {
    QFile file(path);
    if (!file.exists()) return {};
    if (!file.open(QIODevice::ReadOnly)) return {std::nullopt, file.errorString()};
    // A little more than the longest game state, so that a longer file is recognised as such.
    const ParsedGame parsed = parse(file.read(8192));
    return {parsed.saved, parsed.error};
}

StateFileWriter::StateFileWriter(QString path) : m_path(std::move(path)), m_thread([this] { run(); }) {}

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
        const bool ok = write(text);
        lock.lock();
        m_busy = false;
        ++m_writes;
        if (!ok && !m_reported) {
            m_reported = true;
            qWarning().noquote()
                << QStringLiteral("Tallyrun: cannot write the game state to %1; the game goes on without it")
                       .arg(m_path);
        }
        if (!m_waiting) m_idle.notify_all();
    }
    m_idle.notify_all();
}

bool StateFileWriter::write(const QByteArray& text) {
    QSaveFile file(m_path);
    // Making the folder costs a handful of system calls, so it is made only when it is missing.
    if (!file.open(QIODevice::WriteOnly)) {
        QDir().mkpath(QFileInfo(m_path).absolutePath());
        if (!file.open(QIODevice::WriteOnly)) return false;
    }
    if (file.write(text) != text.size()) {
        file.cancelWriting();
        file.commit();
        return false;
    }
    return file.commit();
}

} // namespace recovery
