#pragma once

#include <QLabel>
#include <QString>

namespace settings {

// A key binding as the options dialog's labels show it: the character itself.

inline QString keyText(qint16 code) {
    return code > 0 ? QString(QChar(char16_t(code))) : QString();
}

/// The binding a label shows; 0 when it shows none.
inline qint16 keyOf(const QLabel* label) {
    const QString text = label->text();
    return text.isEmpty() ? qint16(0) : qint16(text.front().unicode());
}

} // namespace settings
