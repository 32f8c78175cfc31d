// The live feed over real HTTP on a loopback socket, attached to the real board window: the state
// after key sequences, the push of a change, HEAD, refusals (405, 404, 413), clients that stall or
// talk nonsense, fifty streams at once, and a port that is taken.

#include "support/FeedFixture.h"
#include "support/RawHttp.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using rawhttp::exchange;
using rawhttp::get;

// QtTest runs these slots one by one, with init() before and cleanup() after each test and each
// data row. A slot named X_data() supplies the rows that X() reads with QFETCH. So every row gets
// a board and a server of its own, and no test may count on what another one typed. Waiting for a
// reaction is done with the QTRY_ macros or a spy's wait(), which keep the event loop turning; a
// plain sleep would hold up the Qt sockets and timers of this thread.
class TestFeedHttp : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void freshGame();
    void stateAfterKeys_data();
    void stateAfterKeys();
    void headGivesTheHeadOnly_data();
    void headGivesTheHeadOnly();
    void pushArrivesAfterKey();
    void runningClockIsPushed();
    void stoppedClockGivesTheTimeShown();
    void sameStateIsNotPushedAgain();
    void methodsOtherThanGetAndHead_data();
    void methodsOtherThanGetAndHead();
    void unknownPaths_data();
    void unknownPaths();
    void oversizedRequests_data();
    void oversizedRequests();
    void stalledAndMalformedClientsAreClosed_data();
    void stalledAndMalformedClientsAreClosed();
    void tricklingRequestIsClosedInTime();
    void controlPageHasConnectionsOfItsOwn();
    void keepAliveServesSeveralRequests();
    void fiftyStreamsAllGetTheChange();
    void oneAddressCannotTakeEverySlot();
    void streamThatStopsReadingIsDropped();
    void overlayPageIsSelfContained();
    void portInUse();
    void servesOnIPv6();

private:
    // Owned here and made afresh for each row. Some tests replace it with a fixture of other
    // settings. The new one is built before the old one is destroyed, so two servers exist for a
    // moment; ask port() again after a replacement, as the old number is no longer valid.
    std::unique_ptr<FeedFixture> m_fixture;
};

namespace {

// Text that is not a JSON object gives an empty object rather than a failure, and its values then
// read as 0, false or an empty string. A test that expects such a value should also check
// something that cannot be a default, as freshGame() does with version 1.
QJsonObject parse(const QByteArray& json) {
    return QJsonDocument::fromJson(json).object();
}

} // namespace

void TestFeedHttp::init() {
    m_fixture = std::make_unique<FeedFixture>();
}

// Runs after a failed row too, so the server and its port are gone before the next init().
void TestFeedHttp::cleanup() {
    m_fixture.reset();
}

void TestFeedHttp::freshGame() {
    const rawhttp::Reply reply = exchange(m_fixture->port(), get("/state.json"));
    QCOMPARE(reply.status, 200);
    QCOMPARE(reply.headers["content-type"], QByteArray("application/json"));
    // The client relies on this length to know where the body ends on a connection that stays
    // open, so it must count bytes of the body as sent.
    QCOMPARE(reply.headers["content-length"].toLongLong(), reply.body.size());
    const QJsonObject s = parse(reply.body);
    QCOMPARE(s["version"].toInt(), 1);
    QCOMPARE(field(s, "clock.text").toString(), QStringLiteral("10:00"));
    // Ten minutes are 600 seconds, or 6000 tenths. The text is for showing and the tenths are for
    // reckoning, and both describe the same moment.
    QCOMPARE(field(s, "clock.tenths").toInt(), 6000);
    QCOMPARE(field(s, "clock.running").toBool(), false);
    QCOMPARE(field(s, "home.name").toString(), QStringLiteral("Home"));
    QCOMPARE(field(s, "home.score").toInt(), 0);
    QCOMPARE(field(s, "visitor.name").toString(), QStringLiteral("Visitor"));
    QCOMPARE(field(s, "visitor.score").toInt(), 0);
    QCOMPARE(s["period"].toInt(), 0);
    QCOMPARE(s["bonus"].toString(), QStringLiteral("none"));
    QCOMPARE(s["possession"].toString(), QStringLiteral("none"));
    QCOMPARE(s["title"].toString(), QStringLiteral("Home"));
    // The standard colours, as the board paints them.
    const QJsonObject c = s["colors"].toObject();
    QCOMPARE(c["time"].toString(), QStringLiteral("#ff0000"));
    QCOMPARE(c["ledBack"].toString(), QStringLiteral("#000000"));
    // QJsonObject gives its keys in sorted order, so the list is alphabetical whatever order the
    // server wrote them in. A colour added to the feed must be added here in its sorted place.
    QCOMPARE(c.keys(),
             (QStringList{"border", "formBack", "home", "ledBack", "period", "score", "time", "visitor"}));
    for (const QString& key : c.keys())
        QVERIFY2(QRegularExpression(QStringLiteral("^#[0-9a-f]{6}$")).match(c[key].toString()).hasMatch(),
                 qPrintable(key));
}

