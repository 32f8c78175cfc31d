// The buzzer player against a real sound server: what it plays is recorded from the server's sink
// and measured, and every way a sound can end must bring exactly one Done.
//
// Needs the sound server that scripts/test.sh starts (it names the sink in TALLYRUN_TEST_SINK);
// without it the whole test is skipped.

#include "support/SinkRecorder.h"

#include "platform/media/MediaPlayer.h"

#include <QAudioDevice>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMediaDevices>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <memory>

using platform::MediaPlayer;

namespace {

// The generated buzzer's horn lasts 1.5 s. Its length is measured from the recorded samples as the
// sum of the loud 10 ms blocks, so that the gaps a busy machine leaves in a stream (the server
// plays silence while the player catches up) do not count: from first to last sound the horn may
// spread well past two seconds under load. The sum may come out a little shorter (the edges are
// counted against a threshold; a sound that lost its end is shorter by about 100 ms) or a little
// longer (a block that a gap cuts in two counts whole).
constexpr qint64 BuzzerMs = 1500;
constexpr qint64 ShorterBy = 60;
constexpr qint64 LongerBy = 250;
// Generous: the sound output has been seen to report the end of a stream more than a second late.
constexpr int DoneTimeout = 15000;
// Latency between a command and the sink falling silent.
constexpr qint64 SilenceAfterMs = 250;

QString buzzerPath() {
    return QCoreApplication::applicationDirPath() + QStringLiteral("/buzzer.wav");
}

// Why a recording is not the whole horn played once at full level; empty if it is.
QString notTheWholeHorn(const SinkRecorder::Level& level) {
    if (level.loudMs < BuzzerMs - ShorterBy) return QStringLiteral("only %1 ms of sound").arg(level.loudMs);
    if (level.loudMs > BuzzerMs + LongerBy)
        return QStringLiteral("%1 ms of sound: more than the horn once").arg(level.loudMs);
    if (level.peak < 0.5 || level.rms < 0.2)
        return QStringLiteral("too quiet: peak %1, RMS %2").arg(level.peak).arg(level.rms);
    return {};
}

// A canonical 16-bit mono WAV, or a deliberately broken variant of one.
struct WavShape {
    quint16 formatTag = 1;
    quint16 bits = 16;
    qint64 frames = 4410;
    qint64 declaredDataBytes = -1; // -1: what is really there
    int extraDataBytes = 0;        // bytes beyond the whole frames
    QByteArray beforeData;         // chunks between "fmt " and "data"
};

QByteArray le32(quint32 v) {
    QByteArray b(4, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

QByteArray le16(quint16 v) {
    QByteArray b(2, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

QByteArray makeWav(const WavShape& s) {
    const quint32 rate = 22050;
    const quint16 blockAlign = s.bits / 8;
    QByteArray data(s.frames * blockAlign + s.extraDataBytes, '\0');
    for (qsizetype i = 0; i < data.size(); ++i)
        data[i] = char((i * 37) & 0x7f); // audible if it ever played
    const quint32 declared = s.declaredDataBytes < 0 ? quint32(data.size()) : quint32(s.declaredDataBytes);
    const QByteArray fmt = QByteArray("fmt ") + le32(16) + le16(s.formatTag) + le16(1) + le32(rate) +
                           le32(rate * blockAlign) + le16(blockAlign) + le16(s.bits);
    const QByteArray body = QByteArray("WAVE") + fmt + s.beforeData + "data" + le32(declared) + data;
    return "RIFF" + le32(quint32(body.size())) + body;
}

QByteArray garbage(int size, quint32 seed) {
    QByteArray b(size, '\0');
    for (char& c : b) {
        seed = seed * 1664525u + 1013904223u; // a fixed sequence, so a failure can be repeated
        c = char(seed >> 24);
    }
    return b;
}

} // namespace

class TestMediaPlayer : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void playPutsTheWholeSoundIntoTheSink_data();
    void playPutsTheWholeSoundIntoTheSink();
    void playsAgainFromTheStartAfterDone();
    void secondPlayWhilePlayingIsIgnored();
    void prevWhilePlayingStartsOver();
    void endingAPlayingSoundBringsDone_data();
    void endingAPlayingSoundBringsDone();
    void playWithoutAPlayableFileEndsAtOnce_data();
    void playWithoutAPlayableFileEndsAtOnce();
    void doneComesEvenWhenTheSinkStalls();

private:
    // Waits until the recording has advanced by ms past the current end, so that whatever the
    // player did so far is in it and later events (a late Done) have had their chance.
    bool recordFor(qint64 ms);
    void report(const char* what, const SinkRecorder::Level& level);

    QString m_sink;
    std::unique_ptr<SinkRecorder> m_recorder;
};

void TestMediaPlayer::initTestCase() {
    m_sink = qEnvironmentVariable("TALLYRUN_TEST_SINK");
    if (m_sink.isEmpty())
        QSKIP("no test sound server (run through scripts/test.sh, which sets TALLYRUN_TEST_SINK)");
    QVERIFY2(!QMediaDevices::defaultAudioOutput().isNull(), "the test sound server offers no audio output");
    QVERIFY2(QFile::exists(buzzerPath()), qPrintable(buzzerPath()));
    // One recording for all the tests; each measures from its own mark on.
    m_recorder = std::make_unique<SinkRecorder>(m_sink);
    QString why;
    QVERIFY2(m_recorder->start(&why), qPrintable(why));
    QTRY_VERIFY_WITH_TIMEOUT(m_recorder->recordedMs() >= 100, 10000);
}

void TestMediaPlayer::cleanupTestCase() {
    m_recorder.reset();
}

bool TestMediaPlayer::recordFor(qint64 ms) {
    const qint64 until = m_recorder->recordedMs() + ms;
    return QTest::qWaitFor([&] { return m_recorder->recordedMs() >= until; }, int(ms) + 10000);
}

void TestMediaPlayer::report(const char* what, const SinkRecorder::Level& level) {
    qInfo("%s: peak %.3f, RMS %.3f (%.1f dBFS), sound %lld ms long, %lld ms loud", what, level.peak,
          level.rms, 20.0 * std::log10(std::max(level.rms, 1e-9)), level.extentMs(), level.loudMs);
}

void TestMediaPlayer::playPutsTheWholeSoundIntoTheSink_data() {
    QTest::addColumn<bool>("waitForLoad");
    QTest::newRow("play once loaded") << true;
    QTest::newRow("play while still loading") << false;
}

void TestMediaPlayer::playPutsTheWholeSoundIntoTheSink() {
    QFETCH(bool, waitForLoad);
    MediaPlayer player;
    QSignalSpy done(&player, &MediaPlayer::Done);
    player.setFileName(buzzerPath());
    player.Command(QStringLiteral("Open"));
    QVERIFY(player.hasSound());
    if (waitForLoad)
        QTRY_VERIFY(player.isLoaded());
    else
        QVERIFY(!player.isLoaded());

    const qint64 mark = m_recorder->recordedMs();
    QElapsedTimer sincePlay;
    qint64 doneAfterMs = -1;
    connect(&player, &MediaPlayer::Done, this, [&] { doneAfterMs = sincePlay.elapsed(); });
    sincePlay.start();
    player.Command(QStringLiteral("Play"));
    QVERIFY(player.isPlaying());
    QCOMPARE(done.count(), 0); // "Play" returns at once, and Done never comes from inside Command()

    QTRY_COMPARE_WITH_TIMEOUT(done.count(), 1, DoneTimeout);
    QCOMPARE(done.at(0).at(0).toInt(), int(MediaPlayer::Played));
    QVERIFY(!player.isPlaying());
    QVERIFY2(doneAfterMs >= BuzzerMs, qPrintable(QString::number(doneAfterMs))); // the horn is over

    QVERIFY(recordFor(500));
    const SinkRecorder::Level level = m_recorder->level(mark);
    report(QTest::currentDataTag(), level);
    const QString why = notTheWholeHorn(level);
    QVERIFY2(why.isEmpty(), qPrintable(why));
    QCOMPARE(done.count(), 1);
}

// The board's own round trip: Done is answered with "Stop" and "Prev", and the next "Play" must
// play the whole sound again, with one Done for each "Play".
void TestMediaPlayer::playsAgainFromTheStartAfterDone() {
    MediaPlayer player;
    QSignalSpy done(&player, &MediaPlayer::Done);
    bool buzzing = false;
    connect(&player, &MediaPlayer::Done, this, [&] {
        player.Command(QStringLiteral("Stop"));
        player.Command(QStringLiteral("Prev"));
        buzzing = false;
    });
    player.setFileName(buzzerPath());
    player.Command(QStringLiteral("Open"));

    for (int round = 1; round <= 2; ++round) {
        const qint64 mark = m_recorder->recordedMs();
        buzzing = true;
        player.Command(QStringLiteral("Play"));
        QTRY_VERIFY_WITH_TIMEOUT(!buzzing, DoneTimeout);
        QVERIFY(recordFor(500));
        const SinkRecorder::Level level = m_recorder->level(mark);
        report(round == 1 ? "first play" : "second play", level);
        const QString why = notTheWholeHorn(level);
        QVERIFY2(why.isEmpty(), qPrintable(why));
        QCOMPARE(done.count(), round);
    }
}

void TestMediaPlayer::secondPlayWhilePlayingIsIgnored() {
    MediaPlayer player;
    QSignalSpy done(&player, &MediaPlayer::Done);
    player.setFileName(buzzerPath());
    player.Command(QStringLiteral("Open"));
    const qint64 mark = m_recorder->recordedMs();
    player.Command(QStringLiteral("Play"));
    // Far enough in that starting again would add more sound than a horn's measuring slack.
    QTRY_VERIFY_WITH_TIMEOUT(m_recorder->level(mark).loudMs >= 2 * LongerBy, 10000);
    player.Command(QStringLiteral("Play"));

    QTRY_COMPARE_WITH_TIMEOUT(done.count(), 1, DoneTimeout);
    QVERIFY(recordFor(2000)); // long enough for a restarted sound to show, or a second Done to come
    const SinkRecorder::Level level = m_recorder->level(mark);
    const QString why = notTheWholeHorn(level); // and not started again
    QVERIFY2(why.isEmpty(), qPrintable(why));
    QCOMPARE(done.count(), 1);
}

void TestMediaPlayer::prevWhilePlayingStartsOver() {
    MediaPlayer player;
    QSignalSpy done(&player, &MediaPlayer::Done);
    player.setFileName(buzzerPath());
    player.Command(QStringLiteral("Open"));
    const qint64 mark = m_recorder->recordedMs();
    player.Command(QStringLiteral("Play"));
    QTRY_VERIFY_WITH_TIMEOUT(m_recorder->level(mark).loudMs >= 500, 10000);
    const qint64 playedBeforePrev = m_recorder->level(mark).loudMs;
    player.Command(QStringLiteral("Prev"));
    QVERIFY(player.isPlaying());

    QTRY_COMPARE_WITH_TIMEOUT(done.count(), 1, DoneTimeout);
    QCOMPARE(done.at(0).at(0).toInt(), int(MediaPlayer::Played));
    QVERIFY(recordFor(500));
    // What had played before "Prev", then the whole sound once more. The recording lags the sink,
    // and "Prev" reaches the sink a little after it is given, so more than playedBeforePrev may
    // have played before the start again: at most all but the end of one horn.
    const SinkRecorder::Level level = m_recorder->level(mark);
    report("started over", level);
    const QString played =
        QStringLiteral("%1 ms of sound, %2 ms before Prev").arg(level.loudMs).arg(playedBeforePrev);
    QVERIFY2(level.loudMs >= playedBeforePrev + BuzzerMs - ShorterBy, qPrintable(played));
    QVERIFY2(level.loudMs <= 2 * BuzzerMs + LongerBy, qPrintable(played));
    QCOMPARE(done.count(), 1);
}

// A sink that stops taking sound (suspended by hand here; a hung sound server would do the same)
// never lets the sound effect report an end. The player must give up on it in bounded time.
void TestMediaPlayer::doneComesEvenWhenTheSinkStalls() {
    const auto suspend = [this](bool on) {
        return QProcess::execute(QStringLiteral("pactl"), {QStringLiteral("suspend-sink"), m_sink,
                                                           on ? QStringLiteral("1") : QStringLiteral("0")});
    };
    MediaPlayer player;
    QSignalSpy done(&player, &MediaPlayer::Done);
    player.setFileName(buzzerPath());
    player.Command(QStringLiteral("Open"));
    QTRY_VERIFY(player.isLoaded());
    QCOMPARE(suspend(true), 0);
    const auto resume = qScopeGuard([&] { suspend(false); });

    QElapsedTimer sincePlay;
    sincePlay.start();
    player.Command(QStringLiteral("Play"));
    QTRY_COMPARE_WITH_TIMEOUT(done.count(), 1, 20000);
    QVERIFY(!player.isPlaying());
    qInfo("Done %d after %lld ms", done.at(0).at(0).toInt(), sincePlay.elapsed());
}

void TestMediaPlayer::endingAPlayingSoundBringsDone_data() {
    QTest::addColumn<QString>("command"); // a command word, or "FileName" for naming another file
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("soundAfterwards");
    QTest::newRow("Stop") << "Stop" << int(MediaPlayer::Aborted) << true;
    QTest::newRow("Close") << "Close" << int(MediaPlayer::Aborted) << false;
    QTest::newRow("Open again") << "Open" << int(MediaPlayer::Superseded) << true;
    QTest::newRow("another file name") << "FileName" << int(MediaPlayer::Superseded) << false;
}

void TestMediaPlayer::endingAPlayingSoundBringsDone() {
    QFETCH(QString, command);
    QFETCH(int, code);
    QFETCH(bool, soundAfterwards);
    MediaPlayer player;
    QSignalSpy done(&player, &MediaPlayer::Done);
    player.setFileName(buzzerPath());
    player.Command(QStringLiteral("Open"));
    const qint64 mark = m_recorder->recordedMs();
    player.Command(QStringLiteral("Play"));
    QTRY_VERIFY_WITH_TIMEOUT(m_recorder->level(mark).loudMs >= 300, 10000);

    if (command == QLatin1String("FileName"))
        player.setFileName(buzzerPath() + QStringLiteral(".other"));
    else
        player.Command(command);
    QVERIFY(!player.isPlaying());
    QCOMPARE(done.count(), 0); // queued, not from inside the command
    QTRY_COMPARE(done.count(), 1);
    QCOMPARE(done.at(0).at(0).toInt(), code);
    QCOMPARE(player.hasSound(), soundAfterwards);

    // Silence from shortly after the command on, and no second Done when the sound would have
    // ended by itself.
    const qint64 stoppedAt = m_recorder->recordedMs();
    QVERIFY(recordFor(BuzzerMs + 1500));
    const SinkRecorder::Level after = m_recorder->level(stoppedAt + SilenceAfterMs);
    QCOMPARE(after.loudMs, 0);
    QVERIFY(m_recorder->level(mark).loudMs < BuzzerMs - ShorterBy);
    QCOMPARE(done.count(), 1);
}

void TestMediaPlayer::playWithoutAPlayableFileEndsAtOnce_data() {
    QTest::addColumn<QString>("where"); // "none": no file name, "missing", "folder", "file": content
    QTest::addColumn<QByteArray>("content");

    const QByteArray good = makeWav({});
    QByteArray list("LIST");
    list += le32(20000) + QByteArray(20000, 'x');

    QTest::newRow("no file name") << "none" << QByteArray();
    QTest::newRow("missing file") << "missing" << QByteArray();
    QTest::newRow("a folder") << "folder" << QByteArray();
    QTest::newRow("empty file") << "file" << QByteArray();
    QTest::newRow("garbage bytes") << "file" << garbage(4096, 1);
    QTest::newRow("garbage after a RIFF header")
        << "file" << QByteArray("RIFF\x10\0\0\0WAVE", 12) + garbage(4096, 2);
    QTest::newRow("shorter than a header") << "file" << QByteArray("RIFF");
    QTest::newRow("header without the data it declares") << "file" << good.left(44);
    QTest::newRow("truncated sound data") << "file" << good.left(good.size() / 2);
    QTest::newRow("data size beyond the file") << "file" << makeWav({.declaredDataBytes = 1 << 20});
    QTest::newRow("data size not whole frames") << "file" << makeWav({.extraDataBytes = 1});
    QTest::newRow("no sound frames") << "file" << makeWav({.frames = 0});
    QTest::newRow("float samples") << "file" << makeWav({.formatTag = 3, .bits = 32});
    QTest::newRow("large chunk before the data") << "file" << makeWav({.beforeData = list});
}

// Each of these would either fail to load or, worse, keep loading forever; none may make a sound,
// crash, hang (also not when the player is destroyed at the end) or leave Done out.
void TestMediaPlayer::playWithoutAPlayableFileEndsAtOnce() {
    QFETCH(QString, where);
    QFETCH(QByteArray, content);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QString path;
    if (where == QLatin1String("missing"))
        path = dir.filePath(QStringLiteral("missing.wav"));
    else if (where == QLatin1String("folder"))
        path = dir.path();
    else if (where == QLatin1String("file")) {
        path = dir.filePath(QStringLiteral("buzzer.wav"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(content), content.size());
    }

    MediaPlayer player;
    QSignalSpy done(&player, &MediaPlayer::Done);
    player.setFileName(path);
    player.Command(QStringLiteral("Open"));
    QVERIFY(!player.hasSound());
    const qint64 mark = m_recorder->recordedMs();
    player.Command(QStringLiteral("Play"));
    QCOMPARE(done.count(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(done.count(), 1, 2000);
    QCOMPARE(done.at(0).at(0).toInt(), int(MediaPlayer::Failed));
    QVERIFY(!player.isPlaying());

    // The board answers Done with "Stop" and "Prev"; neither may bring another Done.
    player.Command(QStringLiteral("Stop"));
    player.Command(QStringLiteral("Prev"));
    QVERIFY(recordFor(500));
    QCOMPARE(m_recorder->level(mark).loudMs, 0);
    QCOMPARE(done.count(), 1);
}

QTEST_GUILESS_MAIN(TestMediaPlayer)
#include "tst_mediaplayer.moc"
