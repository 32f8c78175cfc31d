// Whole-number conversions (rounding half to even, 16- and 32-bit ranges) and checked arithmetic.

#include "platform/core/ControlError.h"
#include "platform/core/Numeric.h"
#include "support/ErrorCodes.h"

#include <QDate>
#include <QTest>

#include <cmath>
#include <functional>
#include <limits>

using platform::ControlError;

namespace {

// Runs a conversion and gives its error code (0 when it succeeded) and its result.
template <typename T> int attempt(const std::function<T()>& f, qint64* result) {
    // The result is widened to qint64, so the 16- and 32-bit tests share one helper. If f throws,
    // *result is left as it was.
    try {
        *result = f();
        return Ok;
    } catch (const ControlError& e) {
        return int(e.code());
    }
}

constexpr double Inf = std::numeric_limits<double>::infinity();
// std::nan is an ordinary library function and no constant expression here, so this is const where
// Inf can be constexpr.
const double NaN = std::nan("");

} // namespace

// Each test slot runs once per row of its _data table. The conversion tests feed a double or a
// QVariant to toInt16 or toInt32, the last pair runs stored operations, and all of them go through
// attempt(), comparing the error code first and the value only after Ok.
class NumericTest : public QObject {
    Q_OBJECT

private slots:
    void doubleToInt16_data();
    void doubleToInt16();
    void doubleToInt32_data();
    void doubleToInt32();
    void variantToInt16_data();
    void variantToInt16();
    void variantToInt32_data();
    void variantToInt32();
    void checkedArithmetic_data();
    void checkedArithmetic();
};

// Rounding comes before the range check, so the accepted doubles run from -32768.5, which ties to
// the even -32768, up to but not including 32767.5, which ties to 32768. The expected 0 in an
// Overflow row is filler.
void NumericTest::doubleToInt16_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("error");
    QTest::addColumn<int>("expected");

    QTest::newRow("0.5 goes to the even 0") << 0.5 << Ok << 0;
    QTest::newRow("1.5 goes to the even 2") << 1.5 << Ok << 2;
    QTest::newRow("2.5 goes to the even 2") << 2.5 << Ok << 2;
    QTest::newRow("3.5 goes to the even 4") << 3.5 << Ok << 4;
    QTest::newRow("-0.5 goes to the even 0") << -0.5 << Ok << 0;
    QTest::newRow("-2.5 goes to the even -2") << -2.5 << Ok << -2;
    QTest::newRow("-3.5 goes to the even -4") << -3.5 << Ok << -4;
    QTest::newRow("just below a half rounds down") << 2.4999 << Ok << 2;
    QTest::newRow("just above a half rounds up") << 2.5001 << Ok << 3;
    QTest::newRow("220.5 (a scaled light) goes to 220") << 220.5 << Ok << 220;
    QTest::newRow("32767 is the top") << 32767.0 << Ok << 32767;
    QTest::newRow("32767.4 rounds into range") << 32767.4 << Ok << 32767;
    QTest::newRow("32766.5 goes to the even 32766") << 32766.5 << Ok << 32766;
    QTest::newRow("32767.5 goes to 32768, out of range") << 32767.5 << Overflow << 0;
    QTest::newRow("32768 overflows") << 32768.0 << Overflow << 0;
    QTest::newRow("-32768 is the bottom") << -32768.0 << Ok << -32768;
    QTest::newRow("-32768.5 goes to the even -32768") << -32768.5 << Ok << -32768;
    // -32768.6 is nearer to -32769, one below the bottom, while the -32768.5 above is a tie and
    // stays in.
    QTest::newRow("-32768.6 rounds out of range") << -32768.6 << Overflow << 0;
    QTest::newRow("-32769 overflows") << -32769.0 << Overflow << 0;
    // Converting a double to an integer type that cannot hold it is undefined in C++, so the range
    // has to be tested on the double before any cast. The infinities and NaN below need the same
    // care.
    QTest::newRow("1e300 overflows") << 1e300 << Overflow << 0;
    QTest::newRow("infinity overflows") << Inf << Overflow << 0;
    QTest::newRow("minus infinity overflows") << -Inf << Overflow << 0;
    QTest::newRow("NaN overflows") << NaN << Overflow << 0;
}

void NumericTest::doubleToInt16() {
    QFETCH(double, value);
    QFETCH(int, error);
    QFETCH(int, expected);
    qint64 result = 0;
    QCOMPARE(attempt<qint16>([&] { return platform::toInt16(value); }, &result), error);
    if (error == Ok) QCOMPARE(result, qint64(expected));
}

