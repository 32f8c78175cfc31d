#include "PropertyBag.h"

namespace platform {

PropertyBag::PropertyBag(std::initializer_list<QPair<QString, QVariant>> values) {
    for (const auto& [key, value] : values)
        WriteProperty(key, value);
}

qsizetype PropertyBag::indexOf(const QString& key) const {
    for (qsizetype i = 0; i < m_values.size(); ++i)
        if (m_values[i].first.compare(key, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

QVariant PropertyBag::ReadProperty(const QString& key, const QVariant& defaultValue) const {
    const qsizetype i = indexOf(key);
    return i < 0 ? defaultValue : m_values[i].second;
}

void PropertyBag::WriteProperty(const QString& key, const QVariant& value, const QVariant& defaultValue) {
    const qsizetype i = indexOf(key);
    // Values of different numeric types compare by value (a 16-bit 0 equals an int 0).
    const bool isDefault =
        defaultValue.isValid() && QVariant::compare(value, defaultValue) == QPartialOrdering::Equivalent;
    if (isDefault) {
        if (i >= 0) m_values.removeAt(i);
        return;
    }
    if (i >= 0)
        m_values[i].second = value;
    else
        m_values.append({key, value});
}

bool PropertyBag::contains(const QString& key) const {
    return indexOf(key) >= 0;
}

QStringList PropertyBag::keys() const {
    QStringList out;
    for (const auto& kv : m_values)
        out << kv.first;
    return out;
}

} // namespace platform
