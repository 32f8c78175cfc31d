// The buzzer player on a machine without any sound output: the file opens, but every "Play" must
// still end with Done, at once and silently, so that the board's buzzer never stays "buzzing".
// CTest points this test at a sound server that does not exist.

#include "platform/media/MediaPlayer.h"

#include <QAudioDevice>
#include <QCoreApplication>
#include <QMediaDevices>
#include <QSignalSpy>
#include <QTest>

using platform::MediaPlayer;

class TestMediaPlayerNoDevice : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void playEndsWithDone_data();
    void playEndsWithDone();
};

void TestMediaPlayerNoDevice::initTestCase() {
    QVERIFY2(QMediaDevices::defaultAudioOutput().isNull(),
             "an audio output is visible; this test must run without a sound server");
}

void TestMediaPlayerNoDevice::playEndsWithDone_data() {
    QTest::addColumn<bool>("waitForLoad");
    QTest::newRow("play once loaded") << true;
    QTest::newRow("play while still loading") << false;
}

void TestMediaPlayerNoDevice::playEndsWithDone() {
    QFETCH(bool, waitForLoad);
    MediaPlayer player;
    QSignalSpy done(&player, &MediaPlayer::Done);
    player.setFileName(QCoreApplication::applicationDirPath() + QStringLiteral("/buzzer.wav"));
    player.Command(QStringLiteral("Open"));
    QVERIFY(player.hasSound());
    if (waitForLoad) QTRY_VERIFY(player.isLoaded());

    player.Command(QStringLiteral("Play"));
    QCOMPARE(done.count(), 0);
    QTRY_COMPARE(done.count(), 1);
    QCOMPARE(done.at(0).at(0).toInt(), int(MediaPlayer::Failed));
    QVERIFY(!player.isPlaying());

    // The board's answer to Done, and its closing; neither may bring another Done.
    player.Command(QStringLiteral("Stop"));
    player.Command(QStringLiteral("Prev"));
    player.Command(QStringLiteral("Close"));
    QCoreApplication::sendPostedEvents();
    QCOMPARE(done.count(), 1);
}

QTEST_GUILESS_MAIN(TestMediaPlayerNoDevice)
#include "tst_mediaplayer_nodevice.moc"
