// The seven-segment digit as a host drives it: created by class identifier, set and read by
// dispatch identifier and by name, loaded and saved, redrawn by UpdateLed.

#include "support/CellProbe.h"
#include "support/ErrorCodes.h"

#include <QTest>

using namespace cellprobe;
using glowcell::ledlines;
using platform::PropertyBag;
namespace Dispatch = platform::Dispatch;

namespace {

// Colours are 32-bit values with red in the lowest byte and green in the next one, so 0xFF is red
// and 0xFF00 is green. The three bytes of Grey are equal, so their order does not matter there.
constexpr qint32 Red = 0x000000FF;
constexpr qint32 Green = 0x0000FF00;
constexpr qint32 Grey = 0x00303030;

// The tests set members through these identifiers directly. membersByIdAndByName compares the four
// property identifiers with what GetIDOfName returns, so a renumbered member shows up there.
constexpr qint32 LitColorId = 0x68030005;
constexpr qint32 BackColorId = 0x68030004;
constexpr qint32 CaptionId = 0x68030003;
constexpr qint32 UnlitColorId = 0x68030002;
constexpr qint32 UpdateLedId = 0x6003000C;

// The cast makes the variant hold a 16-bit integer instead of an int. QVariant compares numbers by
// value across integer types, so tests that care about the stored type compare metaType() as well.
QVariant int16(int v) {
    return QVariant::fromValue(qint16(v));
}
QVariant int32(qint32 v) {
    return QVariant::fromValue(v);
}

// Lines 1 to 7 (top, upper left, upper right, middle, lower left, lower right, bottom) of the figure
// with unit S and margin B: every segment 3S long and S away from its neighbours.
QList<QLine> figure(int s, int b) {
    // With S = 75 and B = 10 the top segment runs from (160, 85) to (385, 85), the rightmost x is
    // 10 + 6 * 75 = 460 and the lowest y is 10 + 11 * 75 = 835. The arithmetic here is in int, so
    // it does not overflow where the control's 16-bit arithmetic does.
    return {QLine(b + 2 * s, b + s, b + 5 * s, b + s),
            QLine(b + s, b + 2 * s, b + s, b + 5 * s),
            QLine(b + 6 * s, b + 2 * s, b + 6 * s, b + 5 * s),
            QLine(b + 2 * s, b + 6 * s, b + 5 * s, b + 6 * s),
            QLine(b + s, b + 7 * s, b + s, b + 10 * s),
            QLine(b + 6 * s, b + 7 * s, b + 6 * s, b + 10 * s),
            QLine(b + 2 * s, b + 11 * s, b + 5 * s, b + 11 * s)};
}

// Copies the coordinates out by value, so the list is a snapshot that a later redraw does not
// alter. Lines are numbered from 1, while the list starts at 0: ledLine(7) ends up at index 6.
QList<QLine> lines(const ledlines* digit) {
    QList<QLine> out;
    for (int i = 1; i <= 7; ++i) {
        const ledlines::Line& l = digit->ledLine(i);
        out << QLine(l.x1, l.y1, l.x2, l.y2);
    }
    return out;
}

// A list of seven values lets one comparison with QList<int>(7, w) prove that all lines share the
// width w.
QList<int> widths(const ledlines* digit) {
    QList<int> out;
    for (int i = 1; i <= 7; ++i)
        out << digit->ledLine(i).width;
    return out;
}

// The colours of lines 1 to 7: 'L' for LitColor, 'U' for UnlitColor, 'r' for the design's red when
// that is neither, '?' otherwise.
QString segmentColours(const ledlines* digit) {
    QString out;
    for (int i = 1; i <= 7; ++i) {
        const platform::OleColor c = digit->ledLine(i).color;
        // The order of the tests matters. While LitColor is still red, a line that was never
        // coloured reads as 'L', not 'r', so a test that must tell the two apart changes LitColor
        // or compares with Red directly.
        out += c == digit->LitColor() ? u'L' : c == digit->UnlitColor() ? u'U' : c == Red ? u'r' : u'?';
    }
    return out;
}

} // namespace

