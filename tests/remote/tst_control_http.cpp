// Control over real sockets, on a game with the feed attached as the program attaches it: a
// command with the token changes the game as its keys would; every refusal (no token, a wrong one,
// one in the query or a cookie, a GET, an oversized or malformed body) gets its status and leaves
// the game as it was; many commands on one connection are all carried out in order; and with
// control off nothing of it is there.

#include "remote/ControlGate.h"
#include "support/FeedFixture.h"
#include "support/RawHttp.h"

#include <QJsonDocument>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTest>

using rawhttp::exchange;

class TestControlHttp : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void commandWithTheTokenChangesTheGame();
    void bonusTogglesOnTheGameAsItIsThen();
    void refusalsChangeNothing_data();
    void refusalsChangeNothing();
    void guesserIsLockedOut();
    void otherSitesAndBareRequestsLockNobodyOut_data();
    void otherSitesAndBareRequestsLockNobodyOut();
    void ownPageIsLetThrough();
    void pairingCodeIsTradedOnce();
    void pairingRefusals_data();
    void pairingRefusals();
    void manyCommandsOnOneConnectionAllArriveInOrder();
    void pageIsServedForItsOwnSiteOnly();
    void entryIsInTheFeedWhileTyped();
    void nothingOfItWithControlOff();

private:
    QByteArray token() const { return m_fixture->control()->gate().token().text(); }
    /// A POST of `body` to the command route, with `headers` (each ending in CRLF).
    static QByteArray post(const QByteArray& body, const QByteArray& headers,
                           const QByteArray& path = "/control/command");
    /// Writes `requests` in one go on one connection, and waits for `count` answers of 202.
    void sendInOneGo(const QByteArray& requests, int count);
    /// Lets every command handed over so far be carried out.
    static void settle() { QCoreApplication::processEvents(); }

    std::unique_ptr<FeedFixture> m_fixture;
};

void TestControlHttp::init() {
    m_fixture = std::make_unique<FeedFixture>(settings::defaultSettings(), feed::DefaultIdleTimeoutMs,
                                              FeedFixture::Control::On);
}

void TestControlHttp::cleanup() {
    m_fixture.reset();
}

