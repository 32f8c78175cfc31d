// The board's buzzer under a real sound server: the buzzer key and the clock running out put sound
// into the server's sink, a second key while it sounds adds nothing, the key plays again after the
// end, and a missing file is silence. The shot clock's own buzzer at its 0: once, about a second long
// (the game's horn lasts a second and a half), with the game clock going on and the game's buzzer
// quiet. Skips itself when no test sound server is running.

#include "board/frmShotClock.h"
#include "board/frmTallyrun.h"
#include "platform/media/MediaPlayer.h"
#include "settings/BoardSettings.h"
#include "settings/modGrabKeys.h"
#include "support/OwnGameBoard.h"
#include "support/SinkRecorder.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>

using board::frmTallyrun;

namespace {
// Generous: the sound output has been seen to report the end of a stream more than a second late,
// and later still on a busy machine.
constexpr int BuzzerEndTimeout = 20000;
} // namespace

class TestBoardBuzzer : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void buzzerKeySoundsOnceAndAgainAfterTheEnd();
    void clockRunningOutSounds();
    void reopeningWhilePlayingFreesTheBuzzer();
    void missingFileIsSilent();
    void shotClockRunningOutSoundsItsOwnBuzzer();

private:
    // Waits until another stretch of the sink has been recorded, and returns where it began.
    qint64 recordFor(qint64 ms);

    std::unique_ptr<SinkRecorder> m_recorder;
    settings::modGrabKeys m_shared;
    std::unique_ptr<frmTallyrun> m_board;
};

void TestBoardBuzzer::initTestCase() {
    const QString sink = qEnvironmentVariable("TALLYRUN_TEST_SINK");
    if (sink.isEmpty()) QSKIP("no test sound server (run the tests through scripts/test.sh)");
    m_recorder = std::make_unique<SinkRecorder>(sink);
    QString why;
    QVERIFY2(m_recorder->start(&why), qPrintable(why));
    QTRY_VERIFY_WITH_TIMEOUT(m_recorder->recordedMs() > 200, 10000);
}

void TestBoardBuzzer::init() {
    m_shared.BoardSettings = settings::defaultSettings();
    QVERIFY(QFileInfo::exists(m_shared.BoardSettings.BuzzerFile));
}

void TestBoardBuzzer::cleanup() {
    m_board.reset();
}

qint64 TestBoardBuzzer::recordFor(qint64 ms) {
    const qint64 from = m_recorder->recordedMs();
    [&] { QTRY_VERIFY_WITH_TIMEOUT(m_recorder->recordedMs() >= from + ms, int(ms) + 10000); }();
    return from;
}

void TestBoardBuzzer::buzzerKeySoundsOnceAndAgainAfterTheEnd() {
    m_board = std::make_unique<OwnGameBoard>(m_shared);
    QTRY_VERIFY_WITH_TIMEOUT(m_board->mmcBuzzer->isLoaded(), 10000);
    const qint64 start = m_recorder->recordedMs();
    m_board->Form_KeyPress('b');
    QVERIFY(m_board->buzzer().playing());
    m_board->Form_KeyPress('b'); // while it sounds: neither restarted nor repeated
    QTRY_VERIFY_WITH_TIMEOUT(!m_board->buzzer().playing(), BuzzerEndTimeout);
    recordFor(500);
    const SinkRecorder::Level first = m_recorder->level(start);
    QVERIFY2(first.rms > 0.1, qPrintable(QString::number(first.rms)));
    // One sound of about a second and a half, not two: the loud part of the recording, which
    // the gaps a busy machine leaves in the stream do not lengthen.
    QVERIFY2(first.loudMs > 1200 && first.loudMs < 2000, qPrintable(QString::number(first.loudMs)));

    const qint64 again = m_recorder->recordedMs();
    m_board->Form_KeyPress('b');
    QVERIFY(m_board->buzzer().playing());
    QTRY_VERIFY_WITH_TIMEOUT(!m_board->buzzer().playing(), BuzzerEndTimeout);
    recordFor(500);
    const SinkRecorder::Level second = m_recorder->level(again);
    QVERIFY(second.rms > 0.1);
    QVERIFY2(second.loudMs > 1200 && second.loudMs < 2000, qPrintable(QString::number(second.loudMs)));
}

