#pragma once

#include "game/FixedKeys.h"

#include <QList>
#include <QString>
#include <QtGlobal>

#include <array>
#include <span>

namespace settings {

using board::ReservedKeys;
using board::UndeliverableKeys;

/// The nine bindings as the options dialog shows them while it is open, one character code each.
using PendingKeys = std::array<qint16, 9>;

/// Whether the key with character code `key` may be chosen for an action whose saved binding is
/// `keyCurrent`. The saved binding is always free for its own action; any other key is taken when
/// one of the bindings in use shows it (the nine pending bindings, and those of the features that are
/// on), or when the board keeps it for a fixed command. A key the board never receives as a
/// character is never free. Codes are compared exactly, so "H" and "h" are different keys. This is
/// the one place that decides whether a key is in use.
bool KeyIsFree(qint16 key, qint16 keyCurrent, std::span<const qint16> keysInUse);

/// Every binding the options dialog shows while it is open, old and new: the nine of the key grid,
/// then those of the features with settings of their own. The options dialog gathers them in one
/// place (frmOptions::keysInUse), which a further binding joins.
using KeysInUse = QList<qint16>;

/// The same rule over the bindings as the options dialog gathers them.
bool KeyIsFree(qint16 key, qint16 keyCurrent, const KeysInUse& keysInUse);

/// How the options dialog shows the buzzer file: a path of up to 50 characters whole ("[No File
/// Selected]" when empty); a longer one as its first 10 characters, " ...\" and the name of the file
/// when that file exists (nothing after " ...\" when it doesn't).
QString BuzzerFileCaption(const QString& path);

} // namespace settings
