// The state file on disk: a write that fails anywhere leaves the old game, nothing but a regular
// file is ever read or written, one copy of the program holds the file at a time, and its folder
// follows the XDG base directory rules and is private to the user.

#include "recovery/StateFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <future>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using recovery::readStateFile;
using recovery::SavedGame;
using recovery::StateFileClaim;
using recovery::StateFileWriter;

namespace {

SavedGame gameWithHomeScore(int score) {
    SavedGame saved;
    saved.game.HomeScore = qint16(score);
    return saved;
}

qint16 homeScoreOnDisk(const QString& path) {
    const recovery::ReadResult read = readStateFile(path);
    return read.saved ? read.saved->game.HomeScore : qint16(-1);
}

// The message must come exactly once while the test function runs.
void expectOneWarning(const char* text) {
    const QRegularExpression pattern(QRegularExpression::escape(QLatin1String(text)));
    QTest::ignoreMessage(QtWarningMsg, pattern);
    QTest::failOnWarning(pattern);
}

// Runs `work` on a thread of its own; false when it has not ended within a generous deadline.
// Whatever blocked on a FIFO at `fifo` is then let go, so that the test itself can end.
bool endsInTime(const std::function<void()>& work, const QString& fifo) {
    auto done = std::async(std::launch::async, work);
    if (done.wait_for(std::chrono::seconds(30)) == std::future_status::ready) return true;
    for (const int mode : {O_WRONLY | O_NONBLOCK, O_RDONLY | O_NONBLOCK}) {
        const int fd = ::open(QFile::encodeName(fifo).constData(), mode);
        if (fd >= 0) ::close(fd);
    }
    done.wait();
    return false;
}

mode_t modeOf(const QString& path) {
    struct stat entry {};
    ::lstat(QFile::encodeName(path).constData(), &entry);
    return entry.st_mode;
}

} // namespace

class TestStateFile : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void writeErrorKeepsTheOldGame_data();
    void writeErrorKeepsTheOldGame();
    void notARegularFileIsLeftAlone_data();
    void notARegularFileIsLeftAlone();
    void stateFolderIsPrivate();
    void secondCopyGetsNoClaim();
    void stateFolderFollowsTheXdgRules_data();
    void stateFolderFollowsTheXdgRules();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestStateFile::initTestCase() {
    QCoreApplication::setOrganizationName(QStringLiteral("Tallyrun"));
    QCoreApplication::setApplicationName(QStringLiteral("Tallyrun"));
    // Over the file size limit a write fails with EFBIG instead of ending the process.
    std::signal(SIGXFSZ, SIG_IGN);
}

void TestStateFile::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

// Writes fail the way a full disk makes them fail: on a real full file system where the test may
// mount one (root), and with a file size limit that fails every write past its first bytes.
void TestStateFile::writeErrorKeepsTheOldGame_data() {
    QTest::addColumn<bool>("fullFileSystem");
    QTest::newRow("full file system") << true;
    QTest::newRow("file size limit") << false;
}

