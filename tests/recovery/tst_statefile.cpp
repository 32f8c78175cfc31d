// The state file on disk: a write that fails anywhere, or is cut at any byte, leaves the old game;
// a full disk does not stop the saves; the file written before the two slots is read; nothing but a
// regular file is ever read or written, at the state file's path or the lock's; one copy of the
// program holds the file at a time, and a lock file nobody holds is taken over unless it names
// another host; its folder follows the XDG base directory rules and is private to the user.

#include "SmallFileSystem.h"
#include "recovery/StateFile.h"
#include "recovery/StateSlots.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <future>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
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

// The number of a process that has ended.
qint64 processGone() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

void putFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The game's text as the program wrote its file before the slots (an unfinished game, home 41,
// visitor 39), written by that program and killed.
QByteArray fileBeforeTheSlots() {
    return fileBytes(QStringLiteral(TALLYRUN_RECOVERY_DATA "/game-state-before-slots"));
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
    void fullFileSystemKeepsTheGame();
    void everyCutOfASaveLeavesTheGameBefore();
    void fileBeforeTheSlotsIsRead();
    void notARegularFileIsLeftAlone_data();
    void notARegularFileIsLeftAlone();
    void stateFolderIsPrivate();
    void secondCopyGetsNoClaim();
    void oddLockFileIsTakenOver_data();
    void oddLockFileIsTakenOver();
    void lockFromAnotherHostIsNamed();
    void lockPathNotARegularFileIsLeftAlone_data();
    void lockPathNotARegularFileIsLeftAlone();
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

// Writes fail: past a file size limit, which fails every write past the file's first bytes, or on a
// full file system (where the test may mount one, as root) when a new file is needed: the one
// written before the slots is replaced by a new one.
void TestStateFile::writeErrorKeepsTheOldGame_data() {
    QTest::addColumn<bool>("fullFileSystem");
    QTest::newRow("file size limit") << false;
    QTest::newRow("full file system, the file before the slots") << true;
}

void TestStateFile::writeErrorKeepsTheOldGame() {
    QFETCH(bool, fullFileSystem);
    std::optional<SmallFileSystem> small;
    QString root = m_dir->path();
    std::function<void()> makeWritesFail, makeRoom;
    qint16 oldScore = 10;
    if (fullFileSystem) {
        small.emplace(m_dir->filePath(QStringLiteral("small")));
        if (!small->mounted()) QSKIP(qPrintable(small->whyNot()));
        root = small->root();
        makeWritesFail = [&] { small->fill(); };
        makeRoom = [&] { small->makeRoom(); };
    } else {
        rlimit before{};
        ::getrlimit(RLIMIT_FSIZE, &before);
        makeWritesFail = [before] {
            rlimit tiny = before;
            tiny.rlim_cur = 64; // bytes: less than any game state
            QCOMPARE(::setrlimit(RLIMIT_FSIZE, &tiny), 0);
        };
        makeRoom = [before] { ::setrlimit(RLIMIT_FSIZE, &before); };
    }
    const QString path = root + QStringLiteral("/state/game-state");
    StateFileWriter writer(path);
    const auto write = [&](int score) {
        writer.put(recovery::serialise(gameWithHomeScore(score)));
        writer.flush();
    };
    if (fullFileSystem) {
        putFile(path, fileBeforeTheSlots());
        oldScore = 41;
    } else {
        write(oldScore);
    }
    QCOMPARE(homeScoreOnDisk(path), oldScore);

    expectOneWarning(std::strerror(fullFileSystem ? ENOSPC : EFBIG));
    makeWritesFail();
    for (const int score : {11, 12, 13})
        write(score);
    makeRoom();
    QCOMPARE(homeScoreOnDisk(path), oldScore);
    // No half-written new file is left beside it.
    QCOMPARE(QDir(root + QStringLiteral("/state")).entryList(QDir::Files | QDir::Hidden | QDir::System),
             QStringList{QStringLiteral("game-state")});
    // With room again the next write goes through, quietly.
    write(14);
    QCOMPARE(homeScoreOnDisk(path), qint16(14));
    QCOMPARE(QFileInfo(path).size(), recovery::SlottedFileSize);
}

// Once the file is there, a save needs no room on the disk: it is written in place.
void TestStateFile::fullFileSystemKeepsTheGame() {
    MOUNT_SMALL_FILE_SYSTEM(small, m_dir->filePath(QStringLiteral("small")));
    const QString path = small.root() + QStringLiteral("/state/game-state");
    StateFileWriter writer(path);
    QTest::failOnWarning(QRegularExpression(QStringLiteral("cannot write")));
    for (const int score : {10, 11, 12, 13}) {
        if (score == 11) small.fill();
        writer.put(recovery::serialise(gameWithHomeScore(score)));
        writer.flush();
        QCOMPARE(homeScoreOnDisk(path), qint16(score));
    }
}

// A save cut short at every byte, as a power cut may leave it (the writes past the cut never reach
// the disk): the file holds the game before, and the next save goes through.
void TestStateFile::everyCutOfASaveLeavesTheGameBefore() {
    const QString path = m_dir->filePath(QStringLiteral("state/game-state"));
    StateFileWriter writer(path);
    const auto write = [&](int score) {
        writer.put(recovery::serialise(gameWithHomeScore(score)));
        writer.flush();
    };
    write(1);
    write(2);
    rlimit before{};
    ::getrlimit(RLIMIT_FSIZE, &before);
    const auto restore = qScopeGuard([&] { ::setrlimit(RLIMIT_FSIZE, &before); });
    const qsizetype saveSize = recovery::slotBytes(0, recovery::serialise(gameWithHomeScore(100))).size();
    expectOneWarning(std::strerror(EFBIG));
    // The slots taken in turn: the newest game is in the second slot now.
    qsizetype slotAt = 0;
    for (qsizetype cut = 0; cut < saveSize; ++cut) {
        const int score = 100 + int(cut % 100);
        const qint16 previous = qint16(cut == 0 ? 2 : 100 + int((cut - 1) % 100));
        // Bytes past the cut that the slot holds already (the text's last line break, say) make
        // it whole all the same.
        const QByteArray onDisk = fileBytes(path);
        const QByteArray save = recovery::slotBytes(recovery::readStateFileContent(onDisk).sequence + 1,
                                                    recovery::serialise(gameWithHomeScore(score)));
        const bool wholeAnyway = onDisk.mid(slotAt + cut, save.size() - cut) == save.mid(cut);
        rlimit limited = before;
        limited.rlim_cur = rlim_t(slotAt + cut);
        QCOMPARE(::setrlimit(RLIMIT_FSIZE, &limited), 0);
        write(score);
        QCOMPARE(::setrlimit(RLIMIT_FSIZE, &before), 0);
        QCOMPARE(homeScoreOnDisk(path), wholeAnyway ? qint16(score) : previous);
        // The next save goes through, into the slot that was cut; the other is the one cut next.
        write(score);
        QCOMPARE(homeScoreOnDisk(path), qint16(score));
        slotAt = recovery::SlotSize - slotAt;
    }
    QCOMPARE(QFileInfo(path).size(), recovery::SlottedFileSize);
}

// The file the program wrote before the slots is read, and replaced by one with slots at the first
// save.
void TestStateFile::fileBeforeTheSlotsIsRead() {
    const QString path = m_dir->filePath(QStringLiteral("state/game-state"));
    putFile(path, fileBeforeTheSlots());
    const recovery::ReadResult read = readStateFile(path);
    QVERIFY2(read.saved, qPrintable(read.error));
    QCOMPARE(read.saved->game.HomeScore, qint16(41));
    QCOMPARE(read.saved->game.VisitorScore, qint16(39));
    QVERIFY(!read.saved->finished);
    {
        StateFileWriter writer(path);
        writer.put(recovery::serialise(gameWithHomeScore(42)));
    }
    QCOMPARE(homeScoreOnDisk(path), qint16(42));
    QCOMPARE(QFileInfo(path).size(), recovery::SlottedFileSize);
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
    QVERIFY(first->locked());
    // Refused, and told who holds it.
    expectOneWarning(
        qPrintable(QStringLiteral("another copy of the program (process %1 on host %2) keeps its game")
                       .arg(::getpid())
                       .arg(QSysInfo::machineHostName())));
    QVERIFY(!StateFileClaim::claim(path));
    // Free again once the first has let go, and its lock file gone.
    first.reset();
    QVERIFY(!QFileInfo::exists(path + QStringLiteral(".lock")));
    QVERIFY(StateFileClaim::claim(path));
}

// A lock file that nobody holds is stale, whatever it says, unless it names another host: left by a
// copy that was killed, or by a crash in the middle of writing it.
void TestStateFile::oddLockFileIsTakenOver_data() {
    QTest::addColumn<QByteArray>("lock");
    const QByteArray host = QSysInfo::machineHostName().toUtf8();
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("garbled") << QByteArray("\x01\xffno lock\n\n\n\x7f");
    QTest::newRow("a process gone") << QByteArray::number(processGone()) + "\nTallyrun\n" + host + '\n';
    QTest::newRow("a process gone, no program named")
        << QByteArray::number(processGone()) + "\n\n" + host + '\n';
    QTest::newRow("a running process that holds no lock") << QByteArray("1\nTallyrun\n") + host + '\n';
}

void TestStateFile::oddLockFileIsTakenOver() {
    QFETCH(QByteArray, lock);
    const QString path = m_dir->filePath(QStringLiteral("state/game-state"));
    putFile(path + QStringLiteral(".lock"), lock);
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
    const auto claim = StateFileClaim::claim(path);
    QVERIFY(claim);
    QVERIFY(claim->locked());
    QVERIFY(fileBytes(path + QStringLiteral(".lock")).startsWith(QByteArray::number(::getpid()) + '\n'));
}

// A copy of the program on another host cannot be seen from here: its lock file is left to the
// operator, and the host named.
void TestStateFile::lockFromAnotherHostIsNamed() {
    const QString path = m_dir->filePath(QStringLiteral("state/game-state"));
    const QString lockPath = path + QStringLiteral(".lock");
    const QByteArray lock = "4242\nTallyrun\nscoreboard-2\n";
    putFile(lockPath, lock);
    expectOneWarning("a copy of the program on host scoreboard-2 (process 4242)");
    QVERIFY(!StateFileClaim::claim(path));
    QCOMPARE(fileBytes(lockPath), lock);
}

// Nothing at the lock's path but a regular file is opened: a FIFO there never holds up the start.
void TestStateFile::lockPathNotARegularFileIsLeftAlone_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("FIFO") << "fifo";
    QTest::newRow("folder") << "folder";
    QTest::newRow("link") << "link";
}

void TestStateFile::lockPathNotARegularFileIsLeftAlone() {
    QFETCH(QString, kind);
    const QString path = m_dir->filePath(QStringLiteral("state/game-state"));
    const QString lockPath = path + QStringLiteral(".lock");
    QVERIFY(QDir().mkpath(m_dir->filePath(QStringLiteral("state"))));
    const QByteArray native = QFile::encodeName(lockPath);
    if (kind == u"fifo") QCOMPARE(::mkfifo(native.constData(), 0600), 0);
    if (kind == u"folder") QVERIFY(QDir().mkdir(lockPath));
    if (kind == u"link") QVERIFY(QFile::link(m_dir->filePath(QStringLiteral("elsewhere")), lockPath));
    const mode_t kindBefore = modeOf(lockPath) & S_IFMT;

    expectOneWarning("ignoring");
    bool claimed = true;
    QVERIFY2(endsInTime([&] { claimed = bool(StateFileClaim::claim(path)); }, lockPath), "claiming blocked");
    QVERIFY(!claimed);
    QCOMPARE(modeOf(lockPath) & S_IFMT, kindBefore);
    QVERIFY(!QFileInfo::exists(m_dir->filePath(QStringLiteral("elsewhere"))));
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