// Doubles hold these 32-bit values and their halves exactly, so the .5 rows are true ties and not
// products of input rounding.
void NumericTest::doubleToInt32_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("error");
    QTest::addColumn<qint64>("expected");

    QTest::newRow("2.5 goes to the even 2") << 2.5 << Ok << qint64(2);
    QTest::newRow("-1.5 goes to the even -2") << -1.5 << Ok << qint64(-2);
    QTest::newRow("40000 fits in 32 bits") << 40000.0 << Ok << qint64(40000);
    QTest::newRow("2147483647 is the top") << 2147483647.0 << Ok << qint64(2147483647);
    QTest::newRow("2147483646.5 goes to the even 2147483646") << 2147483646.5 << Ok << qint64(2147483646);
    // The tie lies between 2147483647 and 2147483648; the even one is 2^31, one past the top.
    QTest::newRow("2147483647.5 goes to 2^31, out of range") << 2147483647.5 << Overflow << qint64(0);
    // The tie between -2^31 and -2^31 - 1 goes to the even -2^31, which is still in range.
    QTest::newRow("-2147483648.5 goes to the even -2^31") << -2147483648.5 << Ok << qint64(-2147483648LL);
    QTest::newRow("-2147483649 overflows") << -2147483649.0 << Overflow << qint64(0);
    QTest::newRow("infinity overflows") << Inf << Overflow << qint64(0);
    QTest::newRow("NaN overflows") << NaN << Overflow << qint64(0);
}

void NumericTest::doubleToInt32() {
    QFETCH(double, value);
    QFETCH(int, error);
    QFETCH(qint64, expected);
    qint64 result = 0;
    QCOMPARE(attempt<qint32>([&] { return platform::toInt32(value); }, &result), error);
    if (error == Ok) QCOMPARE(result, expected);
}

// The outcome depends on the type held: numbers are rounded and range-checked, text and bytes must
// be numeric as a whole, and a date or list is a type mismatch. A number that is too large gives
// Overflow even when it came as text, so the two errors stay apart.
void NumericTest::variantToInt16_data() {
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("error");
    QTest::addColumn<int>("expected");

    QTest::newRow("int") << QVariant(123) << Ok << 123;
    QTest::newRow("16-bit") << QVariant::fromValue(qint16(-7)) << Ok << -7;
    QTest::newRow("unsigned 32767") << QVariant(32767u) << Ok << 32767;
    // Cutting 40000 down to 16 bits would give -25536, so the check must see the full 64-bit
    // value.
    QTest::newRow("64-bit 40000 overflows") << QVariant(qint64(40000)) << Overflow << 0;
    QTest::newRow("double 12.5 goes to the even 12") << QVariant(12.5) << Ok << 12;
    QTest::newRow("float 1.5 goes to the even 2") << QVariant(1.5f) << Ok << 2;
    // True converts to -1, all bits set, and not to the 1 that QVariant::toInt() would give.
    QTest::newRow("true is -1") << QVariant(true) << Ok << -1;
    QTest::newRow("false is 0") << QVariant(false) << Ok << 0;
    // An empty variant counts as 0, but a variant holding an empty string, tested further down, is
    // a type mismatch: the check has to ask for the held type and not just whether the content is
    // null.
    QTest::newRow("an empty variant is 0") << QVariant() << Ok << 0;
    QTest::newRow("numeric text") << QVariant(QStringLiteral("42")) << Ok << 42;
    QTest::newRow("numeric text with blanks") << QVariant(QStringLiteral("  -42 ")) << Ok << -42;
    // Text follows the same rounding as a double: 13.5 ties between 13 and 14 and goes to the even
    // 14.
    QTest::newRow("fractional text rounds half to even") << QVariant(QStringLiteral("13.5")) << Ok << 14;
    QTest::newRow("numeric bytes") << QVariant(QByteArray("7")) << Ok << 7;
    QTest::newRow("numeric text out of range") << QVariant(QStringLiteral("40000")) << Overflow << 0;
    QTest::newRow("words are a type mismatch") << QVariant(QStringLiteral("abc")) << TypeMismatch << 0;
    QTest::newRow("empty text is a type mismatch") << QVariant(QString()) << TypeMismatch << 0;
    QTest::newRow("text 'inf' is a type mismatch") << QVariant(QStringLiteral("inf")) << TypeMismatch << 0;
    QTest::newRow("text 'nan' is a type mismatch") << QVariant(QStringLiteral("nan")) << TypeMismatch << 0;
    QTest::newRow("digits with a trailing word") << QVariant(QStringLiteral("12 px")) << TypeMismatch << 0;
    QTest::newRow("a date is a type mismatch") << QVariant(QDate(2024, 1, 1)) << TypeMismatch << 0;
    QTest::newRow("a list is a type mismatch") << QVariant(QVariantList{1}) << TypeMismatch << 0;
}

void NumericTest::variantToInt16() {
    QFETCH(QVariant, value);
    QFETCH(int, error);
    QFETCH(int, expected);
    qint64 result = 0;
    QCOMPARE(attempt<qint16>([&] { return platform::toInt16(value); }, &result), error);
    if (error == Ok) QCOMPARE(result, qint64(expected));
}

