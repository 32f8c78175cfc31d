// The readers of typed numbers: the board's entry number (clock setting and score arithmetic) and
// the plain decimal text of the settings.
//
// Input: a first byte choosing the operator and the value, then the typed keys; digits and periods
// are what the board's entry takes, so each byte is read as one of them.

#include "FuzzSupport.h"
#include "game/Entry.h"
#include "platform/core/Decimal.h"

#include <QString>

#include <algorithm>
#include <cmath>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    return 0;
}

namespace {

bool onlyDigits(const QString& s) {
    for (const QChar c : s)
        if (c < u'0' || c > u'9') return false;
    return true;
}

// The number as a long double, from at most 40 of its digits.
long double approximate(const board::EntryNumber& x) {
    const std::string text = (x.whole.isEmpty() ? QStringLiteral("0") : x.whole).left(40).toStdString() +
                             "." + x.fraction.left(40).toStdString() + "0";
    return std::strtold(text.c_str(), nullptr);
}

void checkClockSetting(const board::EntryNumber& x) {
    const std::optional<qint16> s = board::clockSettingFrom(x);
    if (x.whole.size() > 2) {
        FUZZ_CHECK(!s);
        return;
    }
    const long double v = approximate(x);
    if (!s) {
        // Refused only below 0.01 or above 99.59.
        FUZZ_CHECK(v < 0.01L + 1e-15L || v > 99.59L - 1e-15L);
        return;
    }
    FUZZ_CHECK(*s >= 1 && *s <= 5999);
    // The setting is minutes * 60 + hundredths: the number cut to two decimals, up to the one
    // rounding to 15 significant digits before the cut, which can lift it to the next hundredth.
    const long double hundredths = v * 100;
    const long double slack = std::max(1e-12L, hundredths * 1e-14L);
    const long long lo = (long long)std::floor(hundredths - slack);
    const long long hi = (long long)std::floor(hundredths + slack);
    bool matches = false;
    for (long long c = lo; c <= hi; ++c)
        matches = matches || *s == (c / 100) * 60 + c % 100;
    FUZZ_CHECK(matches);
}

void checkCalc(const board::EntryNumber& x, qint32 value, board::EntryOp op) {
    const qint64 r = board::DoCalc(value, op, x);
    constexpr qint64 Saturation = 100'000'000'000'000'000LL;
    FUZZ_CHECK(r >= -Saturation && r <= Saturation);
    const qint16 limited = board::limitTo(r, 0, 199);
    FUZZ_CHECK(limited >= 0 && limited <= 199);
    if (x.whole.size() > 12 || op == board::EntryOp::None) return;
    const long double v = approximate(x);
    const long double exact = op == board::EntryOp::Plus    ? value + v
                              : op == board::EntryOp::Minus ? value - v
                                                            : v;
    FUZZ_CHECK(std::fabs((long double)r - exact) <= 0.5L + 1e-6L);
}

void checkDecimal(const QString& text) {
    const std::optional<platform::Decimal> d = platform::Decimal::parse(text);
    if (!d) return;
    // What it writes, it reads back as the same value.
    const std::optional<platform::Decimal> again = platform::Decimal::parse(d->toString());
    FUZZ_CHECK(again && *again == *d);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    const uint8_t head = in.byte();
    const qint32 value = qint32(in.byte()) - 28; // around the board's range, a little beyond
    QString typed;
    QString raw;
    while (!in.empty()) {
        const uint8_t b = in.byte();
        typed += QChar(u"0123456789.9"[b % 12]); // nines a little more often: they carry
        raw += QChar(char16_t(b));
    }
    const board::EntryNumber x = board::EntryNumber::read(typed);
    FUZZ_CHECK(onlyDigits(x.whole) && onlyDigits(x.fraction));
    FUZZ_CHECK(!x.whole.startsWith(u'0') && !x.fraction.endsWith(u'0'));

    checkClockSetting(x);
    static constexpr board::EntryOp ops[] = {board::EntryOp::None, board::EntryOp::Plus,
                                             board::EntryOp::Minus, board::EntryOp::Equals};
    checkCalc(x, value, ops[head % 4]);
    checkDecimal(head & 4 ? typed : raw);
    return 0;
}
