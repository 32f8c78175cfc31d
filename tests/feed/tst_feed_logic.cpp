// The feed's plain logic: the clock text as the cells show it, the JSON schema, and the --serve option.

#include "feed/FeedState.h"
#include "feed/ServeOptions.h"
#include "game/Game.h"
#include "platform/core/TimeSource.h"
#include "settings/BoardSettings.h"
#include "support/GameKeys.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using board::ClockFace;
using board::DarkCell;
using platform::Decimal;

namespace {

// The seconds are text so that a value such as 59.95 reaches Decimal exactly, with no binary
// fraction in between.
struct ClockCase {
    const char* seconds;
    const char* text;
};

class ClockText : public testing::TestWithParam<ClockCase> {};

} // namespace

// The text is made from the clock face, not from the number, so the feed takes over whatever
// rounding the board's cells use.
TEST_P(ClockText, IsWhatTheCellsShow) {
    const ClockCase c = GetParam();
    EXPECT_EQ(feed::clockText(board::clockFace(Decimal::parse(QString::fromLatin1(c.seconds)).value())),
              QString::fromLatin1(c.text));
}

INSTANTIATE_TEST_SUITE_P(Feed, ClockText,
                         testing::Values(ClockCase{"600", "10:00"}, ClockCase{"5999", "99:59"},
                                         ClockCase{"599", "9:59"}, ClockCase{"60", "1:00"},
                                         ClockCase{"59.95", "1:00"}, ClockCase{"59.9", "59.9"},
                                         ClockCase{"10", "10.0"}, ClockCase{"9.9", "9.9"},
                                         ClockCase{"0.1", "0.1"}, ClockCase{"0", "0.0"},
                                         ClockCase{"62.5", "1:02"}, ClockCase{"63.5", "1:04"}));

// A dark cell adds no character, not even a space. The separator remains and follows the colon
// flag alone: a colon when it is set, a point when it is not.
TEST(ClockText, DarkCellsGiveNothing) {
    ClockFace face;
    face.time = {DarkCell, DarkCell, DarkCell, DarkCell};
    face.colon = true;
    EXPECT_EQ(feed::clockText(face), QStringLiteral(":"));
    face.colon = false;
    EXPECT_EQ(feed::clockText(face), QStringLiteral("."));
}

// Every field gets a value that differs from its default and from its neighbour's, so a field left
// out or swapped with another shows up. The clock text is set directly, because stateJson() passes
// it on as given and takes the tenths from the game's setting and used time: 6000 - 16 = 5984.
TEST(StateJson, SchemaAndValues) {
    feed::FeedState s;
    s.clockText = QStringLiteral("9:58");
    s.game.ClockSetting = 600;
    s.game.ClockUsed = platform::Decimal::fromTenths(16); // 5984 tenths left
    s.running = true;
    s.game.HomeScore = 101;
    s.game.VisitorScore = 99;
    s.game.PeriodNumber = 4;
    s.game.Bonus = board::IndicatorSides::Both;
    s.game.Poss = board::IndicatorSides::Visitor;
    // Quotes, a letter outside ASCII and, in the visitor's name, a line break must come back
    // unchanged after parsing. The line break has to be escaped in the JSON, or it would split the
    // single line checked below.
    s.title = QStringLiteral("Final \"Cup\" \u00e9");
    s.homeName = QStringLiteral("Lions");
    s.visitorName = QStringLiteral("Tigers\nB");
    // The colours are given by position: time, ledBack, score, period, formBack, border, home,
    // visitor. The last one, 171, 205, 239, is ab, cd, ef in hexadecimal and so needs letters as
    // well as digits.
    s.colors = {QColor(255, 0, 0),  QColor(0, 0, 0),       QColor(255, 128, 0), QColor(0, 200, 0),
                QColor(64, 64, 64), QColor(255, 255, 255), QColor(1, 2, 3),     QColor(171, 205, 239)};
    const QByteArray json = feed::stateJson(s, 42);
    EXPECT_FALSE(json.contains('\n')) << "one line, as an event's data line needs";
    const QJsonObject o = QJsonDocument::fromJson(json).object();
    // The full list of keys also proves what is absent: this state has neither a shot clock nor an
    // entry, and so neither key may appear.
    EXPECT_EQ(o.keys(), (QStringList{"bonus", "clock", "colors", "home", "period", "possession", "title",
                                     "version", "visitor"}));
    EXPECT_EQ(o["version"].toInteger(), 42);
    EXPECT_EQ(o["clock"]["text"].toString(), QStringLiteral("9:58"));
    EXPECT_EQ(o["clock"]["tenths"].toInteger(), 5984);
    EXPECT_TRUE(o["clock"]["running"].toBool());
    EXPECT_EQ(o["home"]["score"].toInt(), 101);
    EXPECT_EQ(o["home"]["name"].toString(), QStringLiteral("Lions"));
    EXPECT_EQ(o["visitor"]["score"].toInt(), 99);
    EXPECT_EQ(o["visitor"]["name"].toString(), QStringLiteral("Tigers\nB"));
    EXPECT_EQ(o["period"].toInt(), 4);
    EXPECT_EQ(o["bonus"].toString(), QStringLiteral("both"));
    EXPECT_EQ(o["possession"].toString(), QStringLiteral("visitor"));
    EXPECT_EQ(o["title"].toString(), s.title);
    const QJsonObject c = o["colors"].toObject();
    EXPECT_EQ(c["time"].toString(), QStringLiteral("#ff0000"));
    EXPECT_EQ(c["ledBack"].toString(), QStringLiteral("#000000"));
    EXPECT_EQ(c["score"].toString(), QStringLiteral("#ff8000"));
    EXPECT_EQ(c["period"].toString(), QStringLiteral("#00c800"));
    EXPECT_EQ(c["formBack"].toString(), QStringLiteral("#404040"));
    EXPECT_EQ(c["border"].toString(), QStringLiteral("#ffffff"));
    EXPECT_EQ(c["home"].toString(), QStringLiteral("#010203"));
    EXPECT_EQ(c["visitor"].toString(), QStringLiteral("#abcdef"));
}

