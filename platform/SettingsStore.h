#pragma once

#include "platform_export.h"

#include <QString>

namespace platform {

/// The per-user settings store: text values addressed by application, section and value name.
/// (Placeholder; the store over QSettings replaces it.)
PLATFORM_EXPORT QString GetSetting(const QString& app, const QString& section, const QString& key,
                                   const QString& defaultValue);
PLATFORM_EXPORT void SaveSetting(const QString& app, const QString& section, const QString& key,
                                 const QString& value);

} // namespace platform