// Qt Test runs each private slot as a test and feeds it the rows of the slot with the same name
// plus _data. The tests share nothing but the window, which is new for each row, so each one
// creates its own digit and cannot depend on the order of the others.
class LedlinesTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void newInstanceReads_data();
    void newInstanceReads();
    void newInstanceDrawsNothingUntilShown();
    void newInstanceShownDrawsRedZero();
    void geometry_data();
    void geometry();
    void lineWidthFollowsSize_data();
    void lineWidthFollowsSize();
    void captions_data();
    void captions();
    void otherCaptionOnNewInstanceKeepsDesignColours();
    void backColorDoesNotRedraw();
    void failuresChangeNothing_data();
    void failuresChangeNothing();
    void overflowWhileRedrawing_data();
    void overflowWhileRedrawing();
    void loadAndSave_data();
    void loadAndSave();
    void membersByIdAndByName_data();
    void membersByIdAndByName();
    void updateLed_data();
    void updateLed();
    void repaintsOnlyWhatLooksDifferent_data();
    void repaintsOnlyWhatLooksDifferent();

private:
    // Valid only between init() and cleanup().
    QWidget* m_window = nullptr;
};

// Runs before every test row. The window stays hidden, because showing it makes the digit redraw,
// and several tests check the state before the first redraw. At 15 twips to the pixel the design
// size of 2130 x 3600 is 142 x 240 pixels, which is less than the window's 300 x 300.
void LedlinesTest::init() {
    m_window = new QWidget;
    m_window->resize(300, 300);
}

// Qt Test calls this also after a failed check, which returns early from the test function, so the
// window is deleted in that case too.
void LedlinesTest::cleanup() {
    delete m_window;
    m_window = nullptr;
}

// The expected variants carry their type: Caption, Size and BufferArea come back as 16-bit
// integers, the colours as 32-bit ones.
void LedlinesTest::newInstanceReads_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariant>("expected");

    QTest::newRow("Caption 0 as a 16-bit variant") << "Caption" << int16(0);
    QTest::newRow("BackColor black") << "BackColor" << int32(0);
    QTest::newRow("LitColor red") << "LitColor" << int32(Red);
    QTest::newRow("UnlitColor black") << "UnlitColor" << int32(0);
    QTest::newRow("Size 75") << "Size" << int16(75);
    QTest::newRow("BufferArea 10 as a 16-bit variant") << "BufferArea" << int16(10);
}

void LedlinesTest::newInstanceReads() {
    QFETCH(QString, name);
    QFETCH(QVariant, expected);
    ledlines* digit = createLedlines(m_window);
    QVERIFY(digit);
    // Goes the way a late-bound host does: the name is turned into an identifier first, then the
    // property is read by that identifier.
    const platform::DispResult r = Dispatch::PropertyGet(digit, Dispatch::GetIDOfName(digit, name));
    QCOMPARE(r.error, Ok);
    QCOMPARE(r.value, expected);
    // Needed besides the comparison of values, since an int 0 and a 16-bit 0 compare equal as
    // variants.
    QCOMPARE(r.value.metaType(), expected.metaType());
}

// Creation only sets the fields: the lines keep their design (red, 3 pixels) and the control its
// design size until the first redraw.
void LedlinesTest::newInstanceDrawsNothingUntilShown() {
    ledlines* digit = createLedlines(m_window);
    QVERIFY(digit);
    QCOMPARE(QSizeF(digit->Width(), digit->Height()), QSizeF(2130, 3600));
    QCOMPARE(widths(digit), QList<int>(7, 3));
    QCOMPARE(segmentColours(digit), QString("LLLLLLL")); // the design's red, which is LitColor too
    // The initial Caption is 0, which turns the middle line off when drawn. Its being red here
    // shows that no redraw has run yet.
    QCOMPARE(digit->ledLine(4).color, Red);
}

void LedlinesTest::newInstanceShownDrawsRedZero() {
    ledlines* digit = createLedlines(m_window);
    QVERIFY(digit);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    // Showing the window caused the first redraw: a 0 lights every line but the middle one, number
    // 4.
    QCOMPARE(segmentColours(digit), QString("LLLULLL"));
    QCOMPARE(digit->ledLine(1).color, Red);
    QCOMPARE(digit->ledLine(4).color, 0);
    QCOMPARE(digit->surfaceColor(), 0);
    QCOMPARE(widths(digit), QList<int>(7, 5));
    QCOMPARE(lines(digit), figure(75, 10));
    // The width as computed, with its half twip; the platform rounds the edges to pixels.
    QCOMPARE(QSizeF(digit->Width(), digit->Height()), QSizeF(582.5, 920));
    // At 15 twips to the pixel, 582.5 / 15 = 38.83 rounds to 39 and 920 / 15 = 61.33 rounds to 61.
    QCOMPARE(digit->size(), QSize(39, 61));
}

