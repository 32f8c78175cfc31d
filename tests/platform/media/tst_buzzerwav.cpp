// The generated buzzer sound: a plain PCM WAV that the player accepts, about 1.5 s of loud horn
// that starts and ends without a click, then a short silence. Needs no sound server.

#include "platform/media/MediaPlayer.h"

#include <QCoreApplication>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QWaveDecoder>
#include <QtEndian>

#include <algorithm>
#include <cmath>

class TestBuzzerWav : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void isCanonicalPcmWav();
    void decodesToALoudHornOfAboutOneAndAHalfSeconds();
    void playerOpensIt();

private:
    QString m_path;
    QByteArray m_bytes;
};

void TestBuzzerWav::initTestCase() {
    m_path = QCoreApplication::applicationDirPath() + QStringLiteral("/buzzer.wav");
    QFile file(m_path);
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(m_path));
    m_bytes = file.readAll();
}

// The layout every WAV reader understands: RIFF/WAVE, a 16-byte PCM "fmt " chunk, then "data"
// holding whole frames and nothing after it.
void TestBuzzerWav::isCanonicalPcmWav() {
    QVERIFY(m_bytes.size() > 44);
    const auto u16 = [&](int at) { return qFromLittleEndian<quint16>(m_bytes.constData() + at); };
    const auto u32 = [&](int at) { return qFromLittleEndian<quint32>(m_bytes.constData() + at); };
    QCOMPARE(m_bytes.left(4), QByteArray("RIFF"));
    QCOMPARE(qint64(u32(4)), qint64(m_bytes.size()) - 8);
    QCOMPARE(m_bytes.mid(8, 4), QByteArray("WAVE"));
    QCOMPARE(m_bytes.mid(12, 4), QByteArray("fmt "));
    QCOMPARE(u32(16), 16u);
    QCOMPARE(u16(20), quint16(1)); // PCM
    const quint16 channels = u16(22);
    const quint32 rate = u32(24);
    const quint16 bits = u16(34);
    QVERIFY(channels == 1 || channels == 2);
    QVERIFY(rate == 44100 || rate == 48000);
    QCOMPARE(bits, quint16(16));
    QCOMPARE(u16(32), quint16(channels * 2));
    QCOMPARE(u32(28), rate * channels * 2);
    QCOMPARE(m_bytes.mid(36, 4), QByteArray("data"));
    QCOMPARE(qint64(u32(40)), qint64(m_bytes.size()) - 44);
    QCOMPARE(u32(40) % (channels * 2u), 0u);
}

// Read back through Qt's WAV decoder, the one the player's sound effect loads it with.
void TestBuzzerWav::decodesToALoudHornOfAboutOneAndAHalfSeconds() {
    QFile file(m_path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QWaveDecoder decoder(&file);
    QSignalSpy formatKnown(&decoder, &QWaveDecoder::formatKnown);
    QVERIFY(decoder.open(QIODevice::ReadOnly));
    QTRY_COMPARE(formatKnown.count(), 1);
    const QAudioFormat format = decoder.audioFormat();
    QCOMPARE(format.sampleFormat(), QAudioFormat::Int16);

    QByteArray pcm(decoder.size(), '\0');
    QCOMPARE(decoder.read(pcm.data(), pcm.size()), qint64(pcm.size()));
    const auto* samples = reinterpret_cast<const qint16*>(pcm.constData());
    const int channels = format.channelCount();
    const qsizetype frames = pcm.size() / 2 / channels;
    const auto msAt = [&](qsizetype frame) { return frame * 1000 / format.sampleRate(); };

    // The horn is where the samples rise above -50 dBFS.
    const auto audible = [&](qsizetype frame) {
        for (int c = 0; c < channels; ++c)
            if (std::abs(samples[frame * channels + c]) > 100) return true;
        return false;
    };
    qsizetype first = 0, last = frames - 1;
    while (first < frames && !audible(first))
        ++first;
    while (last > first && !audible(last))
        --last;
    QVERIFY(first < frames);
    const qint64 hornMs = msAt(last + 1 - first);
    QVERIFY2(msAt(first) <= 5, qPrintable(QString::number(msAt(first)))); // it speaks at once
    QVERIFY2(std::abs(hornMs - 1500) <= 30, qPrintable(QString::number(hornMs)));
    // The silent tail protects the horn's release from the sound output, which drops about the
    // last tenth of a second of a stream.
    QVERIFY2(msAt(frames) - msAt(last + 1) >= 200, qPrintable(QString::number(msAt(frames))));
    QVERIFY(msAt(frames) <= 1800);

    double squares = 0.0;
    int peak = 0;
    qsizetype atFullScale = 0;
    for (qsizetype i = first * channels; i < (last + 1) * channels; ++i) {
        const int s = std::abs(int(samples[i]));
        peak = std::max(peak, s);
        squares += double(samples[i]) * samples[i];
        if (s >= 32767) ++atFullScale;
    }
    const qsizetype count = (last + 1 - first) * channels;
    const double rms = std::sqrt(squares / count) / 32768.0;
    qInfo("buzzer.wav: %d ch, %d Hz, %lld ms in all, horn %lld ms, peak %.3f, RMS %.3f (%.1f dBFS)", channels,
          format.sampleRate(), qlonglong(msAt(frames)), qlonglong(hornMs), peak / 32768.0, rms,
          20.0 * std::log10(rms));
    QVERIFY(peak >= 0.8 * 32768);        // loud
    QVERIFY(rms >= 0.3);                 // and loud throughout, not a burst followed by silence
    QVERIFY(atFullScale * 1000 < count); // but not flattened against full scale

    // A quick attack and release, but no click at either end.
    for (int c = 0; c < channels; ++c) {
        QVERIFY(std::abs(samples[c]) < 300);
        QVERIFY(std::abs(samples[last * channels + c]) < 300);
    }
}

void TestBuzzerWav::playerOpensIt() {
    platform::MediaPlayer player;
    player.setFileName(m_path);
    player.Command(QStringLiteral("Open"));
    QVERIFY(player.hasSound());
    QTRY_VERIFY(player.isLoaded());
}

QTEST_GUILESS_MAIN(TestBuzzerWav)
#include "tst_buzzerwav.moc"
