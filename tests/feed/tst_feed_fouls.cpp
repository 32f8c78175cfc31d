// Team fouls and timeouts in the feed: /state.json and /events carry each team's counts while the
// features are on, and nothing of them while they are off.

#include "support/FeedFixture.h"
#include "support/RawHttp.h"

#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

class TestFeedFouls : public QObject {
    Q_OBJECT

private slots:
    void stateCarriesTheCountsPerFeature_data();
    void stateCarriesTheCountsPerFeature();
    void eventsFollowAFoul();
    void doubleBonusGoesWithTheFouls_data();
    void doubleBonusGoesWithTheFouls();
    void underARuleSetTheSegmentsCountsShow();
};

namespace {

settings::BoardSettingsRecord withFeatures(bool fouls, bool timeouts) {
    settings::BoardSettingsRecord s = settings::defaultSettings();
    s.Fouls.FoulsOn = fouls;
    s.Fouls.TimeoutsOn = timeouts;
    return s;
}

// A value as the JSON shows it: the number, or "-" when there is no such field.
QString shown(const QJsonObject& state, const QString& path) {
    const QJsonValue v = field(state, path);
    return v.isUndefined() ? QStringLiteral("-") : QString::number(v.toInt());
}

} // namespace

void TestFeedFouls::stateCarriesTheCountsPerFeature_data() {
    QTest::addColumn<bool>("fouls");
    QTest::addColumn<bool>("timeouts");
    QTest::addColumn<QString>("expected"); // home fouls, visitor fouls, home timeouts, visitor timeouts
    QTest::newRow("off") << false << false << "- - - -";
    QTest::newRow("fouls") << true << false << "5 1 - -";
    QTest::newRow("timeouts") << false << true << "- - 5 3";
    QTest::newRow("both") << true << true << "5 1 5 3";
}

void TestFeedFouls::stateCarriesTheCountsPerFeature() {
    QFETCH(bool, fouls);
    QFETCH(bool, timeouts);
    QFETCH(QString, expected);
    FeedFixture fixture(withFeatures(fouls, timeouts));

    fixture.type(QStringLiteral("p1\n") + QStringLiteral("f{LEFT}").repeated(5) + QStringLiteral("f{RIGHT}") +
                 QStringLiteral("i{RIGHT}i{RIGHT}"));

    const QJsonObject state = fetchState(fixture.port());
    QVERIFY(!state.isEmpty());
    QStringList values;
    for (const char* path : {"home.fouls", "visitor.fouls", "home.timeouts", "visitor.timeouts"})
        values << shown(state, QString::fromLatin1(path));
    QCOMPARE(values.join(u' '), expected);
    // The automatic bonus shows as the operator's would.
    QCOMPARE(field(state, QStringLiteral("bonus")).toString(),
             fouls ? QStringLiteral("visitor") : QStringLiteral("none"));
}

void TestFeedFouls::eventsFollowAFoul() {
    FeedFixture fixture(withFeatures(true, true));
    rawhttp::EventClient client(fixture.port());
    QSignalSpy received(&client, &rawhttp::EventClient::eventReceived);
    QVERIFY(received.wait());
    const auto last = [&client] { return QJsonDocument::fromJson(client.events().last()).object(); };
    QCOMPARE(field(last(), QStringLiteral("visitor.fouls")).toInt(), 0);

    fixture.type(QStringLiteral("f{RIGHT}"));
    QTRY_COMPARE(field(last(), QStringLiteral("visitor.fouls")).toInt(), 1);
    fixture.type(QStringLiteral("i{LEFT}"));
    QTRY_COMPARE(field(last(), QStringLiteral("home.timeouts")).toInt(), 4);
    QCOMPARE(last(), fetchState(fixture.port()));
}

void TestFeedFouls::doubleBonusGoesWithTheFouls_data() {
    QTest::addColumn<bool>("fouls");
    QTest::addColumn<int>("doubleBonus");
    QTest::addColumn<QString>("expected"); // "-" when the field is left out
    using S = board::IndicatorSides;
    QTest::newRow("fouls counted, none") << true << int(S::None) << "none";
    QTest::newRow("fouls counted, home") << true << int(S::Home) << "home";
    QTest::newRow("fouls counted, both") << true << int(S::Both) << "both";
    QTest::newRow("fouls not counted: left out") << false << int(S::Visitor) << "-";
}

void TestFeedFouls::doubleBonusGoesWithTheFouls() {
    QFETCH(bool, fouls);
    QFETCH(int, doubleBonus);
    QFETCH(QString, expected);
    FeedFixture fixture(withFeatures(fouls, false));
    board::GameState game = fixture.game().state();
    game.DoubleBonus = board::IndicatorSides(doubleBonus);
    fixture.game().restoreGame(game);

    const QJsonValue shown = field(fetchState(fixture.port()), QStringLiteral("doubleBonus"));
    QCOMPARE(shown.isUndefined() ? QStringLiteral("-") : shown.toString(), expected);
}

// Under a rule set the feed shows the counts of the period's segment and the timeouts its rules
// leave; a period corrected back shows that period's again.
void TestFeedFouls::underARuleSetTheSegmentsCountsShow() {
    settings::BoardSettingsRecord s = withFeatures(true, true);
    s.Fouls.RuleSet = board::RuleSetId::Fiba;
    FeedFixture fixture(s);
    const auto values = [&] {
        const QJsonObject state = fetchState(fixture.port());
        QStringList shownValues;
        for (const char* path : {"home.fouls", "visitor.fouls", "home.timeouts", "visitor.timeouts"})
            shownValues << shown(state, QString::fromLatin1(path));
        return shownValues.join(u' ') + u' ' + field(state, QStringLiteral("bonus")).toString();
    };

    fixture.type(QStringLiteral("a") + QStringLiteral("f{LEFT}").repeated(4) + QStringLiteral("a"));
    QCOMPARE(values(), QStringLiteral("0 0 2 2 none"));
    fixture.type(QStringLiteral("f{RIGHT}i{LEFT}"));
    QCOMPARE(values(), QStringLiteral("0 1 1 2 none"));
    fixture.type(QStringLiteral("p-1\n"));
    QCOMPARE(values(), QStringLiteral("4 0 2 2 home")); // the timeout was taken in period 2
}

QTEST_GUILESS_MAIN(TestFeedFouls)
#include "tst_feed_fouls.moc"