// Colours use the full 32 bits, so values above the 16-bit range must pass unchanged here.
void NumericTest::variantToInt32_data() {
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("error");
    QTest::addColumn<qint64>("expected");

    QTest::newRow("orange colour") << QVariant(33023) << Ok << qint64(33023);
    // The high bit makes this a negative qint32, -2147483643. It must come through as that number
    // and not be refused as too large.
    QTest::newRow("system colour with the high bit")
        << QVariant(qint32(0x80000005)) << Ok << qint64(qint32(0x80000005));
    QTest::newRow("text of a colour") << QVariant(QStringLiteral("16711935")) << Ok << qint64(16711935);
    // 2^31 is one past the top; cut to 32 bits it would turn into -2^31 without any error.
    QTest::newRow("2^31 overflows") << QVariant(qint64(2147483648LL)) << Overflow << qint64(0);
    QTest::newRow("text below -2^31 overflows")
        << QVariant(QStringLiteral("-2147483649")) << Overflow << qint64(0);
    QTest::newRow("words are a type mismatch")
        << QVariant(QStringLiteral("red")) << TypeMismatch << qint64(0);
}

void NumericTest::variantToInt32() {
    QFETCH(QVariant, value);
    QFETCH(int, error);
    QFETCH(qint64, expected);
    qint64 result = 0;
    QCOMPARE(attempt<qint32>([&] { return platform::toInt32(value); }, &result), error);
    if (error == Ok) QCOMPARE(result, expected);
}

// The operations are stored unrun, so that a ControlError is raised inside attempt(). Most rows
// come in pairs, the last result that fits and the first that does not.
void NumericTest::checkedArithmetic_data() {
    QTest::addColumn<std::function<qint64()>>("operation");
    QTest::addColumn<int>("error");
    QTest::addColumn<qint64>("expected");

    using namespace platform;
    constexpr qint64 Max64 = std::numeric_limits<qint64>::max();
    constexpr qint64 Min64 = std::numeric_limits<qint64>::min();
    // Converts each lambda to the column's std::function type and its result to qint64, whatever
    // width the operation returns.
    auto row = [](const char* name, std::function<qint64()> f, int error, qint64 expected) {
        QTest::newRow(name) << f << error << expected;
    };
    row(
        "add16 up to the top", [] { return add16(32000, 767); }, Ok, 32767);
    row(
        "add16 one past the top", [] { return add16(32767, 1); }, Overflow, 0);
    row(
        "add16 pitch 32767 + 60", [] { return add16(32767, 60); }, Overflow, 0);
    row(
        "sub16 down to the bottom", [] { return sub16(-32767, 1); }, Ok, -32768);
    row(
        "sub16 one past the bottom", [] { return sub16(-32768, 1); }, Overflow, 0);
    // 8 x 4095 = 32760 fits, and 8 x 4096 = 32768 is one past the top. With the sign turned,
    // -32768 is still in range and only 8 x -4097 = -32776 falls out.
    row(
        "mul16 8 x 4095 fits", [] { return mul16(8, 4095); }, Ok, 32760);
    row(
        "mul16 8 x 4096 overflows", [] { return mul16(8, 4096); }, Overflow, 0);
    row(
        "mul16 8 x -4096 is the bottom", [] { return mul16(8, -4096); }, Ok, -32768);
    row(
        "mul16 8 x -4097 overflows", [] { return mul16(8, -4097); }, Overflow, 0);
    // 32767 x 32767 = 1073676289, about half of the 32-bit top, so a product of two 16-bit tops
    // fits in 32 bits.
    row(
        "mul32 of two 16-bit tops fits", [] { return mul32(32767, 32767); }, Ok, 1073676289);
    // 2^16 x 2^15 = 2^31, one past the 32-bit top.
    row(
        "mul32 65536 x 32768 overflows", [] { return mul32(65536, 32768); }, Overflow, 0);
    row(
        "add32 past the top", [] { return add32(2147483647, 1); }, Overflow, 0);
    row(
        "sub32 down to the bottom", [] { return sub32(-2147483647, 1); }, Ok, -2147483648LL);
    // Here the sum overflows 64 bits too, which is undefined for signed integers. Adding first and
    // checking the result afterwards is therefore not enough; the next row asks the same of
    // subtraction.
    row(
        "add32 of 64-bit extremes", [] { return add32(Max64, 1); }, Overflow, 0);
    row(
        "sub32 of 64-bit extremes", [=] { return sub32(Min64, 1); }, Overflow, 0);
    // 2^32 x 2^32 = 2^64, whose low 64 bits are 0. A range check on the wrapped product would
    // accept that 0, so the overflow must be found before or during the multiplication.
    row(
        "mul32 whose 64-bit product wraps to a small number",
        [] { return mul32(qint64(1) << 32, qint64(1) << 32); }, Overflow, 0);
}

// The operation runs only here, and its value is compared only when the row expects success.
void NumericTest::checkedArithmetic() {
    QFETCH(std::function<qint64()>, operation);
    QFETCH(int, error);
    QFETCH(qint64, expected);
    qint64 result = 0;
    QCOMPARE(attempt<qint64>(operation, &result), error);
    if (error == Ok) QCOMPARE(result, expected);
}

// These tests need no window system, so the main function sets up a core application only.
QTEST_GUILESS_MAIN(NumericTest)
#include "tst_numeric.moc"
