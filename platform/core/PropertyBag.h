#pragma once

#include "platform_core_export.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

namespace platform {

/// The host's property store for one control instance: the values a control saves and reads back.
/// Keys match without regard to case; writing a value equal to its default leaves it out, so a saved
/// control carries only the keys that differ from their defaults. Order of first writing is kept.
class PLATFORM_CORE_EXPORT PropertyBag {
public:
    PropertyBag() = default;
    /// A bag that holds these stored values, e.g. a design's saved control.
    PropertyBag(std::initializer_list<QPair<QString, QVariant>> values);

    /// The stored value, or the default when the key is not stored.
    QVariant ReadProperty(const QString& key, const QVariant& defaultValue = {}) const;
    /// Stores the value, or removes the key when the value equals the default.
    void WriteProperty(const QString& key, const QVariant& value, const QVariant& defaultValue = {});

    bool contains(const QString& key) const;
    /// The stored keys, in the order they were first written.
    QStringList keys() const;
    int size() const { return int(m_values.size()); }

private:
    qsizetype indexOf(const QString& key) const;
    QList<QPair<QString, QVariant>> m_values;
};

} // namespace platform
