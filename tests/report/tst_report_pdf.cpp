// The report of a whole game (four periods, an overtime, 60 scoring changes) written as its three
// files and read back as a person would: the PDF turned into text (pdftotext) holds the final score,
// each period's score and the running score in order, and into a picture of its one page
// (pdftoppm). No file is ever overwritten, and a folder that cannot be written says why and leaves
// the game as it was.

#include "game/Game.h"
#include "platform/core/TimeSource.h"
#include "report/ReportFiles.h"
#include "settings/BoardSettings.h"

#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using board::Game;
using board::TeamSide;
namespace cmd = board::command;

namespace {

cmd::Typed typed(board::EntryOp op, int n) {
    return {op, board::EntryNumber::read(QString::number(n))};
}

// The text of a program's output, or an empty text when it failed.
QString run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(120'000) || process.exitCode() != 0) return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

class TestReportPdf : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void theWholeGameOnOnePage();
    void noFileIsOverwritten();
    void aFolderThatCannotBeWritten();

private:
    /// Plays the game: in each of five periods twelve scores, a foul and a timeout.
    void playWholeGame();
    report::ReportInput input() const;

    settings::BoardSettingsRecord m_settings;
    platform::ManualTimeSource m_time;
    std::unique_ptr<Game> m_game;
    QTemporaryDir m_dir;
    /// Period by period the points of each side, and each scoring change as the page shows it.
    std::vector<std::pair<int, int>> m_periods;
    QStringList m_running;
};

void TestReportPdf::initTestCase() {
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
        QSKIP("poppler-utils (pdftotext, pdftoppm) are not installed: bash scripts/install-deps.sh test");
}

void TestReportPdf::init() {
    m_settings = settings::defaultSettings();
    m_settings.TitleText = QStringLiteral("City Cup Final, Sports Hall North");
    m_settings.HomeText = QStringLiteral("Lions");
    m_settings.VisitorText = QStringLiteral("Eagles");
    m_settings.Fouls.FoulsOn = true;
    m_settings.Fouls.TimeoutsOn = true;
    m_time = platform::ManualTimeSource();
    platform::setTimeSource(&m_time);
    m_game = std::make_unique<Game>(m_settings);
    m_periods.clear();
    m_running.clear();
}

void TestReportPdf::cleanup() {
    m_game.reset();
    platform::setTimeSource(nullptr);
}

void TestReportPdf::playWholeGame() {
    Game& g = *m_game;
    int home = 0;
    int visitor = 0;
    for (int period = 1; period <= 5; ++period) {
        g.apply(cmd::Period{typed(board::EntryOp::Equals, period)});
        g.apply(cmd::SetClock{
            board::EntryNumber::read(period <= 4 ? QStringLiteral("10") : QStringLiteral("5"))});
        g.apply(cmd::StartStopClock{});
        std::pair<int, int> points{0, 0};
        for (int i = 0; i < 12; ++i) {
            m_time.advance(period <= 4 ? 45'000 : 22'000);
            g.tick();
            // In pairs of equal points, so that the periods end level and the overtime decides it.
            const bool homeScores = i % 2 == 0 || (period == 5 && i == 7);
            const int p = 1 + (i / 2 + period) % 3;
            g.apply(
                cmd::Score{homeScores ? TeamSide::Home : TeamSide::Visitor, typed(board::EntryOp::Plus, p)});
            (homeScores ? home : visitor) += p;
            (homeScores ? points.first : points.second) += p;
            const QString clock = report::clockOf(g.log().entries().back().tenthsLeft);
            m_running << QStringLiteral("%1 %2 %3 %4")
                             .arg(report::periodName(period), clock)
                             .arg(home)
                             .arg(visitor);
            if (i == 5) g.apply(cmd::Foul{TeamSide::Visitor, std::nullopt});
        }
        g.apply(cmd::StartStopClock{});
        g.apply(cmd::Timeout{TeamSide::Home, std::nullopt});
        m_periods.push_back(points);
    }
}

report::ReportInput TestReportPdf::input() const {
    const auto& log = m_game->log().entries();
    return {m_settings.TitleText,      m_settings.HomeText,
            m_settings.VisitorText,    report::currentGame(log, log.size()),
            m_game->state().HomeScore, m_game->state().VisitorScore,
            platform::GetLocalTime()};
}

void TestReportPdf::theWholeGameOnOnePage() {
    playWholeGame();
    QCOMPARE(m_running.size(), 60);
    const report::WrittenReport written =
        report::writeReportFiles(m_dir.filePath(QStringLiteral("Tallyrun")), input());
    QCOMPARE(written.error, QString());
    QCOMPARE(written.files.size(), 3);
    const QString pdf = written.files[0];
    QVERIFY2(pdf.endsWith(QStringLiteral("_Lions-Eagles.pdf")), qPrintable(pdf));

    // The text in the order the page draws it.
    const QString text = run(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), pdf, QStringLiteral("-")});
    QVERIFY(!text.isEmpty());
    const QStringList lines = text.split(u'\n');
    const int home = m_game->state().HomeScore;
    const int visitor = m_game->state().VisitorScore;
    QVERIFY2(text.contains(QStringLiteral("City Cup Final, Sports Hall North")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("Lions %1 : %2 Eagles").arg(home).arg(visitor)), qPrintable(text));
    // Each period's score, in a row for each team with its total.
    QString homeRow = QStringLiteral("Lions");
    QString visitorRow = QStringLiteral("Eagles");
    for (const auto& [h, v] : m_periods) {
        homeRow += QStringLiteral(" %1").arg(h);
        visitorRow += QStringLiteral(" %1").arg(v);
    }
    homeRow += QStringLiteral(" %1").arg(home);
    visitorRow += QStringLiteral(" %1").arg(visitor);
    QVERIFY2(lines.contains(QStringLiteral("Period 1 2 3 4 OT1 Total")), qPrintable(text));
    QVERIFY2(lines.contains(homeRow), qPrintable(homeRow + u'\n' + text));
    QVERIFY2(lines.contains(visitorRow), qPrintable(visitorRow + u'\n' + text));
    QVERIFY2(lines.contains(QStringLiteral("Eagles: fouls 1 1 1 1 1 5")), qPrintable(text));
    QVERIFY2(lines.contains(QStringLiteral("Lions: timeouts 1 1 1 1 1 5")), qPrintable(text));
    // The running score, every change in order.
    qsizetype from = 0;
    for (const QString& change : m_running) {
        const qsizetype at = lines.indexOf(change, from);
        QVERIFY2(at >= 0, qPrintable(QStringLiteral("%1 not found in order in\n%2").arg(change, text)));
        from = at + 1;
    }

    // One page, as a picture: A4 at 50 dots per inch, with ink on it.
    const QString picture = m_dir.filePath(QStringLiteral("page"));
    QVERIFY(QProcess::execute(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"),
                                                           QStringLiteral("50"), pdf, picture}) == 0);
    QVERIFY2(!QFileInfo::exists(picture + QStringLiteral("-2.png")), "more than one page");
    const QImage page(picture + QStringLiteral("-1.png"));
    QVERIFY(!page.isNull());
    QCOMPARE(page.size(), QSize(414, 585));
    int dark = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            dark += qGray(page.pixel(x, y)) < 128;
    QVERIFY2(dark > 2000, qPrintable(QString::number(dark)));
    if (const QByteArray keep = qgetenv("TALLYRUN_REPORT_PICTURE"); !keep.isEmpty())
        QProcess::execute(QStringLiteral("pdftoppm"),
                          {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("80"),
                           QStringLiteral("-singlefile"), pdf, QString::fromLocal8Bit(keep)});
}

void TestReportPdf::noFileIsOverwritten() {
    playWholeGame();
    const QString folder = m_dir.filePath(QStringLiteral("again"));
    const report::WrittenReport first = report::writeReportFiles(folder, input());
    const report::WrittenReport second = report::writeReportFiles(folder, input());
    QCOMPARE(first.error, QString());
    QCOMPARE(second.error, QString());
    for (int i = 0; i < 3; ++i) {
        QVERIFY(first.files[i] != second.files[i]);
        QVERIFY2(second.files[i].contains(QStringLiteral("-Eagles-2.")), qPrintable(second.files[i]));
    }
}

void TestReportPdf::aFolderThatCannotBeWritten() {
    playWholeGame();
    QFile blocker(m_dir.filePath(QStringLiteral("not-a-folder")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const auto before = m_game->log().entries();
    const report::WrittenReport written =
        report::writeReportFiles(m_dir.filePath(QStringLiteral("not-a-folder/Tallyrun")), input());
    QVERIFY(written.files.isEmpty());
    QVERIFY2(written.error.contains(QStringLiteral("not-a-folder")), qPrintable(written.error));
    QVERIFY(m_game->log().entries() == before);
}

QTEST_MAIN(TestReportPdf)
#include "tst_report_pdf.moc"
