// The game's log and its report, from a short game played with commands on time moved by hand: the
// log entry by entry (undo marks an entry taken back, redo makes a new one, ticks make none), the
// CSV byte for byte, the JSON's summary, and the report's file name.

#include "game/Game.h"
#include "platform/core/TimeSource.h"
#include "report/GameReport.h"
#include "settings/BoardSettings.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using board::Game;
using board::IndicatorSides;
using board::LogEntry;
using board::LogEvent;
using board::TeamSide;
namespace cmd = board::command;

namespace {

cmd::Typed plus(const char* number) {
    return {board::EntryOp::Plus, board::EntryNumber::read(QString::fromLatin1(number))};
}

LogEntry entry(int number, int second, int milli, LogEvent event, IndicatorSides side, int value, int tenths,
               int home, int visitor, bool takenBack = false) {
    LogEntry e;
    e.number = number;
    e.when = {2026, 12, 16, 20, 0, second, milli};
    e.event = event;
    e.side = side;
    e.value = value;
    e.period = 1;
    e.tenthsLeft = tenths;
    e.home = qint16(home);
    e.visitor = qint16(visitor);
    e.takenBack = takenBack;
    return e;
}

} // namespace

class TestReport : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void theLogHoldsEveryChangeWithUndoAndRedo();
    void theCsvIsExact();
    void theJsonHasTheSummary();
    void aFreshGameStartsTheReportAgain();
    void theClockRunningOutIsAnEntry();
    void theShotClocksEntries();
    void periodNames_data();
    void periodNames();

private:
    void playShortGame();

    settings::BoardSettingsRecord m_settings;
    platform::ManualTimeSource m_time;
    std::unique_ptr<Game> m_game;
};

void TestReport::init() {
    m_settings = settings::defaultSettings();
    m_settings.HomeText = QStringLiteral("Ünïon \"A\", Bay");
    m_settings.VisitorText = QStringLiteral("Visitor");
    m_settings.Fouls.FoulsOn = true;
    m_time = platform::ManualTimeSource();
    platform::setTimeSource(&m_time);
    m_game = std::make_unique<Game>(m_settings);
}

void TestReport::cleanup() {
    m_game.reset();
    platform::setTimeSource(nullptr);
}