TEST(StateJson, TheShotClockWhileItIsOn) {
    settings::BoardSettingsRecord settings = settings::defaultSettings();
    board::Game game(settings);
    // Builds the JSON anew from the game at each call, so every check sees the effect of the key
    // just pressed.
    const auto shotClockOf = [&] {
        return QJsonDocument::fromJson(feed::stateJson(feed::feedStateOf(game), 1))
            .object()
            .value(QStringLiteral("shotClock"));
    };
    EXPECT_TRUE(shotClockOf().isUndefined()) << "off: not there at all";
    // The record is changed after the game was built from it, and settingsApplied() is what tells
    // the game to take up the change. The key below comes after that call because it needs the
    // shot clock to be on.
    settings.ShotClock.Enabled = true;
    game.settingsApplied();
    game.keyPress('x');
    QJsonObject shot = shotClockOf().toObject();
    EXPECT_EQ(shot.keys(), (QStringList{"dark", "running", "tenths", "text"}));
    EXPECT_EQ(shot["text"].toString(), QStringLiteral("14"));
    EXPECT_EQ(shot["tenths"].toInteger(), 140);
    EXPECT_FALSE(shot["dark"].toBool());
    EXPECT_FALSE(shot["running"].toBool());
    // Going dark hides the digits but does not reset the clock: the text is empty while the 140
    // tenths remain. A reader of the feed needs the "dark" flag to tell this from a clock with
    // nothing to show.
    game.keyPress('l');
    shot = shotClockOf().toObject();
    EXPECT_EQ(shot["text"].toString(), QString());
    EXPECT_TRUE(shot["dark"].toBool());
    EXPECT_EQ(shot["tenths"].toInteger(), 140);
}

// The entry being typed goes into the JSON only when the state carries it (a control page is on).
TEST(StateJson, EntryOnlyWhenCarried) {
    feed::FeedState s;
    EXPECT_FALSE(QJsonDocument::fromJson(feed::stateJson(s, 1)).object().contains(QStringLiteral("entry")));
    s.entry = QStringLiteral("home + 2");
    EXPECT_EQ(QJsonDocument::fromJson(feed::stateJson(s, 1)).object()[QStringLiteral("entry")].toString(),
              QStringLiteral("home + 2"));
    // An entry that is present but has no text is still written. A page can thus tell "nothing is
    // being typed" from "this feed carries no entries".
    s.entry = QString();
    EXPECT_TRUE(QJsonDocument::fromJson(feed::stateJson(s, 1)).object().contains(QStringLiteral("entry")));
}

