// The control page's plain logic: the pairing token and its check, the lockout of an address that
// keeps guessing (on a clock moved by hand), and commands read from request bodies and applied to a
// game exactly as the keys the keyboard gives for them, apart from the keyboard's entry.

#include "game/Game.h"
#include "platform/core/TimeSource.h"
#include "remote/ControlAccess.h"
#include "remote/ControlAddress.h"
#include "remote/ControlCommand.h"
#include "remote/ControlGate.h"
#include "settings/BoardSettings.h"
#include "support/GameKeys.h"

#include <QSet>
#include <QTest>

using board::GameCommand;
using control::ControlGate;
using control::FailureLimiter;
using control::PairingToken;
namespace cmd = board::command;

Q_DECLARE_METATYPE(board::GameCommand)

namespace {
// Applies the command a request body gives, as the feed server's route hands it to the game.
void carryOut(board::Game& game, const QByteArray& body) {
    const auto read = control::readCommand(body);
    QVERIFY2(std::holds_alternative<GameCommand>(read), body.constData());
    game.apply(std::get<GameCommand>(read));
}
} // namespace

class TestControlLogic : public QObject {
    Q_OBJECT

private slots:
    void tokensAreFreshAndLong();
    void tokenMatchesOnlyItself_data();
    void tokenMatchesOnlyItself();
    void bearerCredentials_data();
    void bearerCredentials();
    void limiterLocksOutAfterTenFailuresInAMinute();
    void limiterForgetsFailuresOlderThanAMinute();
    void limiterTracksABoundedNumberOfAddresses();
    void readCommand_data();
    void readCommand();
    void commandsActAsTheirKeys_data();
    void commandsActAsTheirKeys();
    void featureCommandsActAsTheirKeysWhileOn();
    void featureCommandsDoNothingWhileOff();
    void bonusTogglesOneSide_data();
    void bonusTogglesOneSide();
    void bonusToggleNeedsATeam_data();
    void bonusToggleNeedsATeam();
    void pageCommandLeavesTheKeyboardEntry_data();
    void pageCommandLeavesTheKeyboardEntry();
    void gateRefusesAndLetsThrough_data();
    void gateRefusesAndLetsThrough();
    void gateLocksOutAGuesserEvenWithTheRightToken();
    void gateCountsOnlyGuesses();
    void pairingCodeIsSpentAndExpires();
    void controlAddress_data();
    void controlAddress();
};

void TestControlLogic::tokensAreFreshAndLong() {
    QSet<QByteArray> seen;
    for (int i = 0; i < 100; ++i) {
        const QByteArray token = PairingToken::generate().text();
        // 43 characters of base64url carry 256 bits.
        QCOMPARE(token.size(), 43);
        for (const char c : token)
            QVERIFY2(std::isalnum(uchar(c)) || c == '-' || c == '_', token.constData());
        seen.insert(token);
    }
    QCOMPARE(seen.size(), 100);
}

void TestControlLogic::tokenMatchesOnlyItself_data() {
    QTest::addColumn<QByteArray>("token");
    QTest::addColumn<QByteArray>("candidate");
    QTest::addColumn<bool>("matches");
    QTest::newRow("itself") << QByteArray("abcDEF-_9") << QByteArray("abcDEF-_9") << true;
    QTest::newRow("empty candidate") << QByteArray("abcDEF-_9") << QByteArray() << false;
    QTest::newRow("a prefix") << QByteArray("abcDEF-_9") << QByteArray("abcDEF-_") << false;
    QTest::newRow("one more character") << QByteArray("abcDEF-_9") << QByteArray("abcDEF-_9x") << false;
    QTest::newRow("first character off") << QByteArray("abcDEF-_9") << QByteArray("bbcDEF-_9") << false;
    QTest::newRow("last character off") << QByteArray("abcDEF-_9") << QByteArray("abcDEF-_8") << false;
    QTest::newRow("other case") << QByteArray("abcDEF-_9") << QByteArray("ABCdef-_9") << false;
    QTest::newRow("with a NUL after it") << QByteArray("abc") << QByteArray("abc\0", 4) << false;
    QTest::newRow("an empty token matches nothing") << QByteArray() << QByteArray() << false;
}