// Each row types keys on a fresh board and names the whole resulting state in one string, so a key
// that also touches something it should leave alone fails its row.
void TestFeedHttp::stateAfterKeys_data() {
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("expected"); // clock text, tenths, home, visitor, period, bonus, possession

    const auto text = [](const char* t) { return QString::fromLatin1(t); };
    QTest::newRow("home adds, visitor set") << text("h+2\nh+3\nv=7\n") << "10:00 6000 5 7 0 none none";
    QTest::newRow("home subtracts") << text("h=10\nh-4\n") << "10:00 6000 6 0 0 none none";
    QTest::newRow("period") << text("p=3\np+1\n") << "10:00 6000 0 0 4 none none";
    QTest::newRow("clock minutes") << text("t12\n") << "12:00 7200 0 0 0 none none";
    // In a clock entry the digits before the point are minutes and those after it are seconds:
    // 9.05 is 9 * 60 + 5 = 545 seconds, or 5450 tenths. With nothing before the point, as in the
    // next two rows, the time is below a minute and the text changes to seconds with one decimal.
    QTest::newRow("clock minutes and seconds") << text("t9.05\n") << "9:05 5450 0 0 0 none none";
    QTest::newRow("clock below a minute") << text("t.45\n") << "45.0 450 0 0 0 none none";
    QTest::newRow("clock below ten seconds") << text("t.05\n") << "5.0 50 0 0 0 none none";
    QTest::newRow("bonus both") << text("u{UP}") << "10:00 6000 0 0 0 both none";
    QTest::newRow("bonus home") << text("u{LEFT}") << "10:00 6000 0 0 0 home none";
    QTest::newRow("possession visitor") << text("n{RIGHT}") << "10:00 6000 0 0 0 none visitor";
    // The space drops the entry begun with h+5, so the home score stays 0 and only v=2 takes
    // effect.
    QTest::newRow("mistyped, started over") << text("h+5 v=2\n") << "10:00 6000 0 2 0 none none";
}

void TestFeedHttp::stateAfterKeys() {
    QFETCH(QString, keys);
    QFETCH(QString, expected);
    m_fixture->type(keys);
    const QJsonObject s = fetchState(m_fixture->port());
    // The seven values are joined in the order of the "expected" column, so a single comparison
    // shows the full state when a row fails.
    const QString got = QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
                            .arg(field(s, "clock.text").toString())
                            .arg(field(s, "clock.tenths").toInt())
                            .arg(field(s, "home.score").toInt())
                            .arg(field(s, "visitor.score").toInt())
                            .arg(s["period"].toInt())
                            .arg(s["bonus"].toString(), s["possession"].toString());
    QCOMPARE(got, expected);
    // Every change the keys made counted once; the first state is version 1.
    QVERIFY(s["version"].toInt() > 1);
    // Fetching the state must not itself raise the version: the number in the reply is still the
    // server's own when it is read afterwards.
    QCOMPARE(quint64(s["version"].toInt()), m_fixture->server().version());
}

void TestFeedHttp::headGivesTheHeadOnly_data() {
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<int>("status");
    QTest::newRow("state") << QByteArray("/state.json") << 200;
    QTest::newRow("overlay") << QByteArray("/overlay.html") << 200;
    // With GET this path opens a stream that does not end. HEAD must answer with the same status
    // and then be finished.
    QTest::newRow("events") << QByteArray("/events") << 200;
    QTest::newRow("unknown") << QByteArray("/nothing") << 404;
}

