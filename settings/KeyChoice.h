#pragma once

#include "board/FixedKeys.h"

#include <QList>
#include <QString>
#include <QtGlobal>

#include <array>

namespace settings {

using board::ReservedKeys;
using board::UndeliverableKeys;

/// The nine bindings as the options dialog shows them while it is open, one character code each.
using PendingKeys = std::array<qint16, 9>;

/// Whether the key with character code `key` may be chosen for an action whose saved binding is
/// `keyCurrent`. The saved binding is always free for its own action; any other key is taken when
/// one of the nine pending bindings shows it, or when the board keeps it for a fixed command. A key
/// the board never receives as a character is never free. Codes are compared exactly, so "H" and
/// "h" are different keys.
bool KeyIsFree(qint16 key, qint16 keyCurrent, const PendingKeys& pendingKeys);

/// Every binding the options dialog shows while it is open, old and new: the nine of the key grid,
/// then those of the features with settings of their own. The options dialog gathers them in one
/// place (frmOptions::keysInUse), which a further binding joins.
using KeysInUse = QList<qint16>;

/// The same rule over every binding in use: a key is taken when any of them shows it.
bool KeyIsFree(qint16 key, qint16 keyCurrent, const KeysInUse& keysInUse);

/// How the options dialog shows the buzzer file: a path of up to 50 characters whole ("[No File
/// Selected]" when empty); a longer one as its first 10 characters, " ...\" and the name of the file
/// when that file exists (nothing after " ...\" when it doesn't).
QString BuzzerFileCaption(const QString& path);

} // namespace settings