void TestBoardBuzzer::clockRunningOutSounds() {
    m_board = std::make_unique<OwnGameBoard>(m_shared);
    QTRY_VERIFY_WITH_TIMEOUT(m_board->mmcBuzzer->isLoaded(), 10000);
    const qint64 start = m_recorder->recordedMs();
    for (char c : QByteArray("t.01\rs"))
        m_board->Form_KeyPress(c);
    QTRY_VERIFY_WITH_TIMEOUT(!m_board->clockRunning(), 10000);
    QVERIFY(m_board->buzzer().playing());
    QTRY_VERIFY_WITH_TIMEOUT(!m_board->buzzer().playing(), BuzzerEndTimeout);
    recordFor(300);
    const SinkRecorder::Level level = m_recorder->level(start);
    QVERIFY2(level.rms > 0.1, qPrintable(QString::number(level.rms)));
    QVERIFY(level.loudMs > 1000);
}

void TestBoardBuzzer::reopeningWhilePlayingFreesTheBuzzer() {
    m_board = std::make_unique<OwnGameBoard>(m_shared);
    QTRY_VERIFY_WITH_TIMEOUT(m_board->mmcBuzzer->isLoaded(), 10000);
    m_board->Form_KeyPress('b');
    QTRY_VERIFY_WITH_TIMEOUT(m_board->mmcBuzzer->isPlaying(), 10000);
    // The options dialog (here one that changes nothing) closes and reopens the file while it plays.
    connect(m_board.get(), &frmTallyrun::optionsWanted, this, [] {});
    m_board->Form_KeyPress('o');
    QTRY_VERIFY_WITH_TIMEOUT(!m_board->buzzer().playing(), BuzzerEndTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(m_board->mmcBuzzer->isLoaded(), 10000);
    m_board->Form_KeyPress('b');
    QVERIFY(m_board->buzzer().playing());
    QTRY_VERIFY_WITH_TIMEOUT(!m_board->buzzer().playing(), BuzzerEndTimeout);
}

void TestBoardBuzzer::missingFileIsSilent() {
    m_shared.BoardSettings.BuzzerFile = QCoreApplication::applicationDirPath() + "/no-such-buzzer.wav";
    m_board = std::make_unique<OwnGameBoard>(m_shared);
    QVERIFY(m_board->mmcBuzzer->FileName().isEmpty());
    const qint64 start = m_recorder->recordedMs();
    m_board->Form_KeyPress('b');
    QVERIFY(!m_board->buzzer().playing());
    recordFor(1000);
    QCOMPARE(m_recorder->level(start).loudMs, 0);
    // The board goes on as usual.
    for (char c : QByteArray("h=3\r"))
        m_board->Form_KeyPress(c);
    QCOMPARE(m_board->state().HomeScore, qint16(3));
}

void TestBoardBuzzer::shotClockRunningOutSoundsItsOwnBuzzer() {
    m_shared.BoardSettings.ShotClock.Enabled = true;
    m_shared.BoardSettings.ShotClock.FullPeriod = 1;
    m_shared.BoardSettings.ShotClock.ShortPeriod = 1;
    QVERIFY(QFileInfo::exists(settings::shotClockBuzzerPath(m_shared.BoardSettings.ShotClock)));
    m_board = std::make_unique<OwnGameBoard>(m_shared);
    board::Game& game = m_board->game();
    game.shotClockSettingsApplied();
    board::frmShotClock shotClock(game);
    QTRY_VERIFY_WITH_TIMEOUT(shotClock.mmcShotBuzzer->isLoaded(), 10000);
    QSignalSpy requested(&game, &board::Game::shotClockBuzzerRequested);

    const qint64 start = m_recorder->recordedMs();
    m_board->Form_KeyPress('s');
    QTRY_VERIFY_WITH_TIMEOUT(requested.size() == 1, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(shotClock.mmcShotBuzzer->isPlaying(), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(!shotClock.mmcShotBuzzer->isPlaying(), BuzzerEndTimeout);
    recordFor(500);
    const SinkRecorder::Level level = m_recorder->level(start);
    QVERIFY2(level.rms > 0.1, qPrintable(QString::number(level.rms)));
    QVERIFY2(level.loudMs > 700 && level.loudMs < 1300, qPrintable(QString::number(level.loudMs)));
    QCOMPARE(requested.size(), 1);
    QVERIFY(m_board->clockRunning());
    QVERIFY(!m_board->buzzer().playing());
}

QTEST_MAIN(TestBoardBuzzer)
#include "tst_board_buzzer.moc"
