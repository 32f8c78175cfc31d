#include "ScratchStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

ScratchStore::ScratchStore(QString app) : m_app(std::move(app)) {}

void ScratchStore::usePrivateFolder() {
    if (!qEnvironmentVariableIsEmpty("XDG_CONFIG_HOME")) return;
    // Lives to the end of the run; the store caches its folder on first use, so it must not move.
    static QTemporaryDir folder;
    QVERIFY(folder.isValid());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder.path()));
}

QString ScratchStore::fileName() const {
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Tallyrun"), m_app)
        .fileName();
}

bool ScratchStore::exists() const {
    return QFileInfo::exists(fileName());
}

void ScratchStore::clear() const {
    // Cleared through QSettings as well as on disk, so that no cached value outlives the file.
    QSettings store(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Tallyrun"), m_app);
    store.clear();
    store.sync();
    QFile::remove(store.fileName());
}

QByteArray ScratchStore::bytes() const {
    QFile file(fileName());
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

void ScratchStore::writeBytes(const QByteArray& contents) const {
    QDir().mkpath(QFileInfo(fileName()).path());
    QFile file(fileName());
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(contents), contents.size());
}

QMap<QString, QString> ScratchStore::valuesOnDisk() const {
    // Opened by path in the plain INI format rather than through the application name, so the
    // reading does not go through the code under test.
    const QSettings file(fileName(), QSettings::IniFormat);
    QMap<QString, QString> values;
    for (const QString& key : file.allKeys())
        values.insert(key, file.value(key).toString());
    return values;
}
