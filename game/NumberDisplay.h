#pragma once

#include "platform/core/Decimal.h"

#include <QString>
#include <QtGlobal>

#include <array>

namespace board {

/// Caption of a light cell that shows nothing.
inline constexpr qint16 DarkCell = -1;

/// The captions of three cells (hundreds, tens, units) showing n: the digits right-aligned, the
/// cells in front of the number dark, so that no leading zero shows; 0 is a single 0 in the units.
std::array<qint16, 3> scoreCaptions(int n);

/// What the four clock cells and the colon show for a number of seconds.
struct ClockFace {
    std::array<qint16, 4> time{}; ///< captions of Time(1) .. Time(4)
    /// true: both dots, minutes and seconds; false: the lower dot alone, a decimal point.
    bool colon = true;

    bool operator==(const ClockFace&) const = default;
};

/// Above 59.9 s: minutes and seconds, whole seconds rounded half to even, a dark first cell for
/// fewer than ten minutes. At 59.9 s or less: seconds and exact tenths, a dark first cell below
/// ten seconds and a dark last cell.
ClockFace clockFace(platform::Decimal seconds);

/// The clock's text as its cells show it: the digits of the lit cells, the colon between minutes and
/// seconds or the point before the tenths ("10:00", "9:58", "45.3", "5.0").
QString clockFaceText(const ClockFace& face);

} // namespace board