// The status must be the one GET would give, the 404 included, but without a body.
void TestFeedHttp::headGivesTheHeadOnly() {
    QFETCH(QByteArray, path);
    QFETCH(int, status);
    const rawhttp::Reply reply = exchange(m_fixture->port(), get(path, "HEAD"), true);
    QCOMPARE(reply.status, status);
    QVERIFY(reply.body.isEmpty());
    // HEAD opened no stream and left nothing behind: the server answers the next request.
    QCOMPARE(m_fixture->server().streamCount(), 0);
    QCOMPARE(exchange(m_fixture->port(), get("/state.json")).status, 200);
}

void TestFeedHttp::pushArrivesAfterKey() {
    rawhttp::EventClient client(m_fixture->port());
    // The spy is set up before the event loop gets to run, so the first event cannot slip past it.
    QSignalSpy received(&client, &rawhttp::EventClient::eventReceived);
    QVERIFY(received.wait());
    QCOMPARE(client.status(), 200);
    // Nothing has been typed yet: a new stream is sent the present state at once, without waiting
    // for a change. An overlay opened in the middle of a game depends on this.
    QCOMPARE(field(parse(client.events().first()), "home.score").toInt(), 0);

    m_fixture->type(QStringLiteral("h+2\n"));
    // The last event is examined, not the second, since the test does not fix how many events the
    // keys cause. The check for an empty list comes first because last() needs an element.
    QTRY_VERIFY(!client.events().isEmpty() &&
                field(parse(client.events().last()), "home.score").toInt() == 2);
    // The pushed state is the one /state.json serves.
    QCOMPARE(parse(client.events().last()), fetchState(m_fixture->port()));
}

void TestFeedHttp::runningClockIsPushed() {
    // The clock is set to 3.0 seconds before the stream opens, so the stream's first event already
    // holds the starting time and the list of tenths begins at 30.
    m_fixture->type(QStringLiteral("t.03\n"));
    rawhttp::EventClient client(m_fixture->port());
    // Waiting for this first event also makes last() valid in the loop below, which has no check
    // for an empty list.
    QTRY_COMPARE(client.events().size(), 1);
    m_fixture->type(QStringLiteral("s"));
    // The clock runs out: every tenth shown arrives, down to 0.0 with the clock stopped.
    QTRY_VERIFY_WITH_TIMEOUT(field(parse(client.events().last()), "clock.text").toString() == u"0.0" &&
                                 !field(parse(client.events().last()), "clock.running").toBool(),
                             10000);
    QList<int> tenths;
    for (const QByteArray& e : client.events())
        tenths << field(parse(e), "clock.tenths").toInt();
    // Read from the back, the tenths must ascend, so read forwards they fall or stay equal: 30,
    // 29, 29, 28 would pass and 29, 30 would not. Equal neighbours are allowed because the event
    // that stops the clock may repeat the last time.
    QVERIFY2(std::is_sorted(tenths.rbegin(), tenths.rend()), "the time left never rises");
    // A run from 3.0 to 0.0 passes through 31 values. Asking for 25 leaves room for a few tenths
    // skipped on a busy machine, while a feed that pushed only whole seconds would still fail.
    QVERIFY2(client.events().size() >= 25, "each tenth shown is pushed");
}

void TestFeedHttp::stoppedClockGivesTheTimeShown() {
    m_fixture->type(QStringLiteral("t.03\n"));
    m_fixture->type(QStringLiteral("s"));
    // The clock has to run for half a second or more, so that there is a used part which could be
    // counted wrongly when it stops.
    QTRY_VERIFY(m_fixture->game().snapshot().timeLeft().toDouble() <= 2.5);
    m_fixture->type(QStringLiteral("s"));
    QVERIFY(!m_fixture->game().clockRunning());
    // Stopped, the run so far counts once: the tenths left are the ones the board shows.
    const QJsonObject s = fetchState(m_fixture->port());
    const QString shown = field(s, "clock.text").toString();
    // Below a minute the text is seconds with one decimal, so "2.4" must go with 24 tenths.
    // Rounding takes away the small error of the binary fraction, which a plain cast could turn
    // into 23.
    QCOMPARE(field(s, "clock.tenths").toInt(), qRound(shown.toDouble() * 10));
}

void TestFeedHttp::sameStateIsNotPushedAgain() {
    const quint64 before = m_fixture->server().version();
    // A score set to what it already is changes nothing the board shows.
    m_fixture->type(QStringLiteral("h=0\n"));
    // Publishing by hand puts the question to the server itself: even when it is handed a state,
    // it must compare it with the last one and keep the version if they are equal.
    m_fixture->server().publish(feed::feedStateOf(m_fixture->game()));
    QCOMPARE(m_fixture->server().version(), before);
}

