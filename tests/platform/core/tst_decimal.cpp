// The fixed-point decimal: parsing, text, rounding to whole numbers, exact arithmetic and its
// overflow at the ends of the 64-bit range.

#include "platform/core/ControlError.h"
#include "platform/core/Decimal.h"
#include "support/ErrorCodes.h"

#include <QTest>

#include <functional>
#include <limits>

using platform::ControlError;
using platform::Decimal;

namespace {

// One unit is 0.0001, so MaxUnits stands for 922337203685477.5807 and MinUnits for
// -922337203685477.5808.
constexpr qint64 MaxUnits = std::numeric_limits<qint64>::max();
constexpr qint64 MinUnits = std::numeric_limits<qint64>::min();

// Turns a thrown ControlError into its code so that a table row can state the expected outcome as
// an int. When f throws, the assignment never happens and *result keeps the caller's value, so
// callers read it only after Ok. Other exception types pass through. T has to be named at the
// call, because it cannot be deduced from a lambda.
template <typename T> int attempt(const std::function<T()>& f, T* result) {
    try {
        *result = f();
        return Ok;
    } catch (const ControlError& e) {
        return int(e.code());
    }
}

} // namespace

// Qt Test pairs the slots by name: it runs each _data slot to build a table, then runs the slot
// without the suffix once per row. QFETCH looks a column up by its name and exact type, which is
// why the tables wrap their literals in qint64().
class DecimalTest : public QObject {
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
    void toText_data();
    void toText();
    void wholeNumbers_data();
    void wholeNumbers();
    void toInt16_data();
    void toInt16();
    void arithmetic_data();
    void arithmetic();
    void fromDouble_data();
    void fromDouble();
    void ordering();
};

// Expected values are raw units, the number times 10000: "12.5" gives 125000. Rows that must be
// refused carry 0 units as filler, which parse() does not compare.
void DecimalTest::parse_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<qint64>("units");

    QTest::newRow("whole number") << "48" << true << qint64(480000);
    QTest::newRow("one decimal place") << "12.5" << true << qint64(125000);
    QTest::newRow("negative fraction") << "-0.25" << true << qint64(-2500);
    QTest::newRow("explicit plus") << "+3" << true << qint64(30000);
    QTest::newRow("no whole digits") << ".5" << true << qint64(5000);
    QTest::newRow("no fraction digits") << "5." << true << qint64(50000);
    QTest::newRow("blanks around") << "  7 " << true << qint64(70000);
    QTest::newRow("four places exactly") << "0.0001" << true << qint64(1);
    // 1.23456 is 12345.6 units, so the nearest unit is 12346; the next row's 12345.4 goes down to
    // 12345.
    QTest::newRow("fifth place above a half rounds up") << "1.23456" << true << qint64(12346);
    QTest::newRow("fifth place below a half rounds down") << "1.23454" << true << qint64(12345);
    // 0.00005 is exactly half a unit, a tie between 0 and 1 that goes to the even 0. In the next
    // row 1.5 units lies between 1 and 2 and goes to 2.
    QTest::newRow("exact half to even, down") << "0.00005" << true << qint64(0);
    QTest::newRow("exact half to even, up") << "0.00015" << true << qint64(2);
    // 0.51 of a unit is no tie: digits after the fifth place must still count, or this would be
    // taken for the exact half above and give 0.
    QTest::newRow("half and a bit more rounds up") << "0.000051" << true << qint64(1);
    QTest::newRow("negative half to even") << "-0.00015" << true << qint64(-2);
    // 9999.5 units ties between 9999 and 10000; the even 10000 is a whole 1, so the fraction
    // carries into the whole digits.
    QTest::newRow("rounding carries into the whole number") << "0.99995" << true << qint64(10000);
    QTest::newRow("largest value") << "922337203685477.5807" << true << MaxUnits;
    QTest::newRow("just past the largest") << "922337203685477.5808" << false << qint64(0);
    // Twenty nines exceed even an unsigned 64-bit integer, so the overflow comes while the whole
    // digits are gathered, before any scaling.
    QTest::newRow("far too many digits") << "99999999999999999999" << false << qint64(0);
    QTest::newRow("empty") << "" << false << qint64(0);
    QTest::newRow("only a point") << "." << false << qint64(0);
    QTest::newRow("only a sign") << "-" << false << qint64(0);
    QTest::newRow("exponent") << "1e3" << false << qint64(0);
    QTest::newRow("decimal comma") << "1,5" << false << qint64(0);
    QTest::newRow("trailing letter") << "12a" << false << qint64(0);
    QTest::newRow("two points") << "1.2.3" << false << qint64(0);
    // U+0663 is the Arabic-Indic digit three. QChar::isDigit() accepts it, so the parser has to
    // test for '0' to '9' itself.
    QTest::newRow("non-ASCII digit") << QString::fromUtf8("\u0663") << false << qint64(0);
}

