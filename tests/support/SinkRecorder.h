#pragma once

#include <QByteArray>
#include <QObject>
#include <QProcess>
#include <QString>

/// Records what a sound server's sink plays, through the sink's monitor, as mono 16-bit samples.
///
/// An idle sink renders nothing, so its monitor would deliver nothing either and the recording
/// would stand still whenever no sound plays. The recorder therefore also plays an endless silent
/// stream into the sink: the recording then advances in real time, and its length is a clock that
/// tests can wait on ("until another second has been recorded") instead of sleeping.
class SinkRecorder : public QObject {
    Q_OBJECT

public:
    static constexpr int SampleRate = 44100;

    /// Loudness of a stretch of the recording, measured in 10 ms blocks; levels are relative to
    /// full scale (1.0).
    struct Level {
        double peak = 0.0;       ///< largest sample magnitude
        double rms = 0.0;        ///< RMS over the loud blocks only
        qint64 loudMs = 0;       ///< total length of the loud blocks
        qint64 firstLoudMs = -1; ///< where the first loud block starts, -1 if none
        qint64 lastLoudMs = -1;  ///< where the last loud block ends, -1 if none
        /// From the start of the first loud block to the end of the last: how long the sound lasted.
        qint64 extentMs() const { return firstLoudMs < 0 ? 0 : lastLoudMs - firstLoudMs; }
    };

    /// A block whose RMS exceeds this (about -40 dBFS) counts as sound; the sink's silence is 0.
    static constexpr double LoudRms = 0.01;

    explicit SinkRecorder(const QString& sink, QObject* parent = nullptr);
    ~SinkRecorder() override;

    /// Starts the silent stream and the recording; false (with the reason) if either tool fails
    /// to start. Data flows shortly afterwards: wait for recordedMs() to grow.
    bool start(QString* why);

    /// How much has been recorded so far.
    qint64 recordedMs() const;

    /// The level of the recording from fromMs to toMs (-1: to the end).
    Level level(qint64 fromMs = 0, qint64 toMs = -1) const;

private:
    QString m_sink;
    QProcess m_silence;
    QProcess m_recorder;
    QByteArray m_samples;
};