void TestStateFile::writeErrorKeepsTheOldGame() {
    QFETCH(bool, fullFileSystem);
    QString root = m_dir->path();
    std::function<void()> makeWritesFail, makeRoom, unmount;
    const auto cleanUp = qScopeGuard([&] {
        if (unmount) unmount();
    });
    if (fullFileSystem) {
        if (::geteuid() != 0) QSKIP("mounting a small file system needs root");
        root = m_dir->filePath(QStringLiteral("small"));
        QVERIFY(QDir().mkdir(root));
        const QByteArray mountPoint = QFile::encodeName(root);
        if (::mount("tallyrun-test", mountPoint.constData(), "tmpfs", 0, "size=64k,mode=0700") != 0)
            QSKIP(qPrintable(QStringLiteral("cannot mount a small file system here: %1")
                                 .arg(QString::fromLocal8Bit(std::strerror(errno)))));
        const QString filler = root + QStringLiteral("/filler");
        makeWritesFail = [filler] {
            QFile file(filler);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
            const QByteArray block(4096, 'x');
            while (file.write(block) > 0) {
            }
        };
        makeRoom = [filler] { QFile::remove(filler); };
        unmount = [mountPoint] { ::umount2(mountPoint.constData(), MNT_DETACH); };
    } else {
        rlimit before{};
        ::getrlimit(RLIMIT_FSIZE, &before);
        makeWritesFail = [before] {
            rlimit small = before;
            small.rlim_cur = 64; // bytes: less than any game state
            QCOMPARE(::setrlimit(RLIMIT_FSIZE, &small), 0);
        };
        makeRoom = [before] { ::setrlimit(RLIMIT_FSIZE, &before); };
    }
    const QString path = root + QStringLiteral("/state/game-state");
    StateFileWriter writer(path);
    const auto write = [&](int score) {
        writer.put(recovery::serialise(gameWithHomeScore(score)));
        writer.flush();
    };
    write(10);
    QCOMPARE(homeScoreOnDisk(path), qint16(10));

    expectOneWarning("cannot write the game state");
    makeWritesFail();
    for (const int score : {11, 12, 13})
        write(score);
    makeRoom();
    QCOMPARE(writer.writes(), 4);
    QCOMPARE(homeScoreOnDisk(path), qint16(10));
    // No half-written new file is left beside it.
    QCOMPARE(QDir(root + QStringLiteral("/state")).entryList(QDir::Files | QDir::Hidden | QDir::System),
             QStringList{QStringLiteral("game-state")});
    // With room again the next write goes through, quietly.
    write(14);
    QCOMPARE(homeScoreOnDisk(path), qint16(14));
}

void TestStateFile::notARegularFileIsLeftAlone_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("FIFO") << "fifo";
    QTest::newRow("folder") << "folder";
    QTest::newRow("link to a user's file") << "link";
    QTest::newRow("dangling link") << "dangling";
}

void TestStateFile::notARegularFileIsLeftAlone() {
    QFETCH(QString, kind);
    const QString path = m_dir->filePath(QStringLiteral("state/game-state"));
    QVERIFY(QDir().mkpath(m_dir->filePath(QStringLiteral("state"))));
    const QByteArray native = QFile::encodeName(path);
    const QString usersFile = m_dir->filePath(QStringLiteral("letter.txt"));
    const QByteArray usersText = "Dear team,\n";
    if (kind == u"fifo") QCOMPARE(::mkfifo(native.constData(), 0600), 0);
    if (kind == u"folder") QVERIFY(QDir().mkdir(path));
    if (kind == u"link") {
        QFile file(usersFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(usersText);
        file.close();
    }
    if (kind == u"link" || kind == u"dangling") QVERIFY(QFile::link(usersFile, path));
    const mode_t kindBefore = modeOf(path) & S_IFMT;

    // Read: no game and a reason, at once.
    recovery::ReadResult read;
    QVERIFY2(endsInTime([&] { read = readStateFile(path); }, path), "reading blocked");
    QVERIFY(!read.saved);
    QVERIFY(!read.error.isEmpty());
    // Claimed: refused once, with the path.
    expectOneWarning("ignoring");
    QVERIFY(!StateFileClaim::claim(path));
    // Written, should it turn up while the program runs: refused, and said once.
    expectOneWarning("cannot write the game state");
    QVERIFY2(endsInTime(
                 [&] {
                     StateFileWriter writer(path);
                     for (const int score : {1, 2}) {
                         writer.put(recovery::serialise(gameWithHomeScore(score)));
                         writer.flush();
                     }
                 },
                 path),
             "writing blocked");

    // Left as it was, and nothing written anywhere else.
    QCOMPARE(modeOf(path) & S_IFMT, kindBefore);
    if (kind == u"link") {
        QFile file(usersFile);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), usersText);
    }
    if (kind == u"dangling") QVERIFY(!QFileInfo::exists(usersFile));
    QCOMPARE(QDir(m_dir->filePath(QStringLiteral("state")))
                 .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("game-state")});
}

