#include "SettingsStore.h"

#include <QDebug>
#include <QFileInfo>
#include <QMutex>
#include <QSet>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>
#include <QVariant>

namespace platform {

namespace {

// Values are written as text, but a hand-edited file can hold anything the native format understands.
// An unquoted comma makes Qt read a list, which would otherwise come back as an empty text, so the
// parts are put back together the way they were most likely written. Other kinds give whatever
// text Qt can make of them (possibly none); the callers treat unusable text as they would any other.
QString toText(const QVariant& value) {
    if (value.metaType().id() == QMetaType::QStringList)
        return value.toStringList().join(QLatin1String(", "));
    return value.toString();
}

} // namespace

QString StoreFileProblem(const QString& fileName) {
    const QFileInfo info(fileName);
    if (!info.exists() || info.isFile()) return {};
    return QStringLiteral(
               "Tallyrun: %1 is not a regular file; using the default settings and leaving it alone.")
        .arg(fileName);
}

bool StoreFileUsable(const QString& fileName) {
    const QString problem = StoreFileProblem(fileName);
    if (problem.isEmpty()) return true;
    // Reported once per file, not once per value read.
    static QMutex mutex;
    static QSet<QString> reported;
    const QMutexLocker lock(&mutex);
    if (!reported.contains(fileName)) {
        reported.insert(fileName);
        qWarning().noquote() << problem;
    }
    return false;
}

std::optional<QString> FindSetting(const QString& app, const QString& section, const QString& key) {
    if (!StoreFileUsable(SettingsFileName(app))) return std::nullopt;
    // Nothing here changes the store, so QSettings never writes the file back on destruction.
    const QSettings store = OpenUserStore(app);
    const QString path = section + u'/' + key;
    if (!store.contains(path)) return std::nullopt;
    return toText(store.value(path));
}

QString GetSetting(const QString& app, const QString& section, const QString& key,
                   const QString& defaultValue) {
    return FindSetting(app, section, key).value_or(defaultValue);
}

void SaveSetting(const QString& app, const QString& section, const QString& key, const QString& value) {
    if (!StoreFileUsable(SettingsFileName(app))) return;
    QSettings store = OpenUserStore(app);
    store.setValue(section + u'/' + key, value);
    // Written out now rather than when the last QSettings of the process goes away, so that a
    // crash or a killed process later on cannot lose what the operator confirmed.
    store.sync();
}

void SaveSettingBatch(const QString& app, const QList<SettingValue>& values) {
    if (!StoreFileUsable(SettingsFileName(app))) return;
    QSettings store = OpenUserStore(app);
    for (const SettingValue& v : values)
        store.setValue(v.section + u'/' + v.key, v.value);
    // One sync for the lot: each one rewrites and flushes the whole file, which takes a noticeable
    // moment on a slow disk, and one replacement keeps a half-written set of values off the disk.
    store.sync();
}

QString SettingsFileName(const QString& app) {
    return UserStoreFile(app, QSettings::NativeFormat);
}

// Where QSettings keeps a per-user store of the organisation, worked out without opening it (which
// reads the file at once).
QString UserStoreFile(const QString& app, QSettings::Format format) {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + u'/' +
           QString::fromLatin1(SettingsOrganization) + u'/' + app +
           (format == QSettings::IniFormat ? QLatin1String(".ini") : QLatin1String(".conf"));
}

QSettings OpenUserStore(const QString& app, QSettings::Format format) {
    return QSettings(format, QSettings::UserScope, QString::fromLatin1(SettingsOrganization), app);
}

} // namespace platform