void LedlinesTest::geometry_data() {
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("buffer");
    QTest::addColumn<int>("lineWidth");
    QTest::addColumn<QList<QLine>>("expected");
    QTest::addColumn<QSizeF>("controlSize");

    // The first two rows spell out their coordinates, so they check the control without relying on
    // figure(). The control is 2B + 7.5S wide and 2B + 12S high: here 20 + 562.5 = 582.5 and 20 +
    // 900 = 920.
    QTest::newRow("defaults 75 / 10")
        << 75 << 10 << 5
        << QList<QLine>{{160, 85, 385, 85}, {85, 160, 85, 385},   {460, 160, 460, 385}, {160, 460, 385, 460},
                        {85, 535, 85, 760}, {460, 535, 460, 760}, {160, 835, 385, 835}}
        << QSizeF(582.5, 920);
    QTest::newRow("Size 50, no buffer: top segment (100, 50) to (250, 50)")
        << 50 << 0 << 4
        << QList<QLine>{{100, 50, 250, 50}, {50, 100, 50, 250},   {300, 100, 300, 250}, {100, 300, 250, 300},
                        {50, 350, 50, 500}, {300, 350, 300, 500}, {100, 550, 250, 550}}
        << QSizeF(375, 600);
    QTest::newRow("Size doubled to 150") << 150 << 10 << 8 << figure(150, 10) << QSizeF(1145, 1820);
    // A negative buffer is accepted and moves the figure towards the origin: the left segments
    // stand at x = -10 + 37 = 27, and the width is -20 + 277.5 = 257.5.
    QTest::newRow("negative buffer") << 37 << -10 << 3 << figure(37, -10) << QSizeF(257.5, 424);
}

// Set as the proportional layout does, by name; each assignment resizes and redraws at once.
void LedlinesTest::geometry() {
    QFETCH(int, size);
    QFETCH(int, buffer);
    QFETCH(int, lineWidth);
    QFETCH(QList<QLine>, expected);
    QFETCH(QSizeF, controlSize);
    ledlines* digit = createLedlines(m_window);
    QVERIFY(digit);
    // The first assignment redraws with Size still at 75, the second with both values in place.
    // The checks below therefore also show that nothing of the intermediate figure remains.
    QCOMPARE(put(digit, "BufferArea", buffer), Ok);
    QCOMPARE(put(digit, "Size", size), Ok);
    QCOMPARE(lines(digit), expected);
    QCOMPARE(widths(digit), QList<int>(7, lineWidth));
    // Width and Height are read through dispatch here, while other tests call the accessors
    // directly, so both ways are covered.
    QCOMPARE(QSizeF(get(digit, "Width").toDouble(), get(digit, "Height").toDouble()), controlSize);
    // The margin is B + S left, top and bottom, and B + 1.5 S on the right.
    QCOMPARE(digit->Width() - (buffer + 6 * size), buffer + 1.5 * size);
}

// The expected width is 2 plus Size / 25 rounded to a whole number: 62 / 25 = 2.48 gives 2 + 2 =
// 4, and 63 / 25 = 2.52 gives 2 + 3 = 5. No whole Size yields an exact half, so these rows say
// nothing about how halves are rounded.
void LedlinesTest::lineWidthFollowsSize_data() {
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("lineWidth");

    QTest::newRow("0: 2 pixels") << 0 << 2;
    QTest::newRow("12: 0.48 rounds down") << 12 << 2;
    QTest::newRow("13: 0.52 rounds up") << 13 << 3;
    QTest::newRow("62: 2.48 rounds down") << 62 << 4;
    QTest::newRow("63: 2.52 rounds up") << 63 << 5;
    QTest::newRow("75, the default") << 75 << 5;
    // Large, yet still drawable: with the default buffer the height is 20 + 12 * 2000 = 24020,
    // which fits in 16 bits.
    QTest::newRow("2000") << 2000 << 82;
}

void LedlinesTest::lineWidthFollowsSize() {
    QFETCH(int, size);
    QFETCH(int, lineWidth);
    ledlines* digit = createLedlines(m_window);
    QVERIFY(digit);
    QCOMPARE(put(digit, "Size", size), Ok);
    QCOMPARE(widths(digit), QList<int>(7, lineWidth));
}

