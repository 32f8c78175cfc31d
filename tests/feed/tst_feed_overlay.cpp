// The overlay page in a real headless browser against the real feed: the page follows a change on
// the board that is made while it is open, and its screenshot shows the board's colours on a
// transparent background.

#include "support/FeedFixture.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

class TestFeedOverlay : public QObject {
    Q_OBJECT

private slots:
    void pageFollowsTheBoard();
    void shotClockShowsWhileItIsOn();
    void screenshotShowsTheScores();
    void teamCountsShowWhileCounted();
    void lastScoringChangeWhenAsked();

private:
    // Runs the browser on the overlay page with `mode` (--dump-dom, or --screenshot=FILE); when the
    // page opens its event stream, `whenOpen` changes the board. Gives the browser's standard output.
    QByteArray browse(FeedFixture& fixture, const QStringList& mode, const std::function<void()>& whenOpen,
                      const QString& query = {});
    int m_opens = 0; ///< event streams the page has opened
};

QByteArray TestFeedOverlay::browse(FeedFixture& fixture, const QStringList& mode,
                                   const std::function<void()>& whenOpen, const QString& query) {
    const QString browser = QStandardPaths::findExecutable(QStringLiteral("chromium"));
    if (browser.isEmpty()) {
        qWarning("chromium is not installed (scripts/install-deps.sh installs it)");
        return {};
    }
    QTemporaryDir profile;
    // The browser ends only when the page waits on nothing: each stream the page opens is closed
    // again as soon as its events are out, and the page opens the next by itself.
    m_opens = 0;
    const QMetaObject::Connection opened =
        connect(&fixture.server(), &feed::FeedServer::streamsChanged, this, [this, &fixture, whenOpen] {
            if (fixture.server().streamCount() == 0) return;
            if (++m_opens == 1) whenOpen();
            fixture.server().closeStreams();
        });
    QProcess process;
    process.setProgram(browser);
    process.setArguments(
        QStringList{
            QStringLiteral("--headless"), QStringLiteral("--no-sandbox"), QStringLiteral("--disable-gpu"),
            QStringLiteral("--disable-quic"), QStringLiteral("--no-first-run"),
            QStringLiteral("--disable-background-networking"), QStringLiteral("--disable-component-update"),
            QStringLiteral("--disable-sync"), QStringLiteral("--user-data-dir=") + profile.path(),
            QStringLiteral("--window-size=700,250"), QStringLiteral("--default-background-color=00000000"),
            QStringLiteral("--virtual-time-budget=4000")} +
        mode +
        QStringList{QStringLiteral("http://127.0.0.1:%1/overlay.html%2").arg(fixture.port()).arg(query)});
    QSignalSpy finished(&process, &QProcess::finished);
    process.start();
    // The feed runs in this thread: wait with the event loop running, never blocking it.
    if (!finished.wait(90'000)) {
        process.kill();
        process.waitForFinished();
        qWarning("the browser did not finish: %s", process.readAllStandardError().constData());
    }
    disconnect(opened);
    return process.readAllStandardOutput();
}

void TestFeedOverlay::pageFollowsTheBoard() {
    FeedFixture fixture;
    fixture.type(QStringLiteral("h=12\n"));
    const QByteArray dom = browse(fixture, {QStringLiteral("--dump-dom")},
                                  [&fixture] { fixture.type(QStringLiteral("v=7\np=3\nt.45\n")); });
    QVERIFY2(!dom.isEmpty(), "no page from the browser");
    // The values as the page drew them (each drawing notes its text), after the change made while open.
    QVERIFY2(dom.contains("id=\"home-score\" data-text=\"12\""), dom.constData());
    QVERIFY2(dom.contains("id=\"visitor-score\" data-text=\"7\""), dom.constData());
    QVERIFY2(dom.contains("id=\"period\" data-text=\"3\""), dom.constData());
    QVERIFY2(dom.contains("id=\"clock\" data-text=\"45.0\""), dom.constData());
    QVERIFY2(dom.contains("id=\"home-name\" data-text=\"Home\""), dom.constData());
    QVERIFY2(dom.contains("id=\"visitor-name\" data-text=\"Visitor\""), dom.constData());
    QVERIFY2(dom.contains("<span id=\"shot-box\" hidden"), dom.constData()); // no shot clock: off
    QVERIFY2(dom.contains("<div id=\"last\" hidden"), dom.constData());      // the last change: not asked for
    // The page came back by itself after its stream was closed under it.
    QVERIFY2(m_opens >= 2, qPrintable(QString::number(m_opens)));
}

void TestFeedOverlay::shotClockShowsWhileItIsOn() {
    FeedFixture fixture;
    fixture.settings().ShotClock.Enabled = true;
    fixture.game().settingsApplied();
    const QByteArray dom =
        browse(fixture, {QStringLiteral("--dump-dom")}, [&fixture] { fixture.type(QStringLiteral("x")); });
    QVERIFY2(dom.contains("id=\"shot-clock\" data-text=\"14\""), dom.constData());
    QVERIFY2(dom.contains("<span id=\"shot-box\" style="), dom.constData()); // shown, and no longer hidden
}

void TestFeedOverlay::screenshotShowsTheScores() {
    FeedFixture fixture;
    const QString file = QDir(QStringLiteral(TALLYRUN_TEST_OUTPUT)).filePath(QStringLiteral("overlay.png"));
    QFile::remove(file);
    browse(fixture, {QStringLiteral("--screenshot=") + file},
           [&fixture] { fixture.type(QStringLiteral("h=188\n")); });
    const QImage shot(file);
    QVERIFY2(!shot.isNull(), qPrintable(file));
    QCOMPARE(shot.pixelColor(shot.width() - 1, shot.height() - 1).alpha(), 0);
    // Lights in the board's score, time and period colours; the home score's three digits of 188 light
    // many more score-coloured pixels than the visitor's single 0.
    const auto& s = fixture.game().settings();
    const auto count = [&shot](QColor wanted, int fromX, int toX) {
        int n = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = fromX; x < toX; ++x) {
                const QColor c = shot.pixelColor(x, y);
                if (qAbs(c.red() - wanted.red()) + qAbs(c.green() - wanted.green()) +
                        qAbs(c.blue() - wanted.blue()) <
                    30)
                    ++n;
            }
        return n;
    };
    const feed::FeedState state = feed::feedStateOf(fixture.game());
    QCOMPARE(state.game.HomeScore, qint16(188));
    const int home = count(state.colors.score, 0, shot.width() / 3);
    const int visitor = count(state.colors.score, shot.width() / 3, shot.width());
    QVERIFY2(home > 2 * visitor && visitor > 0, qPrintable(QStringLiteral("%1 %2").arg(home).arg(visitor)));
    QVERIFY(count(state.colors.time, 0, shot.width()) > 0);
    Q_UNUSED(s);
}