void TestFeedHttp::methodsOtherThanGetAndHead_data() {
    QTest::addColumn<QByteArray>("request");
    // The body is exactly the 9 bytes announced, so each request is well formed and the method
    // alone is the ground for refusal.
    for (const char* method : {"POST", "PUT", "DELETE", "PATCH", "OPTIONS"})
        QTest::newRow(method)
            << QByteArray(method) +
                   " /state.json HTTP/1.1\r\nHost: x\r\nContent-Length: 9\r\n\r\n{\"a\": 1}\n";
    QTest::newRow("POST to the overlay")
        << QByteArray("POST /overlay.html HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\n\r\n");
}

void TestFeedHttp::methodsOtherThanGetAndHead() {
    QFETCH(QByteArray, request);
    // The whole JSON is kept, version included, so any effect of a refused request would show in
    // the comparison at the end.
    const QByteArray before = m_fixture->server().json();
    const rawhttp::Reply reply = exchange(m_fixture->port(), request);
    QCOMPARE(reply.status, 405);
    // HTTP requires a 405 reply to list the methods that the resource does accept.
    QCOMPARE(reply.headers["allow"], QByteArray("GET, HEAD"));
    QCOMPARE(m_fixture->server().json(), before);
}

// Paths are compared as they stand: another case, a missing extension or an encoded dot is simply
// an unknown name. Only the query is set aside first, as the last row shows.
void TestFeedHttp::unknownPaths_data() {
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<int>("status");
    QTest::newRow("root") << QByteArray("/") << 404;
    QTest::newRow("no extension") << QByteArray("/state") << 404;
    QTest::newRow("case") << QByteArray("/STATE.JSON") << 404;
    QTest::newRow("system file") << QByteArray("/etc/passwd") << 404;
    QTest::newRow("up the tree") << QByteArray("/../../etc/passwd") << 404;
    QTest::newRow("encoded up the tree") << QByteArray("/%2e%2e/%2e%2e/etc/passwd") << 404;
    QTest::newRow("below a page") << QByteArray("/overlay.html/../../etc/passwd") << 404;
    QTest::newRow("resource path") << QByteArray("/feed/overlay.html") << 404;
    QTest::newRow("query ignored") << QByteArray("/state.json?x=1") << 200;
}

void TestFeedHttp::unknownPaths() {
    QFETCH(QByteArray, path);
    QFETCH(int, status);
    const rawhttp::Reply reply = exchange(m_fixture->port(), get(path));
    QCOMPARE(reply.status, status);
    // A password file has a line beginning with this text, so the check would catch a file's
    // content even if it came with the expected status.
    QVERIFY(!reply.body.contains("root:"));
}