void LedlinesTest::captions_data() {
    QTest::addColumn<int>("previous");
    QTest::addColumn<QVariant>("caption");
    QTest::addColumn<QString>("expected");

    // Starts from 8, where all lines are lit, so each 'U' must come from the -1. The rows for 0 to
    // 9 start from -1 for the opposite reason: each 'L' must come from the new caption.
    QTest::newRow("-1 turns every segment off") << 8 << QVariant(-1) << "UUUUUUU";
    QTest::newRow("0") << -1 << QVariant(0) << "LLLULLL";
    QTest::newRow("1") << -1 << QVariant(1) << "UULUULU";
    QTest::newRow("2") << -1 << QVariant(2) << "LULLLUL";
    QTest::newRow("3") << -1 << QVariant(3) << "LULLULL";
    QTest::newRow("4") << -1 << QVariant(4) << "ULLLULU";
    QTest::newRow("5") << -1 << QVariant(5) << "LLULULL";
    QTest::newRow("6") << -1 << QVariant(6) << "LLULLLL";
    QTest::newRow("7") << -1 << QVariant(7) << "LULUULU";
    QTest::newRow("8 lights all seven") << -1 << QVariant(8) << "LLLLLLL";
    QTest::newRow("9") << -1 << QVariant(9) << "LLLLULL";
    // For captions outside -1 to 9 the previous digit is the expected result, so these rows start
    // from a digit with a recognisable pattern.
    QTest::newRow("10 after 3 leaves the 3") << 3 << QVariant(10) << "LULLULL";
    QTest::newRow("-2 after 8 leaves the 8") << 8 << QVariant(-2) << "LLLLLLL";
    QTest::newRow("32767 after 1 leaves the 1") << 1 << QVariant(32767) << "UULUULU";
    QTest::newRow("text '5' converts") << -1 << QVariant("5") << "LLULULL";
    // Halves go to the even neighbour. Rounding up would give a 7, whose pattern is LULUULU.
    QTest::newRow("6.5 rounds to the even 6") << -1 << QVariant(6.5) << "LLULLLL";
}

void LedlinesTest::captions() {
    QFETCH(int, previous);
    QFETCH(QVariant, caption);
    QFETCH(QString, expected);
    ledlines* digit = createLedlines(m_window);
    QVERIFY(digit);
    // Green and Grey differ from each other and from the design's red, so segmentColours can tell
    // lit, unlit and never coloured lines apart.
    QCOMPARE(Dispatch::PropertyPut(digit, LitColorId, Green).error, Ok);
    QCOMPARE(Dispatch::PropertyPut(digit, UnlitColorId, Grey).error, Ok);
    // Draws the digit that the row starts from. It must come after the colours and before the
    // caption under test, since a caption out of range leaves these line colours in place.
    QCOMPARE(Dispatch::PropertyPut(digit, CaptionId, previous).error, Ok);
    QCOMPARE(put(digit, "Size", 50), Ok); // a figure other than the default one
    QCOMPARE(Dispatch::PropertyPut(digit, CaptionId, caption).error, Ok);
    QCOMPARE(segmentColours(digit), expected);
    QCOMPARE(lines(digit), figure(50, 10));
}

// A caption outside -1 to 9 redraws the geometry but sets no colour: on a new instance the lines
// keep the design's red, even the middle one that a 0 would turn off.
void LedlinesTest::otherCaptionOnNewInstanceKeepsDesignColours() {
    // The first digit is the counterpart: its Caption is still 0, so a redraw does colour the
    // lines, and the middle one goes off.
    ledlines* digit = createLedlines(m_window);
    QVERIFY(digit);
    QCOMPARE(Dispatch::PropertyPut(digit, UnlitColorId, Grey).error, Ok); // redraws: 0, middle off
    QCOMPARE(segmentColours(digit), QString("LLLULLL"));

    ledlines* fresh = createLedlines(m_window);
    QVERIFY(fresh);
    QCOMPARE(Dispatch::PropertyPut(fresh, CaptionId, 10).error, Ok);
    // The width going from 3 to 5 proves that the redraw took place, so the unchanged colours
    // below are not due to a skipped redraw.
    QCOMPARE(widths(fresh), QList<int>(7, 5));
    QCOMPARE(QSizeF(fresh->Width(), fresh->Height()), QSizeF(582.5, 920));
    for (int i = 1; i <= 7; ++i)
        QCOMPARE(fresh->ledLine(i).color, Red);
    // Told apart from lines drawn lit, whose colour is that red too until LitColor changes: the
    // redraw that a new LitColor causes sets no colour either.
    QCOMPARE(Dispatch::PropertyPut(fresh, LitColorId, Green).error, Ok);
    for (int i = 1; i <= 7; ++i)
        QCOMPARE(fresh->ledLine(i).color, Red);
}

