#include "SinkRecorder.h"

#include <QStandardPaths>
#include <QtEndian>

#include <algorithm>
#include <cmath>

namespace {

constexpr int BlockFrames = SinkRecorder::SampleRate / 100; // 10 ms

QStringList rawFormat() {
    return {QStringLiteral("--raw"), QStringLiteral("--format=s16le"),
            QStringLiteral("--rate=%1").arg(SinkRecorder::SampleRate), QStringLiteral("--channels=1")};
}

} // namespace

SinkRecorder::SinkRecorder(const QString& sink, QObject* parent) : QObject(parent), m_sink(sink) {
    connect(&m_recorder, &QProcess::readyReadStandardOutput, this,
            [this] { m_samples += m_recorder.readAllStandardOutput(); });
}

SinkRecorder::~SinkRecorder() {
    for (QProcess* p : {&m_recorder, &m_silence}) {
        if (p->state() == QProcess::NotRunning) continue;
        p->terminate();
        if (!p->waitForFinished(3000)) p->kill();
        p->waitForFinished(3000);
    }
}

bool SinkRecorder::start(QString* why) {
    const QString pacat = QStandardPaths::findExecutable(QStringLiteral("pacat"));
    const QString parec = QStandardPaths::findExecutable(QStringLiteral("parec"));
    if (pacat.isEmpty() || parec.isEmpty()) {
        *why = QStringLiteral("pacat/parec not found (package pulseaudio-utils)");
        return false;
    }
    // pacat reads /dev/zero at the pace the sink plays it: endless silence in real time.
    m_silence.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_silence.start(pacat, QStringList{QStringLiteral("--playback"), QStringLiteral("--device=") + m_sink,
                                       QStringLiteral("--latency-msec=20")} +
                               rawFormat() + QStringList{QStringLiteral("/dev/zero")});
    m_recorder.setReadChannel(QProcess::StandardOutput);
    m_recorder.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_recorder.start(parec, QStringList{QStringLiteral("--device=") + m_sink + QStringLiteral(".monitor"),
                                        QStringLiteral("--latency-msec=10")} +
                                rawFormat());
    if (!m_silence.waitForStarted() || !m_recorder.waitForStarted()) {
        *why = QStringLiteral("pacat/parec did not start: ") + m_silence.errorString() + QLatin1Char(' ') +
               m_recorder.errorString();
        return false;
    }
    return true;
}

qint64 SinkRecorder::recordedMs() const {
    return m_samples.size() / 2 * 1000 / SampleRate;
}

SinkRecorder::Level SinkRecorder::level(qint64 fromMs, qint64 toMs) const {
    const qint64 total = m_samples.size() / 2;
    const qint64 first = std::clamp<qint64>(fromMs * SampleRate / 1000, 0, total);
    const qint64 last = toMs < 0 ? total : std::clamp<qint64>(toMs * SampleRate / 1000, first, total);
    const auto* data = reinterpret_cast<const qint16*>(m_samples.constData());

    Level level;
    double loudSquares = 0.0;
    qint64 loudFrames = 0;
    for (qint64 block = first; block + BlockFrames <= last; block += BlockFrames) {
        double squares = 0.0;
        for (qint64 i = block; i < block + BlockFrames; ++i) {
            const double x = qFromLittleEndian(data[i]) / 32768.0;
            squares += x * x;
            level.peak = std::max(level.peak, std::abs(x));
        }
        if (std::sqrt(squares / BlockFrames) <= LoudRms) continue;
        loudSquares += squares;
        loudFrames += BlockFrames;
        const qint64 startMs = block * 1000 / SampleRate;
        if (level.firstLoudMs < 0) level.firstLoudMs = startMs;
        level.lastLoudMs = startMs + 10;
    }
    level.loudMs = loudFrames * 1000 / SampleRate;
    level.rms = loudFrames ? std::sqrt(loudSquares / loudFrames) : 0.0;
    return level;
}