QByteArray TestControlHttp::post(const QByteArray& body, const QByteArray& headers, const QByteArray& path) {
    return "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n" + headers +
           "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

void TestControlHttp::sendInOneGo(const QByteArray& requests, int count) {
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, m_fixture->port());
    QVERIFY(socket.waitForConnected(10'000));
    socket.write(requests);
    QByteArray answers;
    QTRY_VERIFY_WITH_TIMEOUT((answers += socket.readAll()).count("HTTP/1.1 202 ") == count, 30'000);
}

void TestControlHttp::commandWithTheTokenChangesTheGame() {
    const QByteArray auth = "Authorization: Bearer " + token() + "\r\n";
    for (const QByteArray body : {R"({"command":"home","op":"+","value":"3"})", R"({"command":"clock"})"}) {
        const rawhttp::Reply reply = exchange(m_fixture->port(), post(body, auth));
        QCOMPARE(reply.status, 202);
        QVERIFY(!reply.headers.contains("access-control-allow-origin"));
    }
    QTRY_COMPARE(m_fixture->game().state().HomeScore, qint16(3));
    QTRY_VERIFY(m_fixture->game().clockRunning());
}

void TestControlHttp::bonusTogglesOnTheGameAsItIsThen() {
    // Three taps on the bonus buttons in one go: each switches its light on the game as the tap
    // before left it (none, home, both, visitor), whenever the board gets to carry it out.
    const QByteArray auth = "Authorization: Bearer " + token() + "\r\n";
    QByteArray requests;
    for (const QByteArray side : {"home", "visitor", "home"})
        requests += post(R"({"command":"toggleBonus","side":")" + side + R"("})", auth);
    sendInOneGo(requests, 3);
    QTRY_COMPARE(m_fixture->game().history().undoCount(), std::size_t(3));
    QCOMPARE(m_fixture->game().state().Bonus, board::IndicatorSides::Visitor);
}

void TestControlHttp::refusalsChangeNothing_data() {
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<int>("status");
    const QByteArray good = R"({"command":"clock"})";
    // The token is filled in for "TOKEN" by the test itself.
    const QByteArray auth = "Authorization: Bearer TOKEN\r\n";
    QTest::newRow("no token") << post(good, "") << 401;
    QTest::newRow("wrong token") << post(good, "Authorization: Bearer nottheone\r\n") << 401;
    QTest::newRow("empty token") << post(good, "Authorization: Bearer \r\n") << 401;
    QTest::newRow("token as basic credentials") << post(good, "Authorization: Basic TOKEN\r\n") << 401;
    QTest::newRow("token in the query only") << post(good, "", "/control/command?token=TOKEN") << 401;
    QTest::newRow("token in a cookie") << post(good, "Cookie: token=TOKEN\r\n") << 401;
    QTest::newRow("GET to the command route")
        << QByteArray("GET /control/command HTTP/1.1\r\nHost: x\r\n" + auth + "\r\n") << 405;
    QTest::newRow("PUT to the command route") << QByteArray(post(good, auth)).replace("POST", "PUT") << 405;
    QTest::newRow("oversized body") << post(QByteArray(9000, ' ') + good, auth) << 413;
    QTest::newRow("oversized body without a length")
        << QByteArray("POST /control/command HTTP/1.1\r\nHost: x\r\n" + auth +
                      "Transfer-Encoding: chunked\r\n\r\n2328\r\n" + QByteArray(9000, ' ') + "\r\n0\r\n\r\n")
        << 413;
    QTest::newRow("malformed JSON") << post(R"({"command":"clock")", auth) << 400;
    QTest::newRow("unknown command") << post(R"({"command":"winGame"})", auth) << 400;
    QTest::newRow("a key") << post(R"({"key":"o"})", auth) << 400;
    QTest::newRow("another site's page") << post(good, "Origin: http://example.org\r\n") << 403;
    QTest::newRow("another site's page with the token")
        << post(good, "Origin: http://example.org\r\n" + auth) << 403;
    QTest::newRow("a sandboxed page with the token") << post(good, "Origin: null\r\n" + auth) << 403;
    QTest::newRow("the board's address on another port")
        << post(good, "Origin: http://127.0.0.1:1\r\n" + auth) << 403;
}

void TestControlHttp::refusalsChangeNothing() {
    QFETCH(QByteArray, request);
    QFETCH(int, status);
    request.replace("TOKEN", token());
    const board::GameSnapshot before = m_fixture->game().snapshot();
    const quint64 version = m_fixture->server().version();
    const rawhttp::Reply reply = exchange(m_fixture->port(), request);
    QCOMPARE(reply.status, status);
    QVERIFY(!reply.headers.contains("access-control-allow-origin"));
    if (status == 401) QCOMPARE(reply.headers["www-authenticate"], QByteArray("Bearer"));
    if (status == 405) QCOMPARE(reply.headers["allow"], QByteArray("POST"));
    // A command let through by mistake would have been handed over by now: it is carried out here.
    settle();
    QCOMPARE(m_fixture->game().snapshot(), before);
    QVERIFY(!m_fixture->game().clockRunning());
    QCOMPARE(m_fixture->server().version(), version);
}

void TestControlHttp::guesserIsLockedOut() {
    const QByteArray good = R"({"command":"clock"})";
    for (int i = 0; i < control::FailureLimiter::MaxFailures; ++i)
        QCOMPARE(exchange(m_fixture->port(), post(good, "Authorization: Bearer guess\r\n")).status, 401);
    // Locked out now, even with the right token.
    QCOMPARE(exchange(m_fixture->port(), post(good, "Authorization: Bearer " + token() + "\r\n")).status,
             429);
    settle();
    QVERIFY(!m_fixture->game().clockRunning());
}

void TestControlHttp::otherSitesAndBareRequestsLockNobodyOut_data() {
    QTest::addColumn<QByteArray>("headers");
    QTest::addColumn<int>("status");
    // What a page of another site can send from the operator's browser: no credentials (it cannot
    // set an Authorization header without the board's consent), and its own Origin.
    QTest::newRow("no credentials") << QByteArray() << 401;
    QTest::newRow("another site's page") << QByteArray("Origin: http://example.org\r\n") << 403;
    QTest::newRow("another site's page, a guess")
        << QByteArray("Origin: http://example.org\r\nAuthorization: Bearer guess\r\n") << 403;
}

void TestControlHttp::otherSitesAndBareRequestsLockNobodyOut() {
    QFETCH(QByteArray, headers);
    QFETCH(int, status);
    const QByteArray good = R"({"command":"clock"})";
    for (int i = 0; i < 3 * control::FailureLimiter::MaxFailures; ++i)
        QCOMPARE(exchange(m_fixture->port(), post(good, headers)).status, status);
    // The operator's page, from the same address, is not locked out.
    QCOMPARE(exchange(m_fixture->port(), post(good, "Authorization: Bearer " + token() + "\r\n")).status,
             202);
    QTRY_VERIFY(m_fixture->game().clockRunning());
}

void TestControlHttp::ownPageIsLetThrough() {
    // The page's own origin: the board's address as the browser reached it (the Host header).
    const QByteArray request =
        "POST /control/command HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(m_fixture->port()) +
        "\r\nOrigin: http://127.0.0.1:" + QByteArray::number(m_fixture->port()) +
        "\r\nAuthorization: Bearer " + token() + "\r\nContent-Length: 19\r\n\r\n" + R"({"command":"clock"})";
    QCOMPARE(exchange(m_fixture->port(), request).status, 202);
    QTRY_VERIFY(m_fixture->game().clockRunning());
}

void TestControlHttp::pairingCodeIsTradedOnce() {
    QSignalSpy changed(m_fixture->control(), &control::ControlRoutes::pairingCodeChanged);
    const QByteArray code = m_fixture->control()->gate().pairingCode();
    const rawhttp::Reply reply =
        exchange(m_fixture->port(), post({}, "Authorization: Pairing " + code + "\r\n", "/control/pair"));
    QCOMPARE(reply.status, 200);
    QCOMPARE(QJsonDocument::fromJson(reply.body)["token"].toString().toLatin1(), token());
    QCOMPARE(reply.headers["cache-control"], QByteArray("no-store"));
    QVERIFY(!reply.headers.contains("access-control-allow-origin"));
    // Spent: the same code pairs nobody again, and the board shows a new one.
    QTRY_COMPARE(changed.size(), 1);
    QCOMPARE(exchange(m_fixture->port(), post({}, "Authorization: Pairing " + code + "\r\n", "/control/pair"))
                 .status,
             401);
    const QByteArray next = m_fixture->control()->gate().pairingCode();
    QVERIFY(next != code);
    QCOMPARE(exchange(m_fixture->port(), post({}, "Authorization: Pairing " + next + "\r\n", "/control/pair"))
                 .status,
             200);
    // The code is no token, nor the token a code.
    QCOMPARE(
        exchange(m_fixture->port(), post(R"({"command":"clock"})", "Authorization: Bearer " + next + "\r\n"))
            .status,
        401);
}

void TestControlHttp::pairingRefusals_data() {
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<int>("status");
    QTest::newRow("no code") << post({}, "", "/control/pair") << 401;
    QTest::newRow("a wrong code") << post({}, "Authorization: Pairing guess\r\n", "/control/pair") << 401;
    QTest::newRow("the token as a code")
        << post({}, "Authorization: Pairing TOKEN\r\n", "/control/pair") << 401;
    QTest::newRow("the code as a bearer")
        << post({}, "Authorization: Bearer CODE\r\n", "/control/pair") << 401;
    QTest::newRow("another site's page")
        << post({}, "Origin: http://example.org\r\nAuthorization: Pairing CODE\r\n", "/control/pair") << 403;
    QTest::newRow("GET")
        << QByteArray("GET /control/pair HTTP/1.1\r\nHost: x\r\nAuthorization: Pairing CODE\r\n\r\n") << 405;
}

void TestControlHttp::pairingRefusals() {
    QFETCH(QByteArray, request);
    QFETCH(int, status);
    const QByteArray code = m_fixture->control()->gate().pairingCode();
    request.replace("TOKEN", token()).replace("CODE", code);
    const rawhttp::Reply reply = exchange(m_fixture->port(), request);
    QCOMPARE(reply.status, status);
    QVERIFY(!reply.body.contains(token()));
    // The code shown is still good.
    QCOMPARE(m_fixture->control()->gate().pairingCode(), code);
}

void TestControlHttp::manyCommandsOnOneConnectionAllArriveInOrder() {
    // Fifty scores, "visitor = 1" to "visitor = 50", in one go on one connection: any command lost
    // or out of order shows in the score or the steps to undo.
    const QByteArray auth = "Authorization: Bearer " + token() + "\r\n";
    QByteArray requests;
    for (int i = 1; i <= 50; ++i)
        requests +=
            post(R"({"command":"visitor","op":"=","value":")" + QByteArray::number(i) + R"("})", auth);
    sendInOneGo(requests, 50);
    QTRY_COMPARE(m_fixture->game().state().VisitorScore, qint16(50));
    QCOMPARE(m_fixture->game().history().undoCount(), std::size_t(50));
}

void TestControlHttp::pageIsServedForItsOwnSiteOnly() {
    const rawhttp::Reply reply = exchange(m_fixture->port(), rawhttp::get("/control.html"));
    QCOMPARE(reply.status, 200);
    QVERIFY(reply.body.contains("/control/command"));
    QCOMPARE(reply.headers["x-frame-options"], QByteArray("DENY"));
    QCOMPARE(reply.headers["referrer-policy"], QByteArray("no-referrer"));
    QVERIFY(reply.headers["content-security-policy"].contains("frame-ancestors 'none'"));
    QVERIFY(!reply.headers.contains("access-control-allow-origin"));
    // The token is never in the page: it comes with the address the board shows.
    QVERIFY(!reply.body.contains(token()));
}

void TestControlHttp::entryIsInTheFeedWhileTyped() {
    m_fixture->type(QStringLiteral("h+2"));
    QTRY_COMPARE(field(fetchState(m_fixture->port()), QStringLiteral("entry")).toString(),
                 QStringLiteral("home + 2"));
    m_fixture->type(QStringLiteral("\n"));
    QTRY_COMPARE(field(fetchState(m_fixture->port()), QStringLiteral("entry")).toString(), QString());
}

void TestControlHttp::nothingOfItWithControlOff() {
    m_fixture = std::make_unique<FeedFixture>();
    QVERIFY(!m_fixture->control());
    QCOMPARE(exchange(m_fixture->port(), rawhttp::get("/control.html")).status, 404);
    const rawhttp::Reply reply =
        exchange(m_fixture->port(), post(R"({"command":"clock"})", "Authorization: Bearer x\r\n"));
    QCOMPARE(reply.status, 405);
    QCOMPARE(reply.headers["allow"], QByteArray("GET, HEAD"));
    m_fixture->type(QStringLiteral("h+2"));
    QVERIFY(!fetchState(m_fixture->port()).contains(QStringLiteral("entry")));
    settle();
    QVERIFY(!m_fixture->game().clockRunning());
}

QTEST_GUILESS_MAIN(TestControlHttp)
#include "tst_control_http.moc"
