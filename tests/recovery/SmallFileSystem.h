#pragma once

// A small file system of the test's own (tmpfs, mounted below a folder of the test), to fill up or
// make read-only. Mounting needs root: QSKIP with the reason where it is not allowed.

#include <QDir>
#include <QFile>
#include <QString>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <sys/mount.h>
#include <unistd.h>

class SmallFileSystem {
public:
    /// Mounts it at `folder` (made if missing); check mounted() after.
    explicit SmallFileSystem(const QString& folder) : m_root(folder) {
        QDir().mkpath(folder);
        if (::geteuid() != 0) {
            m_whyNot = QStringLiteral("mounting a small file system needs root");
            return;
        }
        if (::mount("tallyrun-test", QFile::encodeName(folder).constData(), "tmpfs", 0,
                    "size=64k,mode=0700") != 0)
            m_whyNot = QStringLiteral("cannot mount a small file system here: %1")
                           .arg(QString::fromLocal8Bit(std::strerror(errno)));
    }
    ~SmallFileSystem() {
        if (m_whyNot.isEmpty()) ::umount2(QFile::encodeName(m_root).constData(), MNT_DETACH);
    }
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    bool mounted() const { return m_whyNot.isEmpty(); }
    const QString& whyNot() const { return m_whyNot; }
    const QString& root() const { return m_root; }

    /// Fills every block that is left.
    void fill() {
        QFile file(filler());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        const QByteArray block(4096, 'x');
        while (file.write(block) > 0) {
        }
    }
    void makeRoom() { QFile::remove(filler()); }
    void makeReadOnly() {
        QCOMPARE(
            ::mount(nullptr, QFile::encodeName(m_root).constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr),
            0);
    }

private:
    QString filler() const { return m_root + QStringLiteral("/filler"); }

    QString m_root;
    QString m_whyNot;
};

/// Mounts a small file system at `folder` into `name`, or skips the test with the reason.
#define MOUNT_SMALL_FILE_SYSTEM(name, folder)                                                                \
    SmallFileSystem name(folder);                                                                            \
    if (!name.mounted()) QSKIP(qPrintable(name.whyNot()))
