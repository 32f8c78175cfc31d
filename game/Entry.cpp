#include "Entry.h"

namespace board {

namespace {

constexpr qint64 Saturation = 100'000'000'000'000'000LL; // 10^17

qint64 saturatedWhole(const QString& digits) {
    if (digits.size() > 17) return Saturation;
    qint64 n = 0;
    for (const QChar c : digits)
        n = n * 10 + c.digitValue();
    return std::min(n, Saturation);
}

qint64 saturate(qint64 n) {
    return std::clamp(n, -Saturation, Saturation);
}

// How the fraction compares with one half.
enum class Half { Below, Equal, Above };

Half compareWithHalf(const QString& fraction) {
    if (fraction.isEmpty()) return Half::Below;
    const int first = fraction.front().digitValue();
    if (first != 5) return first > 5 ? Half::Above : Half::Below;
    return fraction.size() == 1 ? Half::Equal : Half::Above; // no trailing zeros are kept
}

bool isEven(qint64 n) {
    return n % 2 == 0;
}

} // namespace

EntryNumber EntryNumber::read(const QString& text) {
    EntryNumber x;
    qsizetype i = 0;
    qsizetype wholeStart = -1;
    for (; i < text.size() && text[i] != u'.'; ++i)
        if (wholeStart < 0 && text[i] != u'0') wholeStart = i;
    if (wholeStart >= 0) x.whole = text.mid(wholeStart, i - wholeStart);
    if (i < text.size()) { // the first period
        const qsizetype fracStart = ++i;
        while (i < text.size() && text[i] != u'.')
            ++i;
        qsizetype end = i;
        while (end > fracStart && text[end - 1] == u'0')
            --end;
        x.fraction = text.mid(fracStart, end - fracStart);
    }
    return x;
}

qint64 DoCalc(qint32 value, EntryOp entryOp, const EntryNumber& x) {
    const qint64 whole = saturatedWhole(x.whole);
    const Half half = compareWithHalf(x.fraction);
    const bool exact = x.fraction.isEmpty();
    if (entryOp == EntryOp::Plus || entryOp == EntryOp::Equals) {
        // value + whole + fraction, with 0 <= fraction < 1
        const qint64 n = saturate((entryOp == EntryOp::Plus ? qint64(value) : 0) + whole);
        if (half == Half::Above || (half == Half::Equal && !isEven(n))) return saturate(n + 1);
        return n;
    }
    if (entryOp == EntryOp::Minus) {
        // value - whole - fraction
        const qint64 n = saturate(qint64(value) - whole);
        if (exact) return n;
        if (half == Half::Above || (half == Half::Equal && !isEven(n))) return saturate(n - 1);
        return n;
    }
    return value;
}

qint16 limitTo(qint64 value, qint16 lo, qint16 hi) {
    return qint16(std::clamp<qint64>(value, lo, hi));
}

std::optional<qint16> clockSettingFrom(const EntryNumber& x) {
    // Range first, on the exact number: 0.01 <= v <= 99.59.
    const QString firstTwo = x.fraction.left(2).leftJustified(2, u'0');
    if (x.whole.isEmpty() && firstTwo == u"00") return std::nullopt;
    if (x.whole.size() > 2) return std::nullopt;
    const int minutesExact = int(saturatedWhole(x.whole));
    if (minutesExact == 99 && (firstTwo > u"59" || (firstTwo == u"59" && x.fraction.size() > 2)))
        return std::nullopt;

    // To 15 significant digits, an exact half to the even neighbour, then cut to two decimals.
    QString digits = x.whole + x.fraction;
    qsizetype point = x.whole.size();
    qsizetype firstSignificant = 0;
    while (firstSignificant < digits.size() && digits[firstSignificant] == u'0')
        ++firstSignificant;
    const qsizetype keep = firstSignificant + 15;
    if (digits.size() > keep) {
        const QString rest = digits.mid(keep);
        const int next = rest.front().digitValue();
        const bool restBeyond = rest.size() > 1; // no trailing zeros, so anything more is non-zero
        const bool lastOdd = keep > 0 && digits[keep - 1].digitValue() % 2 != 0;
        digits.truncate(keep);
        if (next > 5 || (next == 5 && (restBeyond || lastOdd))) {
            qsizetype k = keep - 1;
            while (k >= 0 && digits[k] == u'9') {
                digits[k] = u'0';
                --k;
            }
            if (k >= 0) {
                digits[k] = QChar(u'0' + digits[k].digitValue() + 1);
            } else {
                // All nines carried over: one digit more in front of the point (9.99... is 10.00).
                digits.prepend(u'1');
                ++point;
            }
        }
    }
    digits = digits.leftJustified(point + 2, u'0');
    const int minutes = digits.left(point).toInt();
    const int seconds = digits.mid(point, 2).toInt();
    return qint16(60 * minutes + seconds);
}

} // namespace board