// The saved game is the user's own: its folder is made 0700, whether it is new, was there already,
// or was removed while the program ran.
void TestStateFile::stateFolderIsPrivate() {
    const QString folder = m_dir->filePath(QStringLiteral("data/Tallyrun"));
    const QString path = folder + QStringLiteral("/game-state");
    {
        const auto claim = StateFileClaim::claim(path);
        QVERIFY(claim);
        QCOMPARE(modeOf(folder) & 07777, mode_t(0700));
    }
    QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                              QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                              QFile::ExeOther));
    QVERIFY(StateFileClaim::claim(path));
    QCOMPARE(modeOf(folder) & 07777, mode_t(0700));

    QVERIFY(QDir(folder).removeRecursively());
    StateFileWriter writer(path);
    writer.put(recovery::serialise(gameWithHomeScore(3)));
    writer.flush();
    QCOMPARE(homeScoreOnDisk(path), qint16(3));
    QCOMPARE(modeOf(folder) & 07777, mode_t(0700));
}

void TestStateFile::secondCopyGetsNoClaim() {
    const QString path = m_dir->filePath(QStringLiteral("state/game-state"));
    auto first = StateFileClaim::claim(path);
    QVERIFY(first);
    expectOneWarning("another copy of the program keeps its game");
    QVERIFY(!StateFileClaim::claim(path));
    // Free again once the first has let go.
    first.reset();
    QVERIFY(StateFileClaim::claim(path));
}

void TestStateFile::stateFolderFollowsTheXdgRules_data() {
    QTest::addColumn<QByteArray>("dataHome"); // null: not set
    QTest::addColumn<QByteArray>("home");
    QTest::addColumn<QString>("folder"); // empty: no usable folder

    const QString fromHome = QStringLiteral("/home/ann/.local/share/Tallyrun/Tallyrun");
    const QString fromDataHome = QStringLiteral("/srv/data/Tallyrun/Tallyrun");
    QTest::newRow("absolute XDG_DATA_HOME")
        << QByteArray("/srv/data") << QByteArray("/home/ann") << fromDataHome;
    QTest::newRow("XDG_DATA_HOME not set") << QByteArray() << QByteArray("/home/ann") << fromHome;
    QTest::newRow("empty XDG_DATA_HOME") << QByteArray("") << QByteArray("/home/ann") << fromHome;
    QTest::newRow("relative XDG_DATA_HOME is ignored")
        << QByteArray("data") << QByteArray("/home/ann") << fromHome;
    QTest::newRow("HOME not set, absolute XDG_DATA_HOME")
        << QByteArray("/srv/data") << QByteArray() << fromDataHome;
    QTest::newRow("HOME not set") << QByteArray() << QByteArray() << QString();
    QTest::newRow("HOME not set, relative XDG_DATA_HOME") << QByteArray("data") << QByteArray() << QString();
    QTest::newRow("relative HOME") << QByteArray() << QByteArray("home/ann") << QString();
}

void TestStateFile::stateFolderFollowsTheXdgRules() {
    QFETCH(QByteArray, dataHome);
    QFETCH(QByteArray, home);
    QFETCH(QString, folder);
    const QByteArray dataHomeBefore = qgetenv("XDG_DATA_HOME");
    const QByteArray homeBefore = qgetenv("HOME");
    const auto restore = qScopeGuard([&] {
        qputenv("XDG_DATA_HOME", dataHomeBefore);
        qputenv("HOME", homeBefore);
    });
    const auto set = [](const char* name, const QByteArray& value) {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    };
    set("XDG_DATA_HOME", dataHome);
    set("HOME", home);

    const QString path = recovery::defaultStateFilePath();
    QCOMPARE(path, folder.isEmpty() ? QString() : folder + QStringLiteral("/game-state"));
    if (folder.isEmpty()) {
        // Without a folder the game is not kept, and that is said once.
        expectOneWarning("there is no folder for the saved game");
        QVERIFY(!StateFileClaim::claim(path));
    }
}

QTEST_GUILESS_MAIN(TestStateFile)
#include "tst_statefile.moc"