void LedlinesTest::backColorDoesNotRedraw() {
    ledlines* digit = createLedlines(m_window);
    QVERIFY(digit);
    // Taken before the first redraw, so the snapshot holds the design size and lines. A redraw
    // caused by BackColor would change them and fail the comparison below.
    const QStringList before = describe(digit);
    QCOMPARE(Dispatch::PropertyPut(digit, BackColorId, 0x404040).error, Ok);
    QCOMPARE(digit->surfaceColor(), 0x404040);
    QCOMPARE(Dispatch::PropertyGet(digit, BackColorId).value, int32(0x404040));
    const QStringList after = describe(digit);
    // The first two entries are left out of the comparison. Whatever describe() reports about the
    // background has to stay within them, or this check fails.
    QCOMPARE(after.mid(2), before.mid(2)); // size and lines as designed
    QCOMPARE(QSizeF(digit->Width(), digit->Height()), QSizeF(2130, 3600));

    // LitColor redraws everything.
    QCOMPARE(Dispatch::PropertyPut(digit, LitColorId, Green).error, Ok);
    QCOMPARE(widths(digit), QList<int>(7, 5));
    QCOMPARE(lines(digit), figure(75, 10));
    QCOMPARE(QSizeF(digit->Width(), digit->Height()), QSizeF(582.5, 920));
    QCOMPARE(segmentColours(digit), QString("LLLULLL"));
    // The redraw takes the surface from BackColor, so the grey set earlier survives it.
    QCOMPARE(digit->surfaceColor(), 0x404040);
}

// These assignments fail while the value is converted or the name looked up, before anything is
// stored. 40000 and 1e6 are above 32767, the largest 16-bit value. Values that convert but cannot
// be drawn belong to overflowWhileRedrawing.
void LedlinesTest::failuresChangeNothing_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("error");

    QTest::newRow("Caption text") << "Caption" << QVariant("eight") << TypeMismatch;
    QTest::newRow("Caption 40000") << "Caption" << QVariant(40000) << Overflow;
    QTest::newRow("BufferArea text") << "BufferArea" << QVariant("wide") << TypeMismatch;
    QTest::newRow("BufferArea 1e6") << "BufferArea" << QVariant(1e6) << Overflow;
    QTest::newRow("Size 40000") << "Size" << QVariant(40000) << Overflow;
    QTest::newRow("Size text") << "Size" << QVariant("big") << TypeMismatch;
    QTest::newRow("LitColor text") << "LitColor" << QVariant("green") << TypeMismatch;
    QTest::newRow("unknown member") << "DigitSize" << QVariant(50) << NoSuchMember;
}

void LedlinesTest::failuresChangeNothing() {
    QFETCH(QString, name);
    QFETCH(QVariant, value);
    QFETCH(int, error);
    ledlines* digit = createLedlines(m_window);
    QVERIFY(digit);
    // Moves the digit away from its initial state first, so that a failing assignment which reset
    // it to the defaults would be noticed too.
    QCOMPARE(Dispatch::PropertyPut(digit, CaptionId, 4).error, Ok);
    const QStringList before = describe(digit);
    QCOMPARE(put(digit, qPrintable(name), value), error);
    QCOMPARE(describe(digit), before);
}

void LedlinesTest::overflowWhileRedrawing_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("lineWidth");
    QTest::addColumn<QList<QLine>>("expected");

    // B + 11S = 10 + 33000 leaves 16 bits: line 7 gets its X1 and X2, but keeps its old Y1 and Y2.
    QList<QLine> size3000 = figure(3000, 10).mid(0, 6);
    // The X values are the new ones, 10 + 2 * 3000 = 6010 and 10 + 5 * 3000 = 15010. The Y of 835
    // is the old 10 + 11 * 75, so X1 and X2 have to be assigned before Y1 is computed.
    size3000 << QLine(6010, 835, 15010, 835);
    QTest::newRow("Size 3000: the bottom line's Y overflows") << "Size" << 3000 << 122 << size3000;
    // The lowest line still fits, at 10 + 11 * 2730 = 30040, but the height of 20 + 12 * 2730 =
    // 32780 exceeds 32767. With a buffer of 10 the largest Size that redraws completely is 2728,
    // with a height of 32756.
    QTest::newRow("Size 2730: every line placed, then 2B + 12S overflows")
        << "Size" << 2730 << 111 << figure(2730, 10);
    // 32700 + 2 * 75 = 32850 is too large, so no line moves and all keep their design places. The
    // width depends on Size alone and is set before the coordinates, hence 5 instead of the
    // design's 3.
    QTest::newRow("BufferArea 32700: the first coordinate overflows")
        << "BufferArea" << 32700 << 5 << figure(75, 10);
}

