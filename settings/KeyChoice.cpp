#include "KeyChoice.h"

#include <QFileInfo>

#include <algorithm>

namespace settings {

bool KeyIsFree(qint16 key, qint16 keyCurrent, const KeysInUse& keysInUse) {
    return KeyIsFree(key, keyCurrent,
                     std::span<const qint16>(keysInUse.constData(), std::size_t(keysInUse.size())));
}

bool KeyIsFree(qint16 key, qint16 keyCurrent, std::span<const qint16> keysInUse) {
    const auto shows = [key](const auto& keys) { return std::ranges::find(keys, key) != keys.end(); };
    if (shows(UndeliverableKeys)) return false;
    if (key == keyCurrent) return true;
    return !shows(keysInUse) && !shows(ReservedKeys);
}

QString BuzzerFileCaption(const QString& path) {
    constexpr qsizetype Longest = 50;
    constexpr qsizetype Head = 10;
    if (path.isEmpty()) return QStringLiteral("[No File Selected]");
    if (path.size() <= Longest) return path;
    const QFileInfo file(path);
    return path.left(Head) + QStringLiteral(" ...\\") + (file.exists() ? file.fileName() : QString());
}

} // namespace settings