void DecimalTest::parse() {
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(qint64, units);
    const std::optional<Decimal> d = Decimal::parse(text);
    QCOMPARE(d.has_value(), valid);
    // The guard keeps an empty optional from being dereferenced when a refusal was expected.
    if (valid) QCOMPARE(d->units(), units);
}

void DecimalTest::toText_data() {
    QTest::addColumn<qint64>("units");
    QTest::addColumn<QString>("text");

    QTest::newRow("zero") << qint64(0) << "0";
    QTest::newRow("whole number, no fraction") << qint64(480000) << "48";
    QTest::newRow("trailing zeros dropped") << qint64(125000) << "12.5";
    QTest::newRow("a clock time") << qint64(5947000) << "594.7";
    QTest::newRow("negative fraction") << qint64(-2500) << "-0.25";
    QTest::newRow("smallest step") << qint64(1) << "0.0001";
    QTest::newRow("negative whole") << qint64(-10000) << "-1";
    QTest::newRow("largest") << MaxUnits << "922337203685477.5807";
    QTest::newRow("most negative") << MinUnits << "-922337203685477.5808";
}

// Checks both directions: the text must match exactly, and parsing it must give the same units
// back, so no digit is lost on the way.
void DecimalTest::toText() {
    QFETCH(qint64, units);
    QFETCH(QString, text);
    QCOMPARE(Decimal::fromUnits(units).toString(), text);
    if (units != MinUnits) // the most negative value is not written back the other way round
        QCOMPARE(Decimal::parse(text)->units(), units);
}

// Sets the two ways to a whole number side by side: roundHalfEven() takes the nearest and sends
// ties to the even neighbour, while floor() always goes towards minus infinity.
void DecimalTest::wholeNumbers_data() {
    QTest::addColumn<qint64>("units");
    QTest::addColumn<qint64>("rounded");
    QTest::addColumn<qint64>("floored");

    QTest::newRow("2.5 rounds to even 2") << qint64(25000) << qint64(2) << qint64(2);
    QTest::newRow("3.5 rounds to even 4") << qint64(35000) << qint64(4) << qint64(3);
    QTest::newRow("2.5001 rounds up") << qint64(25001) << qint64(3) << qint64(2);
    QTest::newRow("2.4999 rounds down") << qint64(24999) << qint64(2) << qint64(2);
    // -0.5 ties between -1 and 0, and 0 is even. Floor must give -1, whereas plain integer
    // division of -5000 by 10000 would cut to 0.
    QTest::newRow("-0.5 rounds to even 0, floors to -1") << qint64(-5000) << qint64(0) << qint64(-1);
    QTest::newRow("-2.5 rounds to even -2") << qint64(-25000) << qint64(-2) << qint64(-3);
    QTest::newRow("-3.5 rounds to even -4") << qint64(-35000) << qint64(-4) << qint64(-4);
    QTest::newRow("-0.0001 rounds to 0, floors to -1") << qint64(-1) << qint64(0) << qint64(-1);
    QTest::newRow("-7 is whole") << qint64(-70000) << qint64(-7) << qint64(-7);
    // The fraction .5807 rounds up to ...478. Adding half of the scale to the raw units before
    // dividing would overflow 64 bits here, so the rounding has to work from quotient and
    // remainder or the like.
    QTest::newRow("largest value") << MaxUnits << qint64(922337203685478) << qint64(922337203685477);
    QTest::newRow("most negative value") << MinUnits << qint64(-922337203685478) << qint64(-922337203685478);
}

void DecimalTest::wholeNumbers() {
    QFETCH(qint64, units);
    QFETCH(qint64, rounded);
    QFETCH(qint64, floored);
    const Decimal d = Decimal::fromUnits(units);
    QCOMPARE(d.roundHalfEven(), rounded);
    QCOMPARE(d.floor(), floored);
}

// The range is checked after rounding, not before. 32767.4999 lies above 32767 yet rounds into
// range, and 32767.5 ties to the even 32768 and is refused. At the bottom, -32768.5 ties to the
// even -32768 and still fits.
void DecimalTest::toInt16_data() {
    QTest::addColumn<qint64>("units");
    QTest::addColumn<int>("error");
    QTest::addColumn<int>("expected");

    QTest::newRow("32767.4999 fits") << qint64(327674999) << Ok << 32767;
    QTest::newRow("32766.5 to even 32766") << qint64(327665000) << Ok << 32766;
    QTest::newRow("32767.5 to 32768 overflows") << qint64(327675000) << Overflow << 0;
    QTest::newRow("-32768.5 to even -32768") << qint64(-327685000) << Ok << -32768;
    QTest::newRow("-32769 overflows") << qint64(-327690000) << Overflow << 0;
}

void DecimalTest::toInt16() {
    QFETCH(qint64, units);
    QFETCH(int, error);
    QFETCH(int, expected);
    qint16 result = 0;
    QCOMPARE(attempt<qint16>([&] { return Decimal::fromUnits(units).toInt16(); }, &result), error);
    if (error == Ok) QCOMPARE(int(result), expected);
}

