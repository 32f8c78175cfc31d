#pragma once

#include "GameState.h"

#include <QString>
#include <QtGlobal>

#include <optional>

namespace board {

/// The number the operator typed, read exactly however long it is: the digits up to the first
/// period, that period and the digits after it; a second period ends the number. A lone period
/// reads 0.
struct EntryNumber {
    QString whole;    ///< integer digits without leading zeros ("" for zero)
    QString fraction; ///< fraction digits without trailing zeros

    static EntryNumber read(const QString& entryText);
    bool operator==(const EntryNumber&) const = default;
};

/// The new value of a score or the period: Value + x (Plus), Value - x (Minus), x (Equals), or Value
/// for no operator, rounded to a whole number with an exact half to the even neighbour.
///
/// The exact result can be far beyond 64 bits (a number of a million digits); it is returned
/// saturated at +/-10^17, which keeps its order against every range the board limits it to.
qint64 DoCalc(qint32 value, EntryOp entryOp, const EntryNumber& x);

/// Limits a value to lo..hi.
qint16 limitTo(qint64 value, qint16 lo, qint16 hi);

/// The clock setting in whole seconds for a typed time of minutes and seconds: "12.5" is 12
/// minutes 50 seconds, "1.75" is 60 + 75 seconds. nullopt when the time is below 0.01 or above
/// 99.59. The number is taken to 15 significant digits, then cut (not rounded) to two decimals.
std::optional<qint16> clockSettingFrom(const EntryNumber& x);

} // namespace board