// Each row breaks one limit and expects the status that names it: 431 for the header fields, 414
// for the request's path and 413 for the body.
void TestFeedHttp::oversizedRequests_data() {
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<int>("status"); // the body's length says too much; the head runs out of room
    QTest::newRow("long header") << "GET /state.json HTTP/1.1\r\nHost: x\r\nX-Pad: " +
                                        QByteArray(20'000, 'a') + "\r\n\r\n"
                                 << 431;
    QTest::newRow("long path") << "GET /" + QByteArray(20'000, 'a') + " HTTP/1.1\r\nHost: x\r\n\r\n" << 414;
    QTest::newRow("large body") << "POST /state.json HTTP/1.1\r\nHost: x\r\nContent-Length: 200000\r\n\r\n" +
                                       QByteArray(200'000, 'b')
                                << 413;
    // The body limit holds for GET as well, and for a path that exists: 9000 bytes are already too
    // many.
    QTest::newRow("large body to a page")
        << "GET /state.json HTTP/1.1\r\nHost: x\r\nContent-Length: 9000\r\n\r\n" + QByteArray(9000, 'b')
        << 413;
    // 3000 lines of 6 bytes make 18,000 bytes with no blank line to end the head. The server must
    // refuse while the request is still incomplete instead of storing more of it.
    QTest::newRow("headers without end")
        << "GET /state.json HTTP/1.1\r\n" + QByteArray("X: y\r\n").repeated(3000) << 431;
}

void TestFeedHttp::oversizedRequests() {
    QFETCH(QByteArray, request);
    QFETCH(int, status);
    const rawhttp::Reply reply = exchange(m_fixture->port(), request);
    QCOMPARE(reply.status, status);
    // After a refusal the rest of the oversized request may still be on its way. Were the
    // connection kept, those bytes would be read as the start of another request.
    QVERIFY(reply.closedByServer);
    // The server goes on serving everybody else.
    QCOMPARE(exchange(m_fixture->port(), get("/state.json")).status, 200);
}

void TestFeedHttp::stalledAndMalformedClientsAreClosed_data() {
    QTest::addColumn<QByteArray>("request");
    QTest::newRow("half a request") << QByteArray("GET /state.js");
    QTest::newRow("nothing") << QByteArray();
    QTest::newRow("not HTTP") << QByteArray("\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03garbage\r\n\r\n");
    QTest::newRow("bad request line") << QByteArray("GET\r\n\r\n");
}

// One client holds its connection without a usable request. The test first shows that this delays
// nobody else, and then that the server ends the connection by itself.
void TestFeedHttp::stalledAndMalformedClientsAreClosed() {
    QFETCH(QByteArray, request);
    // An idle timeout of one second instead of the default keeps the test short. The new fixture
    // has its own port, which is why it is made before connecting.
    m_fixture = std::make_unique<FeedFixture>(1000);
    QTcpSocket bad;
    bad.connectToHost(QHostAddress::LocalHost, m_fixture->port());
    QVERIFY(bad.waitForConnected(5000));
    bad.write(request);
    // While that client hangs on, the board changes and others are served at once.
    m_fixture->type(QStringLiteral("v+1\n"));
    QCOMPARE(field(fetchState(m_fixture->port()), "visitor.score").toInt(), 1);
    // The server lets go of it.
    QTRY_COMPARE_WITH_TIMEOUT(bad.state(), QAbstractSocket::UnconnectedState, 10'000);
    // The client seeing the close is not enough: the server must also have taken the connection
    // off its count, or the place would stay occupied.
    QTRY_COMPARE_WITH_TIMEOUT(m_fixture->server().connectionCount(), 0, 5000);
}

void TestFeedHttp::tricklingRequestIsClosedInTime() {
    // A byte of a header every half second keeps the connection from ever being idle: the request
    // must still come in whole within its time, counted from the connection's opening.
    QTcpSocket slow;
    slow.connectToHost(QHostAddress::LocalHost, m_fixture->port());
    QVERIFY(slow.waitForConnected(5000));
    // The header line is left open, without a line end, so each byte from the timer lengthens the
    // same header and the request never becomes complete.
    slow.write("GET /state.json HTTP/1.1\r\nX-Slow: ");
    QTimer trickle;
    connect(&trickle, &QTimer::timeout, &slow, [&slow] { slow.write("a"); });
    trickle.start(500);
    // This clock starts a little after the server's own, which began when the connection was
    // accepted. The lower bound below therefore allows one second less than the deadline.
    QElapsedTimer open;
    open.start();
    QTRY_COMPARE_WITH_TIMEOUT(slow.state(), QAbstractSocket::UnconnectedState,
                              feed::FeedServer::RequestDeadlineMs + 10'000);
    QVERIFY2(open.elapsed() >= feed::FeedServer::RequestDeadlineMs - 1000, "closed before its time");
    // The connection is closed without a reply, not even an error status.
    QVERIFY(slow.readAll().isEmpty());
}

void TestFeedHttp::controlPageHasConnectionsOfItsOwn() {
    m_fixture = std::make_unique<FeedFixture>(settings::defaultSettings(), feed::DefaultIdleTimeoutMs,
                                              FeedFixture::Control::On);
    // Every connection the feed may have, held by streams from 32 addresses.
    std::vector<std::unique_ptr<rawhttp::EventClient>> crowd;
    for (int i = 0; i < feed::FeedServer::MaxFeedConnections; ++i)
        crowd.push_back(std::make_unique<rawhttp::EventClient>(
            m_fixture->port(), QHostAddress(QStringLiteral("127.0.4.%1").arg(1 + i % 32))));
    QTRY_COMPARE_WITH_TIMEOUT(m_fixture->server().streamCount(), feed::FeedServer::MaxFeedConnections,
                              30'000);
    // One more feed client is told at once that the feed is busy; the control page is served.
    const rawhttp::Reply busy = exchange(m_fixture->port(), get("/state.json"));
    QCOMPARE(busy.status, 503);
    QCOMPARE(exchange(m_fixture->port(), get("/control.html")).status, 200);
    // Once a stream has gone, the feed serves again.
    crowd.pop_back();
    // The server learns of the closed stream only when its event loop gets to it, so the request
    // is repeated until it succeeds.
    QTRY_COMPARE(exchange(m_fixture->port(), get("/state.json")).status, 200);
}

void TestFeedHttp::keepAliveServesSeveralRequests() {
    // Two requests in one write on one connection: both are answered, in order.
    const QByteArray two = get("/state.json") + get("/nothing");
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, m_fixture->port());
    QVERIFY(socket.waitForConnected(5000));
    socket.write(two);
    QByteArray data;
    // Each round adds what has arrived since the last one, because the replies may come in any
    // number of pieces. Both status lines must be there, and the text must end as the 404 body
    // does, so the second reply is known to be complete.
    QTRY_VERIFY((data += socket.readAll()).count("HTTP/1.1 ") == 2 && data.endsWith("/events.\n"));
    QVERIFY(data.startsWith("HTTP/1.1 200 "));
    QVERIFY(data.contains("HTTP/1.1 404 "));
}

void TestFeedHttp::fiftyStreamsAllGetTheChange() {
    // From fifty addresses: one takes only so many connections.
    std::vector<std::unique_ptr<rawhttp::EventClient>> clients;
    for (int i = 0; i < 50; ++i)
        clients.push_back(std::make_unique<rawhttp::EventClient>(
            m_fixture->port(), QHostAddress(QStringLiteral("127.0.0.%1").arg(10 + i))));
    // All streams must be open before the key is typed. One that opened later would get the new
    // score as its first state and prove nothing about the push.
    QTRY_COMPARE(m_fixture->server().streamCount(), 50);
    m_fixture->type(QStringLiteral("h+3\n"));
    for (const auto& c : clients)
        QTRY_VERIFY(!c->events().isEmpty() && field(parse(c->events().last()), "home.score").toInt() == 3);
    // Destroying the clients closes their sockets, and the server must then give up every stream.
    clients.clear();
    QTRY_COMPARE(m_fixture->server().streamCount(), 0);
}

void TestFeedHttp::oneAddressCannotTakeEverySlot() {
    // One address holds as many streams as it may; its next connection is let go unanswered.
    const QHostAddress greedy(QStringLiteral("127.0.0.5"));
    std::vector<std::unique_ptr<rawhttp::EventClient>> held;
    for (int i = 0; i < feed::FeedServer::MaxConnectionsPerAddress; ++i)
        held.push_back(std::make_unique<rawhttp::EventClient>(m_fixture->port(), greedy));
    // The limit must really be reached before the next client tries; otherwise that one could take
    // a free place and one of the held clients be refused.
    QTRY_COMPARE(m_fixture->server().streamCount(), feed::FeedServer::MaxConnectionsPerAddress);
    rawhttp::EventClient refused(m_fixture->port(), greedy);
    QTRY_VERIFY(refused.socket().state() == QAbstractSocket::UnconnectedState);
    // Status 0 means that no status line was received before the close.
    QCOMPARE(refused.status(), 0);
    // Everybody else is served, streams included.
    QCOMPARE(exchange(m_fixture->port(), get("/state.json")).status, 200);
    rawhttp::EventClient other(m_fixture->port());
    QTRY_COMPARE(other.events().size(), 1);
    QCOMPARE(m_fixture->server().streamCount(), feed::FeedServer::MaxConnectionsPerAddress + 1);
}

void TestFeedHttp::streamThatStopsReadingIsDropped() {
    m_fixture = std::make_unique<FeedFixture>(1000);
    // A client with a small receive buffer that asks for the stream and never reads a byte of it.
    const int stalled = ::socket(AF_INET, SOCK_STREAM, 0);
    const int small = 2048;
    ::setsockopt(stalled, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    sockaddr_in server{};
    server.sin_family = AF_INET;
    server.sin_port = htons(m_fixture->port());
    server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // This blocking call can return before the server's event loop has run, since the kernel
    // completes the connection for a listening socket.
    QCOMPARE(::connect(stalled, reinterpret_cast<sockaddr*>(&server), sizeof server), 0);
    const QByteArray request = get("/events");
    QCOMPARE(::send(stalled, request.constData(), size_t(request.size()), 0), ssize_t(request.size()));
    rawhttp::EventClient reader(m_fixture->port());
    QTRY_COMPARE(m_fixture->server().streamCount(), 2);
    // The game changes on and on: once the buffers between are full, the stalled stream takes nothing
    // for the idle timeout and is let go; the reading one follows every change.
    int changes = 0;
    // Each round of the wait types one more change. The score goes 1, 0, 1, 0, so every round
    // differs from the state before it; repeating the same score would push nothing and the
    // buffers would never fill. The comma expression stands in parentheses so that the macro takes
    // it as a single argument.
    QTRY_VERIFY_WITH_TIMEOUT(
        (m_fixture->type(++changes % 2 ? QStringLiteral("h+1\n") : QStringLiteral("h-1\n")),
         m_fixture->server().streamCount() == 1),
        60'000);
    // A change of another value proves that the stream still counted is the reading one and that
    // it has not fallen behind.
    m_fixture->type(QStringLiteral("v=9\n"));
    QTRY_COMPARE(field(parse(reader.events().last()), "visitor.score").toInt(), 9);
    QCOMPARE(m_fixture->server().streamCount(), 1);
    ::close(stalled);
}

// The page has to work in a browser that can reach only this server. The checks look at the plain
// text, so a link in a comment or a namespace address in the page would fail them too.
void TestFeedHttp::overlayPageIsSelfContained() {
    const rawhttp::Reply reply = exchange(m_fixture->port(), get("/overlay.html"));
    QCOMPARE(reply.status, 200);
    QCOMPARE(reply.headers["content-type"], QByteArray("text/html; charset=utf-8"));
    QVERIFY(reply.body.contains("new EventSource(\"/events\")"));
    // Nothing from outside: no address of another server, no file loaded beside it.
    QVERIFY(!reply.body.contains("http:"));
    QVERIFY(!reply.body.contains("https:"));
    QVERIFY(!reply.body.contains("src="));
    QVERIFY(!reply.body.contains("href="));
    QVERIFY(!reply.body.contains("@import"));
    QVERIFY(!reply.body.contains("url("));
}

void TestFeedHttp::portInUse() {
    QTcpServer taken;
    // Without a port number the system picks a free one, which is then certainly occupied for the
    // second server.
    QVERIFY(taken.listen(QHostAddress::LocalHost));
    feed::FeedServer second;
    QString error;
    QVERIFY(!second.start(QHostAddress::LocalHost, taken.serverPort(), &error));
    QVERIFY(!error.isEmpty());
    // After a failed start the server reports port 0, the sign that it is not listening.
    QCOMPARE(second.port(), quint16(0));
    const QString message = feed::cannotServeMessage(QHostAddress::LocalHost, taken.serverPort(), error);
    QVERIFY(message.contains(QStringLiteral("127.0.0.1:%1").arg(taken.serverPort())));
    QVERIFY(message.contains(error));
    // Through the board's hook: no server, and the board goes on with the game.
    feed::ServeOptions options;
    options.enabled = true;
    options.port = taken.serverPort();
    // The hook reports failure through its result and must leave the game untouched, which the key
    // typed next confirms.
    QVERIFY(!feed::serveGame(m_fixture->game(), options));
    m_fixture->type(QStringLiteral("h+1\n"));
    QCOMPARE(m_fixture->game().state().HomeScore, qint16(1));
}

// The fixture supplies only the game here. This server is not attached to it, so the state is
// published by hand, once, and that first state has version 1.
void TestFeedHttp::servesOnIPv6() {
    feed::FeedServer server;
    QVERIFY(server.start(QHostAddress::LocalHostIPv6, 0));
    server.publish(feed::feedStateOf(m_fixture->game()));
    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHostIPv6, server.port());
    QVERIFY(client.waitForConnected(5000));
    client.write(get("/state.json"));
    QByteArray data;
    // The body ends with a line end after the closing brace, which marks the reply as complete
    // here without reading its length.
    QTRY_VERIFY((data += client.readAll()).endsWith("}\n"));
    QVERIFY(data.startsWith("HTTP/1.1 200 "));
    QVERIFY(data.contains("\"version\":1"));
}

// Only a QCoreApplication is created, which gives the event loop the sockets need without a
// display.
QTEST_GUILESS_MAIN(TestFeedHttp)
#include "tst_feed_http.moc"