// Each operation is stored as a function and not run here, so an overflow is thrown inside
// attempt() in the test itself and not while the table is being built.
void DecimalTest::arithmetic_data() {
    QTest::addColumn<std::function<Decimal()>>("operation");
    QTest::addColumn<int>("error");
    QTest::addColumn<qint64>("units");

    // Taking the lambda as std::function gives each row the column's exact type; a bare lambda has
    // a type of its own, which the column would not accept.
    auto row = [](const char* name, std::function<Decimal()> f, int error, qint64 units) {
        QTest::newRow(name) << f << error << units;
    };
    // A tenth is 1000 units, so 5947 tenths are 5947000 units, or 594.7.
    row(
        "tenths", [] { return Decimal::fromTenths(5947); }, Ok, 5947000);
    // 6000000 - 53004 = 5946996 units. The integer argument of Decimal(600) counts wholes, not
    // units.
    row(
        "clock minus elapsed", [] { return Decimal(600) - *Decimal::parse("5.3004"); }, Ok, 5946996);
    row(
        "sum of fractions is exact", [] { return *Decimal::parse("0.1") + *Decimal::parse("0.2"); }, Ok,
        3000);
    row(
        "negation", [] { return -Decimal::fromUnits(-2500); }, Ok, 2500);
    // 3 units times 7 is 21 units: the factor is a plain integer, so the product is not scaled
    // again.
    row(
        "times a whole number", [] { return *Decimal::parse("0.0003") * 7; }, Ok, 21);
    // In units: 10000 + 5 - 20000 = -9995.
    row(
        "compound add",
        [] {
            Decimal d(1);
            d += Decimal::fromUnits(5);
            d -= Decimal(2);
            return d;
        },
        Ok, -9995);
    row(
        "sum past the top", [] { return Decimal::fromUnits(MaxUnits) + Decimal::fromUnits(1); }, Overflow, 0);
    row(
        "difference past the bottom", [] { return Decimal::fromUnits(MinUnits) - Decimal::fromUnits(1); },
        Overflow, 0);
    // The 64-bit range reaches one further down than up: the negation of -2^63 would be 2^63, one
    // past MaxUnits.
    row(
        "negating the most negative", [] { return -Decimal::fromUnits(MinUnits); }, Overflow, 0);
    // MaxUnits / 2 + 1 is 2^62, and doubling it gives 2^63, the smallest product that no longer
    // fits.
    row(
        "product past the top", [] { return Decimal::fromUnits(MaxUnits / 2 + 1) * 2; }, Overflow, 0);
    row(
        "tenths past the top", [] { return Decimal::fromTenths(MaxUnits / 100); }, Overflow, 0);
}

void DecimalTest::arithmetic() {
    QFETCH(std::function<Decimal()>, operation);
    QFETCH(int, error);
    QFETCH(qint64, units);
    Decimal result;
    QCOMPARE(attempt<Decimal>(operation, &result), error);
    if (error == Ok) QCOMPARE(result.units(), units);
}

// 594.7 and 0.1 have no exact binary form, so the conversion must round to the nearest unit;
// cutting off the fraction could lose one.
void DecimalTest::fromDouble_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("error");
    QTest::addColumn<qint64>("units");

    QTest::newRow("a clock time") << 594.7 << Ok << qint64(5947000);
    QTest::newRow("a tenth") << 0.1 << Ok << qint64(1000);
    QTest::newRow("negative") << -12.25 << Ok << qint64(-122500);
    QTest::newRow("beyond four places rounds") << 1.23456 << Ok << qint64(12346);
    QTest::newRow("far too large") << 1e300 << Overflow << qint64(0);
    // NaN compares false with any bound, so a test for "too small or too large" alone would let it
    // through.
    QTest::newRow("NaN") << std::nan("") << Overflow << qint64(0);
}

void DecimalTest::fromDouble() {
    QFETCH(double, value);
    QFETCH(int, error);
    QFETCH(qint64, units);
    Decimal result;
    QCOMPARE(attempt<Decimal>([&] { return Decimal::fromDouble(value); }, &result), error);
    if (error == Ok) {
        QCOMPARE(result.units(), units);
        // The cast makes this a floating-point division. QCOMPARE compares doubles with a small
        // relative tolerance, so the last bit need not match.
        QCOMPARE(result.toDouble(), double(units) / Decimal::Scale);
    }
}

// Values made in different ways must compare by amount alone: "600.0" and Decimal(600) are both
// 6000000 units, and 5999 tenths fall just below them.
void DecimalTest::ordering() {
    QVERIFY(Decimal::fromUnits(-1) < Decimal(0));
    QVERIFY(Decimal::fromTenths(5999) < Decimal(600));
    QVERIFY(*Decimal::parse("600.0") == Decimal(600));
    QVERIFY(Decimal(1) > *Decimal::parse("0.9999"));
}

QTEST_GUILESS_MAIN(DecimalTest)
#include "tst_decimal.moc"
