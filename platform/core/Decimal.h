#pragma once

#include "platform_core_export.h"

#include <QString>
#include <QtGlobal>

#include <compare>
#include <optional>

namespace platform {

/// A fixed-point decimal: a 64-bit signed count of ten-thousandths, with exact decimal arithmetic.
/// Used for clock times and the team-name font size. Arithmetic that leaves the 64-bit range raises
/// ControlError(Overflow); conversions to whole numbers round half to even.
class PLATFORM_CORE_EXPORT Decimal {
public:
    static constexpr qint64 Scale = 10000;

    constexpr Decimal() = default;
    constexpr Decimal(int whole) : m_units(qint64(whole) * Scale) {}
    static constexpr Decimal fromUnits(qint64 units) {
        Decimal d;
        d.m_units = units;
        return d;
    }
    /// Whole number plus tenths: fromTenths(5947) is 594.7.
    static Decimal fromTenths(qint64 tenths);
    /// The nearest decimal to a double (four places, half to even); Overflow when out of range.
    static Decimal fromDouble(double x);
    /// Plain decimal text: an optional sign, digits, an optional point and digits. More than four
    /// places are rounded half to even. nullopt for anything else or a value out of range.
    static std::optional<Decimal> parse(const QString& text);

    constexpr qint64 units() const { return m_units; }
    double toDouble() const { return double(m_units) / Scale; }
    /// Rounded to a whole number, an exact half to the even neighbour.
    qint64 roundHalfEven() const;
    /// Rounded half to even, then to 16 bits; Overflow outside -32768..32767.
    qint16 toInt16() const;
    /// The largest whole number not above the value.
    qint64 floor() const;
    /// Plain decimal text: "-" for a negative number, no fraction digits for a whole number, no
    /// trailing zeros otherwise ("48", "12.5", "-0.25").
    QString toString() const;

    Decimal operator+(Decimal o) const;
    Decimal operator-(Decimal o) const;
    Decimal operator-() const;
    /// Multiplied by a whole number, exactly.
    Decimal operator*(qint64 k) const;
    Decimal& operator+=(Decimal o) { return *this = *this + o; }
    Decimal& operator-=(Decimal o) { return *this = *this - o; }

    constexpr auto operator<=>(const Decimal&) const = default;

private:
    qint64 m_units = 0;
};

} // namespace platform
