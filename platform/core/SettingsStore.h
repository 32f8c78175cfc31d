#pragma once

#include "platform_core_export.h"

#include <QList>
#include <QSettings>
#include <QString>

#include <optional>

namespace platform {

/// The per-user settings store: text values addressed by application name, section and value name.
///
/// The values live in Qt's native per-user store under the organisation "Tallyrun" and the given
/// application name (on Linux `$XDG_CONFIG_HOME/Tallyrun/<app>.conf`), one group per section. Every
/// value is kept as text. The store reports no failures: a value that cannot be found reads as
/// missing, and a write is taken to succeed.

/// The organisation under which every application's values are kept.
inline constexpr char SettingsOrganization[] = "Tallyrun";

/// The stored text of a value, or nullopt when the value does not exist. A value that exists but
/// is empty gives an empty text, not nullopt.
PLATFORM_CORE_EXPORT std::optional<QString> FindSetting(const QString& app, const QString& section,
                                                        const QString& key);

/// The stored text of a value if it exists, else defaultValue.
PLATFORM_CORE_EXPORT QString GetSetting(const QString& app, const QString& section, const QString& key,
                                        const QString& defaultValue);

/// Creates or replaces a value and writes the store out at once, so that the value is there at the
/// next start of the program.
PLATFORM_CORE_EXPORT void SaveSetting(const QString& app, const QString& section, const QString& key,
                                      const QString& value);

/// One value to be written: section, value name and text.
struct SettingValue {
    QString section;
    QString key;
    QString value;
};

/// Creates or replaces several values of one application, in the given order, and writes the store
/// out once. The file is replaced as a whole, so either every value reaches the disk or, should the
/// program die on the way, none does and the previous values stay.
PLATFORM_CORE_EXPORT void SaveSettingBatch(const QString& app, const QList<SettingValue>& values);

/// Whether a store file can be read and written: it does not exist yet, or it is a regular file (a
/// link to one included). Anything else (a FIFO, a directory, a device) would block or fail the
/// store, which then keeps to its defaults and leaves the file alone; the first refusal of each
/// file is reported once on stderr.
PLATFORM_CORE_EXPORT bool StoreFileUsable(const QString& fileName);
/// Why a store file cannot be used, as StoreFileUsable reports it; empty when it can.
PLATFORM_CORE_EXPORT QString StoreFileProblem(const QString& fileName);

/// The file in which the store keeps an application's values, whether or not it exists yet.
PLATFORM_CORE_EXPORT QString SettingsFileName(const QString& app);

/// The file of a per-user store of the organisation in the given format (native or INI), whether
/// or not it exists yet; found without opening the store.
PLATFORM_CORE_EXPORT QString UserStoreFile(const QString& app, QSettings::Format format);

/// The per-user store of the organisation for an application, in the given format: the one
/// UserStoreFile names.
PLATFORM_CORE_EXPORT QSettings OpenUserStore(const QString& app,
                                             QSettings::Format format = QSettings::NativeFormat);

} // namespace platform