// The lines set before the overflow keep their new width and places; the surface, the control's
// size and the segment colours stay as they were (here: as designed, all red, 2130 x 3600).
void LedlinesTest::overflowWhileRedrawing() {
    QFETCH(QString, name);
    QFETCH(int, value);
    QFETCH(int, lineWidth);
    QFETCH(QList<QLine>, expected);
    ledlines* digit = createLedlines(m_window);
    QVERIFY(digit);

    // The value itself fits in 16 bits, so the conversion succeeds and the error comes from the
    // redraw that follows.
    QCOMPARE(put(digit, qPrintable(name), value), Overflow);
    QCOMPARE(get(digit, qPrintable(name)), int16(value)); // stored before the redraw failed
    QCOMPARE(widths(digit), QList<int>(7, lineWidth));
    QCOMPARE(lines(digit), expected);
    QCOMPARE(QSizeF(digit->Width(), digit->Height()), QSizeF(2130, 3600));
    for (int i = 1; i <= 7; ++i)
        QCOMPARE(digit->ledLine(i).color, Red);

    // Every later redraw fails the same way, so a new colour never reaches the lines.
    QCOMPARE(Dispatch::PropertyPut(digit, LitColorId, Green).error, Overflow);
    // The property keeps the new colour although the assignment reported an error: a put that
    // fails in the redraw is not rolled back.
    QCOMPARE(Dispatch::PropertyGet(digit, LitColorId).value, int32(Green));
    for (int i = 1; i <= 7; ++i)
        QCOMPARE(digit->ledLine(i).color, Red);
}

// The stored names differ from the property names: DigitC is Caption, BColor is BackColor, OnColor
// is LitColor, OffColor is UnlitColor and DigitSize is Size. Keys are matched without regard to
// case when loading, and written in the mixed-case spelling when saving.
void LedlinesTest::loadAndSave_data() {
    QTest::addColumn<PropertyBag>("stored");
    QTest::addColumn<QStringList>("savedKeys");
    QTest::addColumn<QVariantList>("savedValues");

    QTest::newRow("nothing stored") << PropertyBag{} << QStringList{} << QVariantList{};
    QTest::newRow("digit 8 at Size 50 on grey, lower-case keys")
        << PropertyBag{{"digitc", 8}, {"bcolor", 0x404040}, {"digitsize", 50}, {"bufferarea", 0}}
        << QStringList{"DigitC", "BColor", "DigitSize", "BufferArea"}
        << QVariantList{int16(8), int32(0x404040), int16(50), int16(0)};
    // The bag lists its keys in another order than the expected one, so the order of the saved
    // keys must come from WriteProperties and not from what was loaded.
    QTest::newRow("every key in capitals, all differing")
        << PropertyBag{{"BUFFERAREA", 5},   {"DIGITSIZE", 100}, {"OFFCOLOR", 0x101010},
                       {"ONCOLOR", 0xFF00}, {"BCOLOR", 1},      {"DIGITC", 3}}
        << QStringList{"DigitC", "BColor", "OnColor", "OffColor", "DigitSize", "BufferArea"}
        << QVariantList{int16(3), int32(1), int32(0xFF00), int32(0x101010), int16(100), int16(5)};
    // Saving skips a value that equals its default, even if it was stored explicitly, so the
    // result is the same as for an empty bag.
    QTest::newRow("stored defaults are left out")
        << PropertyBag{{"DigitSize", 75}, {"BufferArea", 10}, {"OnColor", 255}, {"DigitC", 0}}
        << QStringList{} << QVariantList{};
}

