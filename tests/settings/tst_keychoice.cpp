// The rules of the options dialog that need no window: which key may be chosen for an action, and
// how the buzzer file is shown.

#include "settings/KeyChoice.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using settings::PendingKeys;

Q_DECLARE_METATYPE(settings::PendingKeys)

namespace {
// The bindings of a first run, in the order of the key grid: s t r h p v u n b.
constexpr PendingKeys FirstRun{'s', 't', 'r', 'h', 'p', 'v', 'u', 'n', 'b'};
constexpr int Home = 3;
} // namespace

class TestKeyChoice : public QObject {
    Q_OBJECT

private slots:
    void keyIsFree_data();
    void keyIsFree();
    void buzzerFileCaption_data();
    void buzzerFileCaption();
};

void TestKeyChoice::keyIsFree_data() {
    QTest::addColumn<PendingKeys>("pending");
    QTest::addColumn<qint16>("current");
    QTest::addColumn<qint16>("key");
    QTest::addColumn<bool>("free");

    PendingKeys homeOnX = FirstRun;
    homeOnX[Home] = 'x';
    const auto row = [](const char* name, PendingKeys pending, char current, int key, bool free) {
        QTest::newRow(name) << pending << qint16(current) << qint16(key) << free;
    };
    row("own saved key, shown by its own label", FirstRun, 'h', 'h', true);
    row("another action's key", FirstRun, 'h', 'v', false);
    row("a free letter", FirstRun, 'h', 'x', true);
    row("pending change shown by the own label", homeOnX, 'h', 'x', false);
    row("saved key after a pending change", homeOnX, 'h', 'h', true);
    row("the old key of a pending change is free again", homeOnX, 'v', 'h', true);
    row("upper case of a bound letter", FirstRun, 'h', 'H', true);
    row("a digit", FirstRun, 'h', '7', true);
    for (const char reserved : {'o', '=', '.', '-', '+', ' ', '\r'})
        row(qPrintable(QStringLiteral("reserved %1").arg(int(reserved))), FirstRun, 'h', reserved, false);
    row("reserved key that is the saved binding", FirstRun, '+', '+', true);
    row("upper-case O is not reserved", FirstRun, 'h', 'O', true);
    row("a control character", FirstRun, 'h', 8, true);
    // Keys the board never receives as characters.
    row("Tab and Backtab", FirstRun, 'h', 9, false);
    row("Ctrl+Y, the board's redo", FirstRun, 'h', 25, false);
    row("Ctrl+Z, the board's undo", FirstRun, 'h', 26, false);
    row("Ctrl+P, the board's report", FirstRun, 'h', 16, false);
    row("Ctrl+N, the board's fresh game", FirstRun, 'h', 14, false);
    row("Tab that is the saved binding", FirstRun, 9, 9, false);
}

void TestKeyChoice::keyIsFree() {
    QFETCH(PendingKeys, pending);
    QFETCH(qint16, current);
    QFETCH(qint16, key);
    QFETCH(bool, free);
    QCOMPARE(settings::KeyIsFree(key, current, pending), free);
}

void TestKeyChoice::buzzerFileCaption_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("caption");

    static QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/k-XXXXXX"));
    QVERIFY(folder.isValid());
    // Paths of an exact length, ending in a file that exists or not.
    const auto pathOf = [](qsizetype length, const QString& name, bool create) {
        QString dir = folder.path() + u'/';
        dir += QString(length - dir.size() - name.size() - 1, u'd') + u'/';
        QDir().mkpath(dir);
        const QString path = dir + name;
        if (create) {
            QFile file(path);
            file.open(QIODevice::WriteOnly);
        }
        return path;
    };
    if (folder.path().size() > 30) QSKIP("the temporary folder's path is too long for these lengths");

    QTest::newRow("empty") << QString() << QStringLiteral("[No File Selected]");
    for (const int length : {49, 50}) {
        const QString path = pathOf(length, QStringLiteral("horn.wav"), true);
        QCOMPARE(path.size(), length);
        QTest::newRow(qPrintable(QStringLiteral("%1 characters, shown whole").arg(length))) << path << path;
    }
    const QString long51 = pathOf(51, QStringLiteral("horn.wav"), true);
    QTest::newRow("51 characters") << long51 << long51.left(10) + QStringLiteral(" ...\\horn.wav");
    const QString missing51 = pathOf(51, QStringLiteral("gone.wav"), false);
    QTest::newRow("51 characters, missing file")
        << missing51 << missing51.left(10) + QStringLiteral(" ...\\");
    QTest::newRow("short missing file, shown whole")
        << QStringLiteral("/nowhere/buzzer.wav") << QStringLiteral("/nowhere/buzzer.wav");
}

void TestKeyChoice::buzzerFileCaption() {
    QFETCH(QString, path);
    QFETCH(QString, caption);
    QCOMPARE(settings::BuzzerFileCaption(path), caption);
}

QTEST_GUILESS_MAIN(TestKeyChoice)
#include "tst_keychoice.moc"
