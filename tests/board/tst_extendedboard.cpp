// The extended board: team fouls and timeouts left read back from a rendering after keys, its
// parts shown per feature, the window growing and shrinking by it with everything else at its
// scale, and, with both features off, the very picture of the board without them.

#include "board/frmTallyrun.h"
#include "platform/gui/Colors.h"
#include "platform/widgets/StandardControls.h"
#include "settings/BoardSettings.h"
#include "settings/modGrabKeys.h"
#include "support/BoardReader.h"
#include "support/GameKeys.h"
#include "support/OwnGameBoard.h"

#include <QImage>
#include <QTest>

using board::frmTallyrun;

namespace {

settings::modGrabKeys sharedWith(bool fouls, bool timeouts) {
    settings::modGrabKeys shared{settings::defaultSettings()};
    shared.BoardSettings.Fouls.FoulsOn = fouls;
    shared.BoardSettings.Fouls.TimeoutsOn = timeouts;
    return shared;
}

// "F5 T4 | F12 T3": each team's fouls and timeouts left as the cells show them, home first.
QString readExtras(frmTallyrun& board) {
    const QImage shot = board.grab().toImage();
    const auto& s = board.boardSettings();
    const QRgb foulColor = platform::toQColor(s.TimeColor).rgb();
    const QRgb timeoutColor = platform::toQColor(s.PeriodColor).rgb();
    QStringList sides;
    for (const frmTallyrun::TeamExtras& x : board.Extras) {
        QString fouls;
        for (const board::LightCell& cell : x.Fouls)
            fouls += BoardReader::readCell(shot, board, cell, foulColor);
        sides << QStringLiteral("F%1 T%2").arg(fouls.trimmed(),
                                               BoardReader::readCell(shot, board, x.Timeouts, timeoutColor));
    }
    return sides.join(QStringLiteral(" | "));
}

// Every control the plain board places, with its geometry in pixels.
QList<QRect> plainGeometry(const frmTallyrun& b) {
    QList<QRect> places;
    for (const QWidget* w : std::initializer_list<const QWidget*>{
             b.lblTitle, b.Shape1, b.TimeBack, b.shpBonusH, b.lblBonus, b.shpBonusV, b.shpPossH, b.lblPoss,
             b.shpPossV, b.HomeBack, b.VisitorBack, b.lblPeriod, b.lblHome, b.lblVisitor})
        places << w->geometry();
    return places;
}

} // namespace

class TestExtendedBoard : public QObject {
    Q_OBJECT

private slots:
    void switchedOffIsTheBoardWithoutIt();
    void partsShowPerFeature_data();
    void partsShowPerFeature();
    void countsReadBackAfterKeys_data();
    void countsReadBackAfterKeys();
    void switchingOnAndOffKeepsTheScale();
    void bonusLightsReadBack_data();
    void bonusLightsReadBack();
};

void TestExtendedBoard::switchedOffIsTheBoardWithoutIt() {
    // The picture in the README is the board at its design size with the first-run settings.
    const QImage today(QStringLiteral(TALLYRUN_SOURCE_DIR "/docs/board.png"));
    QVERIFY(!today.isNull());
    settings::modGrabKeys shared = sharedWith(false, false);
    // Other values of the section change nothing while both features are off.
    shared.BoardSettings.Fouls.FoulLimit = 2;
    shared.BoardSettings.Fouls.Timeouts = 1;
    OwnGameBoard board(shared);
    board.show();
    QVERIFY(QTest::qWaitForWindowExposed(&board));
    playKeys(board.game(), QStringLiteral("f{LEFT}i{RIGHT}"));

    QVERIFY(!board.extended());
    QCOMPARE(board.OuterHeight(), 7200.0);
    QCOMPARE(board.grab().toImage().convertToFormat(QImage::Format_RGB32),
             today.convertToFormat(QImage::Format_RGB32));
}

void TestExtendedBoard::partsShowPerFeature_data() {
    QTest::addColumn<bool>("fouls");
    QTest::addColumn<bool>("timeouts");
    QTest::newRow("fouls alone") << true << false;
    QTest::newRow("timeouts alone") << false << true;
    QTest::newRow("both") << true << true;
}

void TestExtendedBoard::partsShowPerFeature() {
    QFETCH(bool, fouls);
    QFETCH(bool, timeouts);
    settings::modGrabKeys shared = sharedWith(fouls, timeouts);
    OwnGameBoard board(shared);
    board.show();
    QVERIFY(QTest::qWaitForWindowExposed(&board));

    QVERIFY(board.extended());
    QCOMPARE(board.OuterHeight(), frmTallyrun::ExtendedDesignHeight);
    for (const frmTallyrun::TeamExtras& x : board.Extras) {
        QCOMPARE(x.FoulsBack->isVisible(), fouls);
        QCOMPARE(x.lblFouls->isVisible(), fouls);
        QCOMPARE(x.TimeoutsBack->isVisible(), timeouts);
        QCOMPARE(x.lblTimeouts->isVisible(), timeouts);
        QCOMPARE(x.shpDoubleBonus->isVisible(), fouls);
        // Inside the window, below the team names.
        for (const QWidget* part :
             {static_cast<const QWidget*>(x.FoulsBack), static_cast<const QWidget*>(x.TimeoutsBack)}) {
            QVERIFY(board.rect().contains(part->geometry()));
            QVERIFY(part->geometry().top() > board.lblHome->geometry().top());
        }
    }
}