// The keyboard's entry as the feed names it, after keys typed on a real game.
TEST(StateJson, EntryText) {
    // The text follows the entry at each stage. A lone h names the field; an operator and digits
    // are added as they come; p4, with no operator typed, reads as setting the period to 4. Keys
    // that wait for an arrow ask for a side, but f=3 turns the same key into a count. The time is
    // shown as typed, so 1.5 is not turned into minutes and seconds.
    const struct {
        const char* keys;
        const char* shown;
    } cases[] = {
        {"", ""},
        {"h", "home"},
        {"h+23", "home + 23"},
        {"v-1", "visitor - 1"},
        {"p4", "period = 4"},
        {"t1.5", "clock = 1.5"},
        {"u", "bonus: pick a side"},
        {"n", "possession: pick a side"},
        {"42", "42"},
        {"h+2{ENTER}", ""},
        {"h+2 ", ""},
        {"f", "foul: pick a side"},
        {"f=3", "fouls = 3"},
        {"f{LEFT}", ""},
        {"i", "timeout: pick a side"},
        {"i-1", "timeouts - 1"},
    };
    // The time source is shared by the whole process, and setTimeSource() is given the address of
    // this local object. It is therefore taken back at the end of the test, before the object goes
    // out of scope.
    platform::ManualTimeSource time;
    platform::setTimeSource(&time);
    settings::BoardSettingsRecord settings = settings::defaultSettings();
    // Both features are switched on before any game is built, for the rows that begin with f and
    // i.
    settings.Fouls.FoulsOn = true;
    settings.Fouls.TimeoutsOn = true;
    for (const auto& c : cases) {
        // A new game for each row keeps an unfinished entry from running into the next row's keys.
        board::Game game(settings);
        playKeys(game, QString::fromLatin1(c.keys));
        EXPECT_EQ(feed::entryText(game.entry()), QString::fromLatin1(c.shown)) << c.keys;
        EXPECT_EQ(feed::feedStateOf(game, feed::EntryInFeed::Carried).entry, QString::fromLatin1(c.shown));
        // Without the explicit request the state has no entry at all, so code that does not ask
        // for it cannot publish what is being typed.
        EXPECT_FALSE(feed::feedStateOf(game).entry);
    }
    // An endless entry is cut short.
    board::Game game(settings);
    // 5000 digits would make every event large. The text keeps the beginning, so the field and
    // operator stay readable, and ends in three dots to show that something was cut.
    playKeys(game, QStringLiteral("h=") + QString(5000, u'9'));
    EXPECT_EQ(feed::entryText(game.entry()), QStringLiteral("home = 999999999999..."));
    platform::setTimeSource(nullptr);
}

TEST(StateJson, SideNames) {
    EXPECT_EQ(feed::sideName(board::IndicatorSides::None), QStringLiteral("none"));
    EXPECT_EQ(feed::sideName(board::IndicatorSides::Home), QStringLiteral("home"));
    EXPECT_EQ(feed::sideName(board::IndicatorSides::Visitor), QStringLiteral("visitor"));
    EXPECT_EQ(feed::sideName(board::IndicatorSides::Both), QStringLiteral("both"));
}

namespace {

// When "enabled" is false, the address and port are not compared and are only fillers.
struct ServeCase {
    QStringList arguments; // after the program name
    bool parses;           // the parser accepts the arguments
    bool enabled;
    const char* address;
    quint16 port;
};

// What --serve reads from a command line, through the parser as the program uses it.
feed::ServeOptions serveOf(const QStringList& arguments, bool* parsed, QString* problem) {
    QCommandLineParser parser;
    // In this mode -serve means the same as --serve. The parser's default would read it as the
    // single letters s, e, r, v and e.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    feed::addServeOptions(parser);
    // Declared so that the row with -platform offscreen parses. That row shows that an option
    // following --serve is not taken for its address.
    parser.addOption(QCommandLineOption(QStringLiteral("platform"), QString(), QStringLiteral("name")));
    *parsed = parser.parse(feed::withServeDefault(QStringList{QStringLiteral("tallyrun")} + arguments));
    return *parsed ? feed::readServeOptions(parser, problem) : feed::ServeOptions{};
}

class ServeOption : public testing::TestWithParam<ServeCase> {};

} // namespace