void TestControlLogic::tokenMatchesOnlyItself() {
    QFETCH(QByteArray, token);
    QFETCH(QByteArray, candidate);
    QFETCH(bool, matches);
    QCOMPARE(PairingToken(token).matches(candidate), matches);
}

void TestControlLogic::bearerCredentials_data() {
    QTest::addColumn<QByteArray>("header");
    QTest::addColumn<QByteArray>("credentials");
    QTest::newRow("bearer") << QByteArray("Bearer abc") << QByteArray("abc");
    QTest::newRow("scheme in any case") << QByteArray("bEARER abc") << QByteArray("abc");
    QTest::newRow("spaces around") << QByteArray("Bearer   abc  ") << QByteArray("abc");
    QTest::newRow("another scheme") << QByteArray("Basic abc") << QByteArray();
    QTest::newRow("no credentials") << QByteArray("Bearer ") << QByteArray();
    QTest::newRow("no space") << QByteArray("Bearerabc") << QByteArray();
    QTest::newRow("no header") << QByteArray() << QByteArray();
}

void TestControlLogic::bearerCredentials() {
    QFETCH(QByteArray, header);
    QFETCH(QByteArray, credentials);
    QCOMPARE(control::bearerCredentials(header).toByteArray(), credentials);
}

void TestControlLogic::limiterLocksOutAfterTenFailuresInAMinute() {
    platform::ManualTimeSource time;
    FailureLimiter limiter(time);
    const QString guesser = QStringLiteral("192.0.2.7");
    const QString other = QStringLiteral("192.0.2.8");
    for (int i = 0; i < 9; ++i) {
        limiter.recordFailure(guesser);
        time.advance(1'000);
    }
    QVERIFY(!limiter.lockedOut(guesser));
    limiter.recordFailure(guesser);
    QVERIFY(limiter.lockedOut(guesser));
    QVERIFY(!limiter.lockedOut(other));
    // Failures while locked out do not make the lockout longer.
    time.advance(30'000);
    limiter.recordFailure(guesser);
    time.advance(29'999);
    QVERIFY(limiter.lockedOut(guesser));
    time.advance(1);
    QVERIFY(!limiter.lockedOut(guesser));
    // A lockout that has ended leaves no failures behind: nine more are not yet a lockout.
    for (int i = 0; i < 9; ++i)
        limiter.recordFailure(guesser);
    QVERIFY(!limiter.lockedOut(guesser));
}

void TestControlLogic::limiterForgetsFailuresOlderThanAMinute() {
    platform::ManualTimeSource time;
    FailureLimiter limiter(time);
    const QString client = QStringLiteral("2001:db8::1");
    // One failure every 6.7 s: never ten within a minute.
    for (int i = 0; i < 30; ++i) {
        limiter.recordFailure(client);
        QVERIFY2(!limiter.lockedOut(client), qPrintable(QString::number(i)));
        time.advance(6'700);
    }
    // Ten within 60 s: the tenth locks out.
    for (int i = 0; i < 10; ++i) {
        limiter.recordFailure(client);
        time.advance(5'999);
    }
    QVERIFY(limiter.lockedOut(client));
}

void TestControlLogic::limiterTracksABoundedNumberOfAddresses() {
    platform::ManualTimeSource time;
    FailureLimiter limiter(time);
    for (int i = 0; i < 3 * FailureLimiter::MaxAddresses; ++i) {
        limiter.recordFailure(QStringLiteral("10.%1.%2.1").arg(i / 256).arg(i % 256));
        time.advance(1);
    }
    QCOMPARE(limiter.trackedAddresses(), FailureLimiter::MaxAddresses);
}

void TestControlLogic::readCommand_data() {
    using S = board::IndicatorSides;
    using T = board::TeamSide;
    using O = board::EntryOp;
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<GameCommand>("command");
    const auto ok = [](const char* name, const char* body, GameCommand command) {
        QTest::newRow(name) << QByteArray(body) << true << command;
    };
    const auto bad = [](const char* name, const char* body) {
        QTest::newRow(name) << QByteArray(body) << false << GameCommand{};
    };
    const auto typed = [](O op, const char* n) {
        return cmd::Typed{op, board::EntryNumber::read(QString::fromLatin1(n))};
    };
    ok("clock", R"({"command":"clock"})", cmd::StartStopClock{});
    ok("undo", R"({"command":"undo"})", cmd::Undo{});
    ok("bonus both", R"({"command":"bonus","side":"both"})", cmd::Bonus{S::Both});
    ok("possession visitor", R"({"command":"possession","side":"visitor"})", cmd::Possession{S::Visitor});
    ok("home score", R"({"command":"home","op":"+","value":"2"})", cmd::Score{T::Home, typed(O::Plus, "2")});
    ok("visitor score", R"({"command":"visitor","op":"-","value":"1.5"})",
       cmd::Score{T::Visitor, typed(O::Minus, "1.5")});
    ok("period", R"({"command":"period","op":"=","value":"3"})", cmd::Period{typed(O::Equals, "3")});
    ok("set the clock", R"({"command":"setClock","value":"12.30"})",
       cmd::SetClock{board::EntryNumber::read(QStringLiteral("12.30"))});
    ok("unknown fields are ignored", R"({"command":"resetClock","from":"phone"})", cmd::ResetClock{});
    bad("malformed", R"({"command":"clock")");
    bad("empty", "");
    bad("not an object", R"(["clock"])");
    bad("no command", R"({"side":"home"})");
    bad("a key", R"({"key":"1"})");
    bad("unknown command", R"({"command":"explode"})");
    bad("command in another case", R"({"command":"Clock"})");
    bad("command not a text", R"({"command":7})");
    bad("bonus without a side", R"({"command":"bonus"})");
    bad("possession for both", R"({"command":"possession","side":"both"})");
    bad("score without a number", R"({"command":"home"})");
    bad("score without an op", R"({"command":"home","value":"2"})");
    bad("score with an op of its own", R"({"command":"home","op":"*","value":"2"})");
    bad("a letter in the number", R"({"command":"home","op":"+","value":"2e3"})");
    bad("an empty number", R"({"command":"period","op":"=","value":""})");
    bad("number as a number", R"({"command":"period","op":"=","value":3})");
    bad("clock without a time", R"({"command":"setClock"})");
    ok("foul", R"({"command":"foul","side":"home"})", cmd::Foul{T::Home, std::nullopt});
    ok("fouls corrected", R"({"command":"foul","side":"home","op":"=","value":"4"})",
       cmd::Foul{T::Home, typed(O::Equals, "4")});
    ok("timeout", R"({"command":"timeout","side":"visitor"})", cmd::Timeout{T::Visitor, std::nullopt});
    ok("shot clock", R"({"command":"shotClockShort"})", cmd::ShotClockReset{cmd::ShotClockReset::To::Short});
    ok("shot clock's own start and stop", R"({"command":"shotClockRun"})", cmd::ShotClockStartStop{});
    ok("shot clock's horn", R"({"command":"shotClockHorn"})", cmd::ShotClockHorn{});
    ok("shot clock set", R"({"command":"shotClock","op":"=","value":"4.5"})",
       cmd::ShotClockSet{typed(O::Equals, "4.5")});
    ok("shot clock a second more", R"({"command":"shotClock","op":"+","value":"1"})",
       cmd::ShotClockSet{typed(O::Plus, "1")});
    bad("shot clock set without a number", R"({"command":"shotClock","op":"="})");
    bad("foul for both", R"({"command":"foul","side":"both"})");
    bad("foul for nobody", R"({"command":"foul","side":"none"})");
    bad("timeout without a side", R"({"command":"timeout"})");
    bad("correction without a number", R"({"command":"timeout","side":"home","op":"-"})");
}

void TestControlLogic::readCommand() {
    QFETCH(QByteArray, body);
    QFETCH(bool, valid);
    QFETCH(GameCommand, command);
    const auto read = control::readCommand(body);
    QCOMPARE(std::holds_alternative<GameCommand>(read), valid);
    if (valid) QVERIFY(std::get<GameCommand>(read) == command);
}

void TestControlLogic::commandsActAsTheirKeys_data() {
    QTest::addColumn<QList<QByteArray>>("bodies");
    QTest::addColumn<QString>("keys");
    const auto row = [](const char* name, QList<QByteArray> bodies, const char* keys) {
        QTest::newRow(name) << bodies << QString::fromLatin1(keys);
    };
    row("home score", {R"({"command":"home","op":"+","value":"3"})"}, "h+3{ENTER}");
    row("visitor set", {R"({"command":"visitor","op":"=","value":"42"})"}, "v=42{ENTER}");
    row("period", {R"({"command":"period","op":"=","value":"2"})"}, "p2{ENTER}");
    row("clock set and started", {R"({"command":"setClock","value":"5"})", R"({"command":"clock"})"},
        "t5{ENTER}s");
    row("indicators",
        {R"({"command":"bonus","side":"both"})", R"({"command":"possession","side":"home"})",
         R"({"command":"bonus","side":"none"})"},
        "u{UP}n{LEFT}u{DOWN}");
    row("undo and redo",
        {R"({"command":"home","op":"+","value":"2"})", R"({"command":"undo"})", R"({"command":"redo"})",
         R"({"command":"undo"})"},
        "h+2{ENTER}{UNDO}{REDO}{UNDO}");
    row("reset", {R"({"command":"setClock","value":"9"})", R"({"command":"resetClock"})"}, "t9{ENTER}r");
}

void TestControlLogic::commandsActAsTheirKeys() {
    QFETCH(QList<QByteArray>, bodies);
    QFETCH(QString, keys);
    platform::ManualTimeSource time;
    platform::setTimeSource(&time);
    const settings::BoardSettingsRecord settings = settings::defaultSettings();
    board::Game byPage(settings);
    board::Game byKeys(settings);
    for (const QByteArray& body : bodies)
        carryOut(byPage, body);
    playKeys(byKeys, keys);
    QCOMPARE(byPage.snapshot(), byKeys.snapshot());
    QCOMPARE(byPage.clockRunning(), byKeys.clockRunning());
    QCOMPARE(byPage.entry().EntryText, byKeys.entry().EntryText);
    QCOMPARE(byPage.history().undoCount(), byKeys.history().undoCount());
    QCOMPARE(byPage.history().redoCount(), byKeys.history().redoCount());
    platform::setTimeSource(nullptr);
}

void TestControlLogic::featureCommandsActAsTheirKeysWhileOn() {
    platform::ManualTimeSource time;
    platform::setTimeSource(&time);
    settings::BoardSettingsRecord settings = settings::defaultSettings();
    settings.Fouls.FoulsOn = true;
    settings.Fouls.TimeoutsOn = true;
    settings.ShotClock.Enabled = true;
    board::Game byPage(settings);
    board::Game byKeys(settings);
    byPage.settingsApplied();
    byKeys.settingsApplied();
    for (const QByteArray body :
         {R"({"command":"foul","side":"home"})", R"({"command":"foul","side":"home"})",
          R"({"command":"timeout","side":"visitor"})", R"({"command":"shotClockShort"})",
          R"({"command":"shotClockDark"})"})
        carryOut(byPage, body);
    playKeys(byKeys, QStringLiteral("f{LEFT}f{LEFT}i{RIGHT}xl"));
    QCOMPARE(byPage.snapshot(), byKeys.snapshot());
    QCOMPARE(byPage.snapshot().Fouls.HomeFouls, qint16(2));
    QVERIFY(byPage.snapshot().ShotClock.Dark);
    platform::setTimeSource(nullptr);
}

void TestControlLogic::featureCommandsDoNothingWhileOff() {
    // Off, the features' letters may be the board's own commands: here "f" scores for home.
    platform::ManualTimeSource time;
    platform::setTimeSource(&time);
    settings::BoardSettingsRecord settings = settings::defaultSettings();
    settings.HomeKey = 'f';
    settings.VisitorKey = 'x';
    board::Game game(settings);
    for (const QByteArray body : {R"({"command":"foul","side":"home"})",
                                  R"({"command":"timeout","side":"home"})", R"({"command":"shotClockShort"})",
                                  R"({"command":"shotClockFull"})", R"({"command":"shotClockDark"})"})
        carryOut(game, body);
    QCOMPARE(game.entry().EntryMode, board::EntryMode::None);
    QCOMPARE(game.snapshot(), board::Game(settings).snapshot());
    QCOMPARE(game.history().undoCount(), std::size_t(0));
    platform::setTimeSource(nullptr);
}

void TestControlLogic::bonusTogglesOneSide_data() {
    using S = board::IndicatorSides;
    QTest::addColumn<S>("before");
    QTest::addColumn<QByteArray>("side");
    QTest::addColumn<S>("after");
    QTest::newRow("home lit") << S::None << QByteArray("home") << S::Home;
    QTest::newRow("home put out") << S::Home << QByteArray("home") << S::None;
    QTest::newRow("home lit beside the visitor") << S::Visitor << QByteArray("home") << S::Both;
    QTest::newRow("home put out, the visitor's stays") << S::Both << QByteArray("home") << S::Visitor;
    QTest::newRow("visitor lit beside home") << S::Home << QByteArray("visitor") << S::Both;
    QTest::newRow("visitor put out, home's stays") << S::Both << QByteArray("visitor") << S::Home;
}

void TestControlLogic::bonusTogglesOneSide() {
    // A team's bonus button: one tap switches that team's light, on the game as it stands then.
    QFETCH(board::IndicatorSides, before);
    QFETCH(QByteArray, side);
    QFETCH(board::IndicatorSides, after);
    platform::ManualTimeSource time;
    platform::setTimeSource(&time);
    const settings::BoardSettingsRecord record = settings::defaultSettings(); // the game keeps a reference
    board::Game game(record);
    game.apply(cmd::Bonus{before});
    const auto read = control::readCommand(R"({"command":"toggleBonus","side":")" + side + R"("})");
    QVERIFY(std::holds_alternative<control::ToggleBonus>(read));
    const board::GameCommand command = control::commandOn(std::get<control::ToggleBonus>(read), game.state());
    QVERIFY(command == GameCommand(cmd::Bonus{after}));
    game.apply(command);
    QCOMPARE(game.state().Bonus, after);
    // Undone as any change of the bonus is.
    game.apply(cmd::Undo{});
    QCOMPARE(game.state().Bonus, before);
    platform::setTimeSource(nullptr);
}

void TestControlLogic::bonusToggleNeedsATeam_data() {
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("both") << QByteArray(R"({"command":"toggleBonus","side":"both"})");
    QTest::newRow("none") << QByteArray(R"({"command":"toggleBonus","side":"none"})");
    QTest::newRow("no side") << QByteArray(R"({"command":"toggleBonus"})");
    QTest::newRow("a side of its own") << QByteArray(R"({"command":"toggleBonus","side":"guests"})");
}

void TestControlLogic::bonusToggleNeedsATeam() {
    QFETCH(QByteArray, body);
    const auto read = control::readCommand(body);
    QVERIFY(std::holds_alternative<control::CommandError>(read));
    QCOMPARE(ControlGate::command(body).status, 400);
}

void TestControlLogic::pageCommandLeavesTheKeyboardEntry_data() {
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<qint16>("visitorFouls");
    QTest::addColumn<qint16>("homeScore");
    QTest::newRow("a visitor foul") << QByteArray(R"({"command":"foul","side":"visitor"})") << qint16(1)
                                    << qint16(2);
    QTest::newRow("a home score") << QByteArray(R"({"command":"home","op":"+","value":"3"})") << qint16(0)
                                  << qint16(5);
}

void TestControlLogic::pageCommandLeavesTheKeyboardEntry() {
    // The operator types h + 2 on the keyboard; a page's command arrives before the Enter. Both take
    // effect: the page never touches the keyboard's half-typed entry.
    QFETCH(QByteArray, body);
    QFETCH(qint16, visitorFouls);
    QFETCH(qint16, homeScore);
    platform::ManualTimeSource time;
    platform::setTimeSource(&time);
    settings::BoardSettingsRecord settings = settings::defaultSettings();
    settings.Fouls.FoulsOn = true;
    board::Game game(settings);
    playKeys(game, QStringLiteral("h+2"));
    carryOut(game, body);
    QCOMPARE(game.entry().EntryText, QStringLiteral("2"));
    playKeys(game, QStringLiteral("{ENTER}"));
    QCOMPARE(game.snapshot().Fouls.VisitorFouls, visitorFouls);
    QCOMPARE(game.snapshot().HomeScore, homeScore);
    platform::setTimeSource(nullptr);
}

namespace {
const QByteArray GateToken = "k0rr3ct-T0ken_with-enough-length-to-look-real";
const QByteArray GoodBody = R"({"command":"clock"})";
} // namespace

void TestControlLogic::gateRefusesAndLetsThrough_data() {
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QByteArray>("authorization");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("status");
    const QByteArray right = "Bearer " + GateToken;
    QTest::newRow("right token") << QByteArray("POST") << right << GoodBody << 202;
    QTest::newRow("no token") << QByteArray("POST") << QByteArray() << GoodBody << 401;
    QTest::newRow("wrong token") << QByteArray("POST") << QByteArray("Bearer guess") << GoodBody << 401;
    QTest::newRow("token a character short") << QByteArray("POST") << right.chopped(1) << GoodBody << 401;
    QTest::newRow("token as basic credentials")
        << QByteArray("POST") << "Basic " + GateToken << GoodBody << 401;
    QTest::newRow("GET") << QByteArray("GET") << right << QByteArray() << 405;
    QTest::newRow("PUT") << QByteArray("PUT") << right << GoodBody << 405;
    QTest::newRow("malformed JSON") << QByteArray("POST") << right << QByteArray("{\"command\":") << 400;
    QTest::newRow("unknown command") << QByteArray("POST") << right << QByteArray(R"({"command":"win"})")
                                     << 400;
    // The body is not even read without the token.
    QTest::newRow("malformed JSON, no token") << QByteArray("POST") << QByteArray() << QByteArray("{") << 401;
}

void TestControlLogic::gateRefusesAndLetsThrough() {
    QFETCH(QByteArray, method);
    QFETCH(QByteArray, authorization);
    QFETCH(QByteArray, body);
    QFETCH(int, status);
    platform::ManualTimeSource time;
    control::ControlGate gate(PairingToken(GateToken), time);
    const control::GateVerdict verdict =
        gate.decide(QStringLiteral("192.0.2.1"), method, authorization, body);
    QCOMPARE(verdict.status, status);
    QCOMPARE(verdict.command.has_value(), status == 202);
    if (status != 202) QVERIFY(!verdict.reason.isEmpty());
}

void TestControlLogic::gateLocksOutAGuesserEvenWithTheRightToken() {
    platform::ManualTimeSource time;
    control::ControlGate gate(PairingToken(GateToken), time);
    const QString guesser = QStringLiteral("198.51.100.9");
    const QString operatorPage = QStringLiteral("198.51.100.10");
    const QByteArray right = "Bearer " + GateToken;
    for (int i = 0; i < 10; ++i)
        QCOMPARE(gate.decide(guesser, "POST", "Bearer guess" + QByteArray::number(i), GoodBody).status, 401);
    QCOMPARE(gate.decide(guesser, "POST", right, GoodBody).status, 429);
    // Another address is not held up.
    QCOMPARE(gate.decide(operatorPage, "POST", right, GoodBody).status, 202);
    time.advance(FailureLimiter::LockoutMs);
    QCOMPARE(gate.decide(guesser, "POST", right, GoodBody).status, 202);
}

void TestControlLogic::gateCountsOnlyGuesses() {
    platform::ManualTimeSource time;
    control::ControlGate gate(PairingToken(GateToken), time);
    const QString operatorPage = QStringLiteral("198.51.100.10");
    for (int i = 0; i < 3 * FailureLimiter::MaxFailures; ++i) {
        QCOMPARE(gate.refusal(operatorPage, "POST", {}, {}, "board:8750")->status, 401);
        QCOMPARE(
            gate.refusal(operatorPage, "POST", "Bearer guess", "http://example.org", "board:8750")->status,
            403);
        QCOMPARE(gate.pair(operatorPage, "POST", {}, {}, "board:8750").status, 401);
        QCOMPARE(gate.pair(operatorPage, "POST", "Pairing guess", "null", "board:8750").status, 403);
    }
    QVERIFY(!gate.refusal(operatorPage, "POST", "Bearer " + GateToken, "http://BOARD:8750", "board:8750"));
}

void TestControlLogic::pairingCodeIsSpentAndExpires() {
    platform::ManualTimeSource time;
    control::ControlGate gate(PairingToken(GateToken), time);
    const QString page = QStringLiteral("198.51.100.10");
    const QByteArray first = gate.pairingCode();
    QCOMPARE(first.size(), 43); // 256 bits
    const control::GateVerdict paired = gate.pair(page, "POST", "pairing " + first);
    QCOMPARE(paired.status, 200);
    QCOMPARE(paired.reason, "{\"token\":\"" + GateToken + "\"}");
    QCOMPARE(gate.pair(page, "POST", "Pairing " + first).status, 401);
    // The next code, unused, expires.
    const QByteArray second = gate.pairingCode();
    QVERIFY(second != first);
    time.advance(ControlGate::PairingCodeLifetimeMs - 1);
    QVERIFY(!gate.renewExpiredCode());
    time.advance(1);
    QCOMPARE(gate.pair(page, "POST", "Pairing " + second).status, 401);
    QVERIFY(gate.pairingCode() != second);
    time.advance(ControlGate::PairingCodeLifetimeMs);
    const QByteArray third = gate.pairingCode();
    QVERIFY(gate.renewExpiredCode());
    QVERIFY(gate.pairingCode() != third);
    // Wrong codes are guesses: they lock the address out.
    for (int i = 0; i < FailureLimiter::MaxFailures; ++i)
        QCOMPARE(gate.pair(page, "POST", "Pairing guess").status, 401);
    QCOMPARE(gate.pair(page, "POST", "Pairing " + gate.pairingCode()).status, 429);
}

void TestControlLogic::controlAddress_data() {
    QTest::addColumn<QString>("listening");
    QTest::addColumn<QStringList>("interfaces");
    QTest::addColumn<QString>("address");
    const QStringList machine{"127.0.0.1", "::1", "fe80::1", "169.254.3.3", "2001:db8::20", "192.168.1.20"};
    QTest::newRow("loopback") << "127.0.0.1" << machine << "http://127.0.0.1:8750/control.html#pair=tok";
    QTest::newRow("one LAN address") << "192.168.1.20" << machine
                                     << "http://192.168.1.20:8750/control.html#pair=tok";
    QTest::newRow("every IPv4 address: the first a phone can reach")
        << "0.0.0.0" << machine << "http://192.168.1.20:8750/control.html#pair=tok";
    QTest::newRow("every IPv6 address")
        << "::" << machine << "http://[2001:db8::20]:8750/control.html#pair=tok";
    QTest::newRow("every IPv6 address, no network") << "::" << QStringList{"127.0.0.1", "192.168.1.20", "::1"}
                                                    << "http://[::1]:8750/control.html#pair=tok";
    QTest::newRow("every IPv4 address, no network")
        << "0.0.0.0" << QStringList{"127.0.0.1", "::1"} << "http://127.0.0.1:8750/control.html#pair=tok";
    QTest::newRow("IPv6 loopback") << "::1" << machine << "http://[::1]:8750/control.html#pair=tok";
}

void TestControlLogic::controlAddress() {
    QFETCH(QString, listening);
    QFETCH(QStringList, interfaces);
    QFETCH(QString, address);
    QList<QHostAddress> own;
    for (const QString& a : interfaces)
        own << QHostAddress(a);
    const QString made = control::controlAddress(QHostAddress(listening), 8750, "tok", own);
    QCOMPARE(made, address);
    QCOMPARE(control::controlAddressWithoutToken(made), address.section(u'#', 0, 0));
}

QTEST_GUILESS_MAIN(TestControlLogic)
#include "tst_control_logic.moc"