void TestExtendedBoard::countsReadBackAfterKeys_data() {
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("shown");
    QTest::newRow("fresh game") << QString() << "F0 T5 | F0 T5";
    QTest::newRow("fouls and timeouts") << "f{LEFT}f{LEFT}f{RIGHT}i{RIGHT}"
                                        << "F2 T5 | F1 T4";
    QTest::newRow("two digits") << "f=12{RIGHT}"
                                << "F0 T5 | F12 T5";
    QTest::newRow("no timeouts left") << "i=0{LEFT}i{LEFT}"
                                      << "F0 T0 | F0 T5";
    QTest::newRow("new period") << "p1{ENTER}f=4{LEFT}i{LEFT}p2{ENTER}"
                                << "F0 T4 | F0 T5";
}

void TestExtendedBoard::countsReadBackAfterKeys() {
    QFETCH(QString, keys);
    QFETCH(QString, shown);
    settings::modGrabKeys shared = sharedWith(true, true);
    OwnGameBoard board(shared);
    board.show();
    QVERIFY(QTest::qWaitForWindowExposed(&board));

    playKeys(board.game(), keys);

    QCOMPARE(readExtras(board), shown);
}

// The four bonus lights as a spectator reads them from the left: home's double bonus and bonus,
// then the visitor's bonus and double bonus.
void TestExtendedBoard::bonusLightsReadBack_data() {
    QTest::addColumn<int>("bonus");
    QTest::addColumn<int>("doubleBonus");
    QTest::addColumn<QString>("shown");
    using S = board::IndicatorSides;
    QTest::newRow("none") << int(S::None) << int(S::None) << "-- --";
    QTest::newRow("the visitor in the bonus") << int(S::Visitor) << int(S::None) << "-- *-";
    QTest::newRow("home in the double bonus") << int(S::Home) << int(S::Home) << "** --";
    QTest::newRow("both in the bonus, the visitor doubled") << int(S::Both) << int(S::Visitor) << "-* **";
    QTest::newRow("both doubled") << int(S::Both) << int(S::Both) << "** **";
}

void TestExtendedBoard::bonusLightsReadBack() {
    QFETCH(int, bonus);
    QFETCH(int, doubleBonus);
    QFETCH(QString, shown);
    settings::modGrabKeys shared = sharedWith(true, false);
    OwnGameBoard board(shared);
    board.show();
    QVERIFY(QTest::qWaitForWindowExposed(&board));
    board::GameState game = board.state();
    game.Bonus = board::IndicatorSides(bonus);
    game.DoubleBonus = board::IndicatorSides(doubleBonus);
    board.game().restoreGame(game);

    const QImage shot = board.grab().toImage();
    const QRgb lit = platform::toQColor(shared.BoardSettings.ScoreColor).rgb();
    const auto read = [&](const QWidget* shape) {
        return BoardReader::near(BoardReader::centreColor(shot, board, shape), lit) ? u'*' : u'-';
    };
    const QString reading = QString(read(board.Extras[0].shpDoubleBonus)) + read(board.shpBonusH) + u' ' +
                            read(board.shpBonusV) + read(board.Extras[1].shpDoubleBonus);
    QCOMPARE(reading, shown);
    // Each beside its team's bonus light, outside it, in the same row and of the same size.
    QVERIFY(board.Extras[0].shpDoubleBonus->geometry().right() < board.shpBonusH->geometry().left());
    QVERIFY(board.Extras[1].shpDoubleBonus->geometry().left() > board.shpBonusV->geometry().right());
    QCOMPARE(board.Extras[1].shpDoubleBonus->geometry().top(), board.shpBonusV->geometry().top());
    QCOMPARE(board.Extras[1].shpDoubleBonus->size(), board.shpBonusV->size());
}

void TestExtendedBoard::switchingOnAndOffKeepsTheScale() {
    settings::modGrabKeys shared = sharedWith(false, false);
    OwnGameBoard board(shared);
    board.show();
    QVERIFY(QTest::qWaitForWindowExposed(&board));
    const QList<QRect> plain = plainGeometry(board);
    const double width = board.OuterWidth();

    shared.BoardSettings.Fouls.FoulsOn = true;
    board.UpdateFormColors();
    QTRY_COMPARE(board.OuterHeight(), frmTallyrun::ExtendedDesignHeight);
    QCOMPARE(board.OuterWidth(), width);
    QVERIFY(board.extended());
    QVERIFY(board.Extras[0].FoulsBack->isVisible());
    QCOMPARE(plainGeometry(board), plain);
    playKeys(board.game(), QStringLiteral("f{RIGHT}"));
    QCOMPARE(readExtras(board).section(u'|', 1).trimmed().left(2), QStringLiteral("F1"));

    shared.BoardSettings.Fouls.FoulsOn = false;
    board.UpdateFormColors();
    QTRY_COMPARE(board.OuterHeight(), frmTallyrun::DesignHeight);
    QVERIFY(!board.extended());
    QVERIFY(!board.Extras[0].FoulsBack->isVisible());
    QCOMPARE(plainGeometry(board), plain);
}

QTEST_MAIN(TestExtendedBoard)
#include "tst_extendedboard.moc"
