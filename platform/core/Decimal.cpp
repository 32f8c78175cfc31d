/*
 * Does decimal arithmetic on a signed 64-bit count of ten-thousandths. Tenths, doubles and text
 * are turned into that count on the way in, and rounding and printing split it again into whole
 * part and remainder. Steps that could leave 64 bits are checked: arithmetic raises Overflow,
 * while parse answers nullopt.
 */
#include "Decimal.h"

#include "ControlError.h"
#include "Numeric.h"

#include <cmath>
#include <limits>

namespace platform {

namespace {

qint64 checkedAdd(qint64 a, qint64 b) {
    qint64 r;
    if (__builtin_add_overflow(a, b, &r)) throw ControlError(ErrorCode::Overflow);
    return r;
}

qint64 checkedMul(qint64 a, qint64 b) {
    qint64 r;
    if (__builtin_mul_overflow(a, b, &r)) throw ControlError(ErrorCode::Overflow);
    return r;
}

} // namespace

Decimal Decimal::fromTenths(qint64 tenths) {
    // One tenth is 1000 units, so 5947 tenths become 5,947,000.
    return fromUnits(checkedMul(tenths, Scale / 10));
}

Decimal Decimal::fromDouble(double x) {
    const double units = platform::roundHalfEven(x * Scale);
    // The limits lie just inside the 64-bit range, so the cast below is defined; NaN passes both
    // comparisons and needs the isfinite test.
    if (!std::isfinite(units) || units < -9.2e18 || units > 9.2e18) throw ControlError(ErrorCode::Overflow);
    return fromUnits(qint64(units));
}

std::optional<Decimal> Decimal::parse(const QString& input) {
    const QString text = input.trimmed();
    int i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    qint64 whole = 0;
    int wholeDigits = 0;
    // isDigit also accepts digits of other scripts; the limit of 128 keeps to ASCII.
    for (; i < text.size() && text[i].isDigit() && text[i].unicode() < 128; ++i, ++wholeDigits) {
        if (__builtin_mul_overflow(whole, 10, &whole) ||
            __builtin_add_overflow(whole, text[i].digitValue(), &whole))
            return std::nullopt;
    }
    // Up to four fraction digits are kept; the rest only decide the rounding.
    qint64 frac = 0;
    int fracDigits = 0;
    // Stays -1 when there is no fifth fraction digit, and then nothing is rounded.
    int roundDigit = -1;
    bool stickyNonZero = false;
    if (i < text.size() && text[i] == u'.') {
        for (++i; i < text.size() && text[i].isDigit() && text[i].unicode() < 128; ++i, ++fracDigits) {
            const int d = text[i].digitValue();
            if (fracDigits < 4)
                frac = frac * 10 + d;
            else if (fracDigits == 4)
                roundDigit = d;
            else if (d != 0)
                stickyNonZero = true;
        }
    }
    // Rejects trailing characters and text without a digit, such as "-" or "."; ".5" and "5." are
    // accepted.
    if (i != text.size() || wholeDigits + fracDigits == 0) return std::nullopt;
    // Scales short fractions to four places: "12.5" has frac 5, which becomes 5000 and gives
    // 125,000 units.
    for (int k = std::min(fracDigits, 4); k < 4; ++k)
        frac *= 10;
    qint64 units;
    if (__builtin_mul_overflow(whole, Scale, &units) || __builtin_add_overflow(units, frac, &units))
        return std::nullopt;
    // Rounds the magnitude, before the sign is applied. "0.00005" is an exact half above an even 0
    // and stays 0, "0.00015" goes from 1 unit to 2, and "0.000051" is more than half and becomes
    // 1.
    if (roundDigit > 5 || (roundDigit == 5 && (stickyNonZero || (units % 2) != 0)))
        if (__builtin_add_overflow(units, 1, &units)) return std::nullopt;
    return fromUnits(negative ? -units : units);
}

qint64 Decimal::floor() const {
    qint64 q = m_units / Scale;
    // Integer division truncates towards zero, so a negative value with a remainder is one too
    // high: -0.5 gives 0 and is corrected to -1.
    if (m_units % Scale != 0 && m_units < 0) --q;
    return q;
}

qint64 Decimal::roundHalfEven() const {
    const qint64 f = floor();
    // The rest from the remainder, not from m_units - f * Scale: that product leaves 64 bits for the
    // most negative values.
    qint64 rest = m_units % Scale;
    if (rest < 0) rest += Scale; // 0 .. Scale-1
    // For -2.5 the floor is -3 and the rest 5000, an exact half; -3 is odd, so the result is -2.
    if (rest > Scale / 2 || (rest == Scale / 2 && (f % 2) != 0)) return f + 1;
    return f;
}

qint16 Decimal::toInt16() const {
    const qint64 r = roundHalfEven();
    if (r < std::numeric_limits<qint16>::min() || r > std::numeric_limits<qint16>::max())
        throw ControlError(ErrorCode::Overflow);
    return qint16(r);
}

QString Decimal::toString() const {
    const bool negative = m_units < 0;
    // Work on the magnitude as unsigned so that the most negative value prints too.
    const quint64 magnitude = negative ? quint64(0) - quint64(m_units) : quint64(m_units);
    QString s = QString::number(magnitude / Scale);
    if (quint64 frac = magnitude % Scale) {
        // Leading zeros must be restored before trailing ones are cut: 500 units give "0500", then
        // "05", and print as "0.05".
        QString digits = QString::number(frac).rightJustified(4, u'0');
        while (digits.endsWith(u'0'))
            digits.chop(1);
        s += u'.' + digits;
    }
    return negative ? u'-' + s : s;
}

Decimal Decimal::operator+(Decimal o) const {
    return fromUnits(checkedAdd(m_units, o.m_units));
}
Decimal Decimal::operator-(Decimal o) const {
    qint64 r;
    if (__builtin_sub_overflow(m_units, o.m_units, &r)) throw ControlError(ErrorCode::Overflow);
    return fromUnits(r);
}
Decimal Decimal::operator-() const {
    // The most negative count has no positive counterpart, so negating it raises Overflow.
    return fromUnits(checkedMul(m_units, -1));
}
Decimal Decimal::operator*(qint64 k) const {
    return fromUnits(checkedMul(m_units, k));
}

} // namespace platform