TEST_P(ServeOption, Reads) {
    const ServeCase c = GetParam();
    bool parsed = false;
    QString problem;
    const feed::ServeOptions o = serveOf(c.arguments, &parsed, &problem);
    // This check ends the test on a mismatch, because options from a failed parse would say
    // nothing about how the value was read.
    ASSERT_EQ(parsed, c.parses);
    EXPECT_EQ(o.enabled, c.enabled) << problem.toStdString();
    // A value that is no address is a problem to report, not a feed quietly left off.
    const bool serveGiven =
        !c.arguments.isEmpty() && c.arguments.first().startsWith(QStringLiteral("--serve"));
    // The two must go together: a problem is reported exactly when --serve came first and nothing
    // is served. The row with -- in front has --serve as a plain argument, so it must stay off
    // without any complaint.
    EXPECT_EQ(!problem.isEmpty(), serveGiven && !c.enabled);
    if (c.enabled) {
        EXPECT_EQ(o.address, QHostAddress(QString::fromLatin1(c.address)));
        EXPECT_EQ(o.port, c.port);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Feed, ServeOption,
    testing::Values(ServeCase{{}, true, false, "", 0}, ServeCase{{"--serve"}, true, true, "127.0.0.1", 8750},
                    ServeCase{{"-serve"}, true, true, "127.0.0.1", 8750},
                    ServeCase{{"--serve", "-platform", "offscreen"}, true, true, "127.0.0.1", 8750},
                    ServeCase{{"--serve", "0.0.0.0:9000"}, true, true, "0.0.0.0", 9000},
                    ServeCase{{"--serve=192.168.1.20:80"}, true, true, "192.168.1.20", 80},
                    ServeCase{{"--serve", "localhost:8751"}, true, true, "127.0.0.1", 8751},
                    ServeCase{{"--serve", "[::1]:8750"}, true, true, "::1", 8750},
                    ServeCase{{"--serve", "[::]:1"}, true, true, "::", 1},
                    ServeCase{{"--serve", "127.0.0.1:65535"}, true, true, "127.0.0.1", 65535},
                    ServeCase{{"--serve", "127.0.0.1:65536"}, true, false, "", 0},
                    ServeCase{{"--serve", "127.0.0.1:0"}, true, false, "", 0},
                    ServeCase{{"--serve", "127.0.0.1:"}, true, false, "", 0},
                    ServeCase{{"--serve", "127.0.0.1:+80"}, true, false, "", 0},
                    ServeCase{{"--serve", "8750"}, true, false, "", 0},
                    ServeCase{{"--serve", ":8750"}, true, false, "", 0},
                    ServeCase{{"--serve", "::1:8750"}, true, false, "", 0},
                    ServeCase{{"--serve", "[127.0.0.1]:8750"}, true, false, "", 0},
                    ServeCase{{"--serve", "example.org:80"}, true, false, "", 0},
                    ServeCase{{"--serve", "1.2.3.4.5:80"}, true, false, "", 0},
                    ServeCase{{"--", "--serve"}, true, false, "", 0},
                    // The port may be left out.
                    ServeCase{{"--serve", "192.168.1.20"}, true, true, "192.168.1.20", 8750},
                    ServeCase{{"--serve", "localhost"}, true, true, "127.0.0.1", 8750},
                    ServeCase{{"--serve", "[::1]"}, true, true, "::1", 8750},
                    // Only four decimal parts: no short, hexadecimal, octal or single-number forms.
                    ServeCase{{"--serve", "127.1:"}, true, false, "", 0},
                    ServeCase{{"--serve", "127.1:80"}, true, false, "", 0},
                    ServeCase{{"--serve", "0x7f.1:"}, true, false, "", 0},
                    ServeCase{{"--serve", "0x7f.0.0.1:80"}, true, false, "", 0},
                    ServeCase{{"--serve", "2130706433:"}, true, false, "", 0},
                    ServeCase{{"--serve", "2130706433"}, true, false, "", 0},
                    ServeCase{{"--serve", "0177.0.0.1:80"}, true, false, "", 0},
                    ServeCase{{"--serve", "256.0.0.1:80"}, true, false, "", 0},
                    // Nothing but digits in the port, nothing around the value.
                    ServeCase{{"--serve", "127.0.0.1: 80"}, true, false, "", 0},
                    ServeCase{{"--serve", "127.0.0.1:80 "}, true, false, "", 0},
                    ServeCase{{"--serve", " 127.0.0.1:80"}, true, false, "", 0},
                    ServeCase{{"--serve", "127.0.0.1:80:81"}, true, false, "", 0},
                    ServeCase{{"--serve", "127.0.0.1:0x50"}, true, false, "", 0},
                    ServeCase{{"--serve", "[::1]:"}, true, false, "", 0},
                    ServeCase{{"--serve", "[::1]8750"}, true, false, "", 0},
                    ServeCase{{"--serve", "[::1"}, true, false, "", 0},
                    // Broadcast and multicast addresses: nothing can connect to a server there.
                    ServeCase{{"--serve", "255.255.255.255"}, true, false, "", 0},
                    ServeCase{{"--serve", "255.255.255.255:8750"}, true, false, "", 0},
                    ServeCase{{"--serve", "224.0.0.1"}, true, false, "", 0},
                    ServeCase{{"--serve", "239.255.255.250:1900"}, true, false, "", 0},
                    ServeCase{{"--serve", "[ff02::1]:8750"}, true, false, "", 0},
                    ServeCase{{"--serve", "223.255.255.255"}, true, true, "223.255.255.255", 8750},
                    // Given twice, with or without values.
                    ServeCase{{"--serve", "127.0.0.1:80", "--serve", "127.0.0.1:81"}, true, false, "", 0},
                    ServeCase{{"--serve", "--serve"}, true, false, "", 0}));

// The address is well formed, so the message must give the real reason and not merely call the
// value wrong.
TEST(ServeOption, BroadcastIsNamedAsSuch) {
    bool parsed = false;
    QString problem;
    serveOf({QStringLiteral("--serve"), QStringLiteral("224.0.0.1")}, &parsed, &problem);
    EXPECT_TRUE(problem.contains(QStringLiteral("'224.0.0.1' is a broadcast or multicast address")))
        << problem.toStdString();
}

// The message quotes what was typed and gives an example of the right form, so that the user can
// correct the command line from it alone.
TEST(ServeOption, ProblemNamesTheValue) {
    bool parsed = false;
    QString problem;
    serveOf({QStringLiteral("--serve"), QStringLiteral("nowhere")}, &parsed, &problem);
    EXPECT_TRUE(problem.contains(QStringLiteral("'nowhere'")));
    EXPECT_TRUE(problem.contains(QStringLiteral("127.0.0.1:8750")));
    // The first --serve has no value and the second brings its own. Both count as given, and the
    // second is not used up as the value of the first.
    serveOf({QStringLiteral("--serve"), QStringLiteral("--serve=localhost")}, &parsed, &problem);
    EXPECT_TRUE(problem.contains(QStringLiteral("given 2 times"))) << problem.toStdString();
}

// The application object exists before the tests run and outlives them. The result is non-zero if
// a test failed. Tests defined below this function run as well, because GoogleTest registers them
// during static initialisation, before main() is entered.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

// --control serves the feed too, on loopback unless --serve names an address; it is off otherwise.
TEST(ServeOption, ControlIsOffUnlessAskedForAndKeepsLoopback) {
    struct Case {
        QStringList arguments;
        bool enabled, control;
        const char* address;
    };
    // The rows cover both orders of the two options. With --serve first and bare, --control must
    // not be taken for its address; with --control first, an address given later still replaces
    // loopback.
    const Case cases[] = {
        {{}, false, false, ""},
        {{"--serve", "0.0.0.0:9000"}, true, false, "0.0.0.0"},
        {{"--control"}, true, true, "127.0.0.1"},
        {{"--serve", "--control"}, true, true, "127.0.0.1"},
        {{"--control", "--serve", "192.168.1.20"}, true, true, "192.168.1.20"},
        // A bad address is a usage error, control or not: nothing is served.
        {{"--control", "--serve", "nowhere"}, false, false, ""},
    };
    for (const Case& c : cases) {
        bool parsed = false;
        QString problem;
        const feed::ServeOptions o = serveOf(c.arguments, &parsed, &problem);
        const std::string name = c.arguments.join(u' ').toStdString();
        // Even the row with the bad address parses. It is turned down afterwards, when the value
        // is read, and that switches off the control page together with the feed.
        ASSERT_TRUE(parsed) << name;
        EXPECT_EQ(o.enabled, c.enabled) << name;
        EXPECT_EQ(o.control, c.control) << name;
        if (c.enabled) EXPECT_EQ(o.address, QHostAddress(QString::fromLatin1(c.address))) << name;
    }
}