void TestReport::playShortGame() {
    Game& g = *m_game;
    g.apply(cmd::Period{{board::EntryOp::Equals, board::EntryNumber::read(QStringLiteral("1"))}});
    g.apply(cmd::StartStopClock{});
    m_time.advance(15'300);
    g.tick();
    g.apply(cmd::Score{TeamSide::Home, plus("2")});
    g.apply(cmd::Score{TeamSide::Visitor, plus("3")});
    g.apply(cmd::Undo{});
    m_time.advance(250);
    g.tick();
    g.apply(cmd::Redo{});
    g.apply(cmd::Foul{TeamSide::Visitor, std::nullopt});
    g.apply(cmd::StartStopClock{});
    g.apply(cmd::Undo{});
    g.apply(cmd::Score{TeamSide::Home, plus("1")});
    g.apply(cmd::Redo{}); // nothing left to redo: no entry
    g.apply(cmd::Buzzer{});
}

void TestReport::theLogHoldsEveryChangeWithUndoAndRedo() {
    playShortGame();
    using S = IndicatorSides;
    const std::vector<LogEntry> expected{
        entry(1, 0, 0, LogEvent::Period, S::None, 1, 6000, 0, 0),
        entry(2, 0, 0, LogEvent::ClockStart, S::None, 0, 6000, 0, 0),
        entry(3, 15, 300, LogEvent::Score, S::Home, 2, 5847, 2, 0),
        entry(4, 15, 300, LogEvent::Score, S::Visitor, 3, 5847, 2, 3, true),
        entry(5, 15, 550, LogEvent::Score, S::Visitor, 3, 5845, 2, 3),
        entry(6, 15, 550, LogEvent::Foul, S::Visitor, 1, 5845, 2, 3, true),
        entry(7, 15, 550, LogEvent::ClockStop, S::None, 0, 5845, 2, 3),
        entry(8, 15, 550, LogEvent::Score, S::Home, 1, 5845, 3, 3),
    };
    const std::vector<LogEntry>& log = m_game->log().entries();
    QCOMPARE(log.size(), expected.size());
    for (std::size_t i = 0; i < log.size(); ++i) {
        const LogEntry& a = log[i];
        const LogEntry& b = expected[i];
        const QString where = QStringLiteral("entry %1").arg(i + 1);
        QVERIFY2(a.number == b.number && a.event == b.event && a.side == b.side && a.value == b.value,
                 qPrintable(where));
        QVERIFY2(a.when.second == b.when.second && a.when.millisecond == b.when.millisecond,
                 qPrintable(where));
        QVERIFY2(a.period == b.period && a.tenthsLeft == b.tenthsLeft, qPrintable(where));
        QVERIFY2(a.home == b.home && a.visitor == b.visitor && a.takenBack == b.takenBack, qPrintable(where));
        QCOMPARE(a, b);
    }
}

void TestReport::theCsvIsExact() {
    playShortGame();
    report::ReportInput input{
        m_settings.TitleText,    m_settings.HomeText, m_settings.VisitorText, m_game->log().entries(), 3, 3,
        platform::GetLocalTime()};
    const QByteArray expected =
        "entry,date,time,period,clock,event,team,change,home,visitor,taken back\r\n"
        "1,2026-12-16,20:00:00,1,10:00,period,,1,0,0,\r\n"
        "2,2026-12-16,20:00:00,1,10:00,clockStart,,,0,0,\r\n"
        "3,2026-12-16,20:00:15,1,9:45,score,\"\xC3\x9Cn\xC3\xAFon \"\"A\"\", Bay\",+2,2,0,\r\n"
        "4,2026-12-16,20:00:15,1,9:45,score,Visitor,+3,2,3,yes\r\n"
        "5,2026-12-16,20:00:15,1,9:44,score,Visitor,+3,2,3,\r\n"
        "6,2026-12-16,20:00:15,1,9:44,foul,Visitor,+1,2,3,yes\r\n"
        "7,2026-12-16,20:00:15,1,9:44,clockStop,,,2,3,\r\n"
        "8,2026-12-16,20:00:15,1,9:44,score,\"\xC3\x9Cn\xC3\xAFon \"\"A\"\", Bay\",+1,3,3,\r\n";
    QCOMPARE(report::reportCsv(input), expected);
}

void TestReport::theJsonHasTheSummary() {
    playShortGame();
    report::ReportInput input{
        m_settings.TitleText,    m_settings.HomeText, m_settings.VisitorText, m_game->log().entries(), 3, 3,
        platform::GetLocalTime()};
    const QJsonObject json = QJsonDocument::fromJson(report::reportJson(input)).object();
    QCOMPARE(json.value(u"schema").toInt(), report::ReportSchemaVersion);
    QCOMPARE(json.value(u"home").toObject().value(u"name").toString(), m_settings.HomeText);
    QCOMPARE(json.value(u"visitor").toObject().value(u"score").toInt(), 3);
    const QJsonArray periods = json.value(u"periods").toArray();
    QCOMPARE(periods.size(), 1);
    const QJsonObject first = periods.at(0).toObject();
    QCOMPARE(first.value(u"period").toString(), QStringLiteral("1"));
    QCOMPARE(first.value(u"home").toInt(), 3);
    QCOMPARE(first.value(u"visitor").toInt(), 3);
    // The one foul was taken back.
    QCOMPARE(first.value(u"visitorFouls").toInt(), 0);
    QCOMPARE(json.value(u"log").toArray().size(), 8);
    QCOMPARE(json.value(u"log").toArray().at(3).toObject().value(u"takenBack").toBool(), true);
    QCOMPARE(report::reportBaseName(input), QStringLiteral("2026-12-16_2000_Ünïon__A___Bay-Visitor"));
}

void TestReport::aFreshGameStartsTheReportAgain() {
    playShortGame();
    m_game->apply(cmd::NewGame{});
    m_game->apply(cmd::Score{TeamSide::Visitor, plus("2")});
    const auto& log = m_game->log().entries();
    QCOMPARE(report::currentGame(log, log.size()).size(), std::size_t(1));
    // Before the fresh game, the game before it.
    QCOMPARE(report::currentGame(log, log.size() - 2).size(), std::size_t(8));
    // A fresh game taken back leaves the game as it was.
    m_game->apply(cmd::Undo{});
    m_game->apply(cmd::Undo{});
    QCOMPARE(report::currentGame(log, log.size()).size(), std::size_t(10));
}

void TestReport::theClockRunningOutIsAnEntry() {
    m_game->apply(cmd::SetClock{board::EntryNumber::read(QStringLiteral(".05"))});
    m_game->apply(cmd::StartStopClock{});
    for (int i = 0; i < 3; ++i) {
        m_time.advance(2'000);
        m_game->tick();
    }
    const auto& log = m_game->log().entries();
    QCOMPARE(log.size(), std::size_t(3));
    QCOMPARE(log[0].event, LogEvent::ClockSet);
    QCOMPARE(log[0].value, 5);
    QCOMPARE(log[2].event, LogEvent::PeriodEnd);
    QCOMPARE(log[2].tenthsLeft, 0);
}

// A reset is written down as the period it goes to, a set or a correction as the time it leaves, to
// the tenth; the shot clock's own start and stop is no entry.
void TestReport::theShotClocksEntries() {
    m_settings.ShotClock.Enabled = true;
    m_game = std::make_unique<Game>(m_settings);
    m_game->shotClockSettingsApplied();
    Game& g = *m_game;
    const auto set = [](board::EntryOp op, const char* number) {
        return cmd::ShotClockSet{{op, board::EntryNumber::read(QString::fromLatin1(number))}};
    };
    g.apply(cmd::StartStopClock{});
    m_time.advance(3'000);
    g.tick();
    g.apply(cmd::ShotClockReset{cmd::ShotClockReset::To::Full});
    g.apply(cmd::ShotClockStartStop{});
    g.apply(set(board::EntryOp::Equals, "10"));
    g.apply(set(board::EntryOp::Plus, "1"));
    g.apply(set(board::EntryOp::Equals, "4.5"));
    g.apply(cmd::ShotClockStartStop{});
    g.apply(cmd::StartStopClock{});
    report::ReportInput input{
        m_settings.TitleText,    m_settings.HomeText, m_settings.VisitorText, m_game->log().entries(), 0, 0,
        platform::GetLocalTime()};
    const QByteArray expected = "entry,date,time,period,clock,event,team,change,home,visitor,taken back\r\n"
                                "1,2026-12-16,20:00:00,0,10:00,clockStart,,,0,0,\r\n"
                                "2,2026-12-16,20:00:03,0,9:57,shotClockReset,,24,0,0,\r\n"
                                "3,2026-12-16,20:00:03,0,9:57,shotClockSet,,10,0,0,\r\n"
                                "4,2026-12-16,20:00:03,0,9:57,shotClockSet,,11,0,0,\r\n"
                                "5,2026-12-16,20:00:03,0,9:57,shotClockSet,,4.5,0,0,\r\n"
                                "6,2026-12-16,20:00:03,0,9:57,clockStop,,,0,0,\r\n";
    QCOMPARE(report::reportCsv(input), expected);
    const QJsonArray log =
        QJsonDocument::fromJson(report::reportJson(input)).object().value(u"log").toArray();
    QCOMPARE(log.size(), 6);
    QCOMPARE(log.at(4).toObject().value(u"event").toString(), QStringLiteral("shotClockSet"));
    QCOMPARE(log.at(4).toObject().value(u"value").toInt(), 45);
    // Taken back like any other entry.
    g.apply(cmd::Undo{});
    QVERIFY(g.log().entries().at(4).takenBack);
    QCOMPARE(g.shotClock().timeLeft(), platform::Decimal(11));
}

void TestReport::periodNames_data() {
    QTest::addColumn<int>("period");
    QTest::addColumn<QString>("name");
    QTest::newRow("first") << 1 << "1";
    QTest::newRow("fourth") << 4 << "4";
    QTest::newRow("first overtime") << 5 << "OT1";
    QTest::newRow("third overtime") << 7 << "OT3";
}

void TestReport::periodNames() {
    QFETCH(int, period);
    QFETCH(QString, name);
    QCOMPARE(report::periodName(period), name);
}

QTEST_GUILESS_MAIN(TestReport)
#include "tst_report.moc"