void TestFeedOverlay::teamCountsShowWhileCounted() {
    settings::BoardSettingsRecord counted = settings::defaultSettings();
    counted.Fouls.FoulsOn = true;
    counted.Fouls.TimeoutsOn = true;
    FeedFixture fixture(counted);
    fixture.type(QStringLiteral("f{LEFT}f{LEFT}"));
    const QByteArray dom = browse(fixture, {QStringLiteral("--dump-dom")},
                                  [&fixture] { fixture.type(QStringLiteral("f{RIGHT}i{RIGHT}")); });
    QVERIFY2(!dom.isEmpty(), "no page from the browser");
    QVERIFY2(dom.contains("id=\"home-fouls\" data-text=\"2\""), dom.constData());
    QVERIFY2(dom.contains("id=\"visitor-fouls\" data-text=\"1\""), dom.constData());
    QVERIFY2(dom.contains("id=\"visitor-timeouts\" data-text=\"4\""), dom.constData());
    QVERIFY2(dom.contains("id=\"home-timeouts\" data-text=\"5\""), dom.constData());
    QVERIFY2(!dom.contains("id=\"home-counts\" hidden"), dom.constData());

    // Home's fifth foul lights the visitor's bonus; the double bonus shows beside it.
    FeedFixture doubled(counted);
    doubled.type(QStringLiteral("p1\n") + QStringLiteral("f{LEFT}").repeated(5));
    const QByteArray doubledDom = browse(doubled, {QStringLiteral("--dump-dom")}, [&doubled] {
        board::GameState game = doubled.game().state();
        game.DoubleBonus = board::IndicatorSides::Visitor;
        doubled.game().restoreGame(game);
    });
    QVERIFY2(doubledDom.contains("id=\"visitor-bonus\" data-lights=\"**\""), doubledDom.constData());
    QVERIFY2(doubledDom.contains("id=\"home-bonus\" data-lights=\"--\""), doubledDom.constData());
    QVERIFY2(!doubledDom.contains("id=\"home-bonus\" data-lights=\"--\" hidden"), doubledDom.constData());

    // Not counted: the rows stay hidden, as on a board without them.
    FeedFixture plain;
    const QByteArray plainDom =
        browse(plain, {QStringLiteral("--dump-dom")}, [&plain] { plain.type(QStringLiteral("h=3\n")); });
    QVERIFY2(plainDom.contains("id=\"home-score\" data-text=\"3\""), plainDom.constData());
    QVERIFY2(plainDom.contains("id=\"home-counts\" hidden"), plainDom.constData());
    QVERIFY2(plainDom.contains("id=\"visitor-counts\" hidden"), plainDom.constData());
}

// With "?last": the last scoring change not taken back, from /log.json, under the board.
void TestFeedOverlay::lastScoringChangeWhenAsked() {
    FeedFixture fixture;
    fixture.type(QStringLiteral("h+2\n"));
    const QByteArray dom = browse(
        fixture, {QStringLiteral("--dump-dom")},
        [&fixture] {
            fixture.type(QStringLiteral("v+3\n"));
            fixture.game().apply(board::command::Undo{});
            fixture.type(QStringLiteral("h+1\n"));
        },
        QStringLiteral("?last"));
    QVERIFY2(dom.contains("id=\"last\" data-text=\"Home +1  3:0  0  10:00\""), dom.constData());
}

QTEST_GUILESS_MAIN(TestFeedOverlay)
#include "tst_feed_overlay.moc"
