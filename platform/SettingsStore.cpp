/*
 * Every read yields the caller's default, since SaveSetting discards what it is given.
 */
#include "SettingsStore.h"

namespace platform {

QString GetSetting(const QString&, const QString&, const QString&, const QString& defaultValue) {
    return defaultValue;
}
void SaveSetting(const QString&, const QString&, const QString&, const QString&) {}

} // namespace platform