void LedlinesTest::loadAndSave() {
    QFETCH(PropertyBag, stored);
    QFETCH(QStringList, savedKeys);
    QFETCH(QVariantList, savedValues);
    ledlines* digit = createLedlines(m_window, &stored);
    QVERIFY(digit);
    // Loading ends with a redraw.
    QCOMPARE(lines(digit), figure(digit->Size(), digit->BufferArea().toInt()));
    QCOMPARE(digit->surfaceColor(), digit->BackColor());

    // Starts empty, so every key found in it was written by this call.
    PropertyBag saved;
    digit->WriteProperties(saved);
    // Comparing the whole list checks the order of the keys and the absence of extra ones, not
    // just the presence of the expected ones.
    QCOMPARE(saved.keys(), savedKeys);
    for (int i = 0; i < savedKeys.size(); ++i) {
        const QVariant v = saved.ReadProperty(savedKeys[i]);
        QCOMPARE(v, savedValues[i]);
        QVERIFY2(v.metaType() == savedValues[i].metaType(),
                 qPrintable(savedKeys[i] + QStringLiteral(" saved as ") +
                            QString::fromLatin1(v.metaType().name())));
    }
    // The round trip: properties left out of the saved bag have to come back as the same defaults
    // that WriteProperties compared them with, otherwise the two descriptions differ.
    ledlines* again = createLedlines(m_window, &saved);
    QVERIFY(again);
    QCOMPARE(describe(again), describe(digit));
}

void LedlinesTest::membersByIdAndByName_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<qint32>("id");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QVariant>("expected");

    QTest::newRow("LitColor") << "LitColor" << LitColorId << QVariant(Green) << int32(Green);
    QTest::newRow("BackColor") << "BackColor" << BackColorId << QVariant(0x404040) << int32(0x404040);
    QTest::newRow("Caption") << "Caption" << CaptionId << QVariant(7) << int16(7);
    QTest::newRow("UnlitColor") << "UnlitColor" << UnlitColorId << QVariant(Grey) << int32(Grey);
    QTest::newRow("Size") << "Size" << qint32(0x68030001) << QVariant(60) << int16(60);
    // 60.5 lies halfway and goes to the even 60; rounding up would give 61.
    QTest::newRow("Size from a real, half to even")
        << "Size" << qint32(0x68030001) << QVariant(60.5) << int16(60);
    QTest::newRow("BufferArea from text")
        << "BufferArea" << qint32(0x68030000) << QVariant("12") << int16(12);
}

void LedlinesTest::membersByIdAndByName() {
    QFETCH(QString, name);
    QFETCH(qint32, id);
    QFETCH(QVariant, value);
    QFETCH(QVariant, expected);

    // The same value is assigned to two new instances, one by identifier and one by name, and both
    // must end in the same state.
    ledlines* byId = createLedlines(m_window);
    QVERIFY(byId);
    QCOMPARE(Dispatch::GetIDOfName(byId, name), id);
    QCOMPARE(Dispatch::PropertyPut(byId, id, value).error, Ok);
    const platform::DispResult r = Dispatch::PropertyGet(byId, id);
    QCOMPARE(r.value, expected);
    QCOMPARE(r.value.metaType(), expected.metaType());

    ledlines* byName = createLedlines(m_window);
    QVERIFY(byName);
    // Lower case for writing and upper case for reading show that the lookup of names ignores
    // case.
    QCOMPARE(put(byName, qPrintable(name.toLower()), value), Ok);
    QCOMPARE(get(byName, qPrintable(name.toUpper())), expected);
    QCOMPARE(describe(byName), describe(byId));
}

void LedlinesTest::updateLed_data() {
    QTest::addColumn<bool>("byName");
    QTest::newRow("by identifier") << false;
    QTest::newRow("by name") << true;
}

void LedlinesTest::updateLed() {
    QFETCH(bool, byName);
    ledlines* digit = createLedlines(m_window);
    QVERIFY(digit);
    // The name is given in capitals on purpose, as methods are found regardless of case just like
    // properties.
    const platform::DispResult r =
        byName ? Dispatch::CallMethod(digit, "UPDATELED") : Dispatch::Invoke(digit, UpdateLedId);
    QCOMPARE(r.error, Ok);
    // The method returns nothing, which arrives as an invalid variant and not as a 0 or an empty
    // string.
    QVERIFY(!r.value.isValid());
    // The window is never shown in this test, so the drawn width of 5 can only come from the
    // UpdateLed call.
    QCOMPARE(widths(digit), QList<int>(7, 5));
    QCOMPARE(QSizeF(digit->Width(), digit->Height()), QSizeF(582.5, 920));
    QCOMPARE(segmentColours(digit), QString("LLLULLL"));

    // Size stays at 2730 after this error, so the explicit redraw on the next line meets the same
    // height overflow and must report it as well.
    QCOMPARE(put(digit, "Size", 2730), Overflow);
    QCOMPARE(Dispatch::Invoke(digit, UpdateLedId).error, Overflow);
}

// The paints column counts only the repaints caused by the second assignment. An empty firstName
// means that the digit is left as its first redraw made it: a red 0 on black.
void LedlinesTest::repaintsOnlyWhatLooksDifferent_data() {
    QTest::addColumn<QString>("firstName"); // an assignment after the first redraw, or empty
    QTest::addColumn<QVariant>("firstValue");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("error");
    QTest::addColumn<int>("paints");

    const QString none;
    QTest::newRow("Caption 0 again") << none << QVariant() << "Caption" << QVariant(0) << Ok << 0;
    QTest::newRow("Caption 8 after 0") << none << QVariant() << "Caption" << QVariant(8) << Ok << 1;
    QTest::newRow("Caption 10 after 3 leaves the 3")
        << "Caption" << QVariant(3) << "Caption" << QVariant(10) << Ok << 0;
    QTest::newRow("Caption as text that does not convert")
        << none << QVariant() << "Caption" << QVariant("eight") << TypeMismatch << 0;
    QTest::newRow("LitColor red again") << none << QVariant() << "LitColor" << QVariant(Red) << Ok << 0;
    QTest::newRow("LitColor green") << none << QVariant() << "LitColor" << QVariant(Green) << Ok << 1;
    // An 8 lights all seven lines, so none is drawn in UnlitColor. On a 0 the middle line is,
    // which is why the next row expects one repaint.
    QTest::newRow("UnlitColor grey on an 8: no line shows it")
        << "Caption" << QVariant(8) << "UnlitColor" << QVariant(Grey) << Ok << 0;
    QTest::newRow("UnlitColor grey on a 0")
        << none << QVariant() << "UnlitColor" << QVariant(Grey) << Ok << 1;
    QTest::newRow("BackColor black again") << none << QVariant() << "BackColor" << QVariant(0) << Ok << 0;
    QTest::newRow("BackColor grey") << none << QVariant() << "BackColor" << QVariant(Grey) << Ok << 1;
    QTest::newRow("Size 75 again") << none << QVariant() << "Size" << QVariant(75) << Ok << 0;
    QTest::newRow("Size 50") << none << QVariant() << "Size" << QVariant(50) << Ok << 1;
    QTest::newRow("BufferArea 10 again") << none << QVariant() << "BufferArea" << QVariant(10) << Ok << 0;
    // The first assignment already moved and widened the lines before it failed. The second goes
    // through the same steps with the same values, so nothing looks different although the error
    // is reported again.
    QTest::newRow("Size 2730 twice: the second overflow changes nothing")
        << "Size" << QVariant(2730) << "Size" << QVariant(2730) << Overflow << 0;
}

// An assignment that leaves every line and the surface looking as they did asks for no repaint; one
// that changes what is seen asks for exactly one.
void LedlinesTest::repaintsOnlyWhatLooksDifferent() {
    QFETCH(QString, firstName);
    QFETCH(QVariant, firstValue);
    QFETCH(QString, name);
    QFETCH(QVariant, value);
    QFETCH(int, error);
    QFETCH(int, paints);
    ledlines* digit = createLedlines(m_window);
    QVERIFY(digit);
    // A hidden window is not painted, so it has to be on screen before repaints can be counted.
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    // The result is deliberately not checked, because in the row with Size 2730 this assignment is
    // expected to fail with Overflow.
    if (!firstName.isEmpty()) Dispatch::SetProperty(digit, firstName, firstValue);
    RepaintProbe probe(m_window, digit);
    // The call matters more than the comparison: it takes the paints still due from showing the
    // window and from the first assignment, so that the next count starts at zero.
    QVERIFY(probe.paintsSinceLastLook() >= 0);

    QCOMPARE(Dispatch::SetProperty(digit, name, value).error, error);
    QCOMPARE(probe.paintsSinceLastLook(), paints);
    // A second look catches a repaint that arrives late, which the count above would have missed.
    QCOMPARE(probe.paintsSinceLastLook(), 0); // and nothing comes later
}

// Supplies main() with the application object that must exist before init() can create a widget.
// The .moc file is included after it because the Q_OBJECT class is defined in this source file and
// not in a header.
QTEST_MAIN(LedlinesTest)
#include "tst_ledlines.moc"
