// The dot-matrix character cell as a host drives it: created by class identifier, set and read by
// dispatch identifier and by name, loaded from and saved to the host's property store.

#include "support/CellProbe.h"
#include "support/ErrorCodes.h"

#include <QKeyEvent>
#include <QPaintEvent>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

#include <algorithm>

using namespace cellprobe;
using glowcell::LED;
using platform::PropertyBag;
namespace Dispatch = platform::Dispatch;

namespace {

constexpr qint32 Red = 0x000000FF;
constexpr qint32 Orange = 0x000080FF;
constexpr qint32 Magenta = 0x00FF00FF;

constexpr qint32 InitiateLEDSId = 0x60030008;
constexpr qint32 CaptionId = 0x68030005;
constexpr qint32 DigitWidthId = 0x68030006;
constexpr qint32 DigitHeightId = 0x68030007;

QVariant int16(int v) {
    return QVariant::fromValue(qint16(v));
}
QVariant int32(qint32 v) {
    return QVariant::fromValue(v);
}

// The characters of the default 5 x 7 cell, row 1 at the top.
const QStringList Digits5x7[10] = {
    {"XXXXX", "X...X", "X...X", "X...X", "X...X", "X...X", "XXXXX"},
    {"....X", "....X", "....X", "....X", "....X", "....X", "....X"},
    {"XXXXX", "....X", "....X", "XXXXX", "X....", "X....", "XXXXX"},
    {"XXXXX", "....X", "....X", "XXXXX", "....X", "....X", "XXXXX"},
    {"X...X", "X...X", "X...X", "XXXXX", "....X", "....X", "....X"},
    {"XXXXX", "X....", "X....", "XXXXX", "....X", "....X", "XXXXX"},
    {"XXXXX", "X....", "X....", "XXXXX", "X...X", "X...X", "XXXXX"},
    {"XXXXX", "....X", "....X", "....X", "....X", "....X", "....X"},
    {"XXXXX", "X...X", "X...X", "XXXXX", "X...X", "X...X", "XXXXX"},
    {"XXXXX", "X...X", "X...X", "XXXXX", "....X", "....X", "XXXXX"},
};

QStringList allUnlit() {
    return fullGrid({});
}

QList<platform::OleColor> fills(const LED* led) {
    QList<platform::OleColor> out;
    for (int n = 1; n <= LED::LightCount; ++n)
        out << led->shpPixel(n).fill;
    return out;
}

} // namespace

class LEDTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void newCellReads_data();
    void newCellReads();
    void newCellShowsZeroOnBlackAndSavesOnlyBackColor();
    void blankCaptions_data();
    void blankCaptions();
    void digitPatterns_data();
    void digitPatterns();
    void geometry_data();
    void geometry();
    void narrowingShowingEightRedrawsInThreeColumns();
    void colourChanges_data();
    void colourChanges();
    void failuresChangeNothing_data();
    void failuresChangeNothing();
    void overflowWhileArrangingLights_data();
    void overflowWhileArrangingLights();
    void characterBeyondTheGrid_data();
    void characterBeyondTheGrid();
    void loadBoardCell();
    void loadAndSave_data();
    void loadAndSave();
    void membersByIdAndByName_data();
    void membersByIdAndByName();
    void initiateLEDS_data();
    void initiateLEDS();
    void keyEvents_data();
    void keyEvents();
    void changeRepaintsOnce_data();
    void changeRepaintsOnce();
    void repaintsOnlyWhatLooksDifferent_data();
    void repaintsOnlyWhatLooksDifferent();
    void newCaptionRepaintsOnlyTheChangedLights_data();
    void newCaptionRepaintsOnlyTheChangedLights();

private:
    QWidget* m_window = nullptr;
};

void LEDTest::init() {
    m_window = new QWidget;
    m_window->resize(400, 300);
}

void LEDTest::cleanup() {
    delete m_window;
    m_window = nullptr;
}

void LEDTest::newCellReads_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariant>("expected");

    QTest::newRow("Caption 0") << "Caption" << int16(0);
    QTest::newRow("DigitWidth 5") << "DigitWidth" << int32(5);
    QTest::newRow("DigitHeight 7") << "DigitHeight" << int32(7);
    QTest::newRow("LightDiameter 200 as a 16-bit variant") << "LightDiameter" << int16(200);
    QTest::newRow("LightSpacing 60 as a 16-bit variant") << "LightSpacing" << int16(60);
    QTest::newRow("BackColor magenta, held only") << "BackColor" << int32(Magenta);
    QTest::newRow("LitColor red") << "LitColor" << int32(Red);
    QTest::newRow("UnlitColor black") << "UnlitColor" << int32(0);
    QTest::newRow("Width 1240") << "Width" << QVariant(1240.0);
    QTest::newRow("Height 1760") << "Height" << QVariant(1760.0);
}

void LEDTest::newCellReads() {
    QFETCH(QString, name);
    QFETCH(QVariant, expected);
    LED* led = createLED(m_window);
    QVERIFY(led);
    const platform::DispResult byName = Dispatch::GetProperty(led, name);
    QCOMPARE(byName.error, Ok);
    QCOMPARE(byName.value, expected);
    QCOMPARE(byName.value.metaType(), expected.metaType());
    const qint32 id = Dispatch::GetIDOfName(led, name);
    if (id != Dispatch::UnknownId) // Width and Height belong to the container, not the interface
        QCOMPARE(Dispatch::PropertyGet(led, id).value, expected);
}

void LEDTest::newCellShowsZeroOnBlackAndSavesOnlyBackColor() {
    LED* led = createLED(m_window);
    QVERIFY(led);
    QCOMPARE(lightColours(led), fullGrid(Digits5x7[0]));
    QCOMPARE(led->shpPixel(1).fill, Red);
    QCOMPARE(led->shpPixel(2 * 7 + 2).fill, 0);
    // BackColor reads magenta, but the surface keeps the design's black until BackColor is set.
    QCOMPARE(led->BackColor(), Magenta);
    QCOMPARE(led->surfaceColor(), 0);
    // The template stays as designed: hidden, 120 x 120 at (360, 360); its copies are shown.
    const LED::Light& t = led->shpPixel(0);
    QCOMPARE(QRect(t.left, t.top, t.width, t.height), QRect(360, 360, 120, 120));
    QVERIFY(!t.visible);
    for (int n = 1; n <= LED::LightCount; ++n)
        QVERIFY2(led->shpPixel(n).visible, qPrintable(QStringLiteral("light %1").arg(n)));

    PropertyBag saved;
    led->WriteProperties(saved);
    QCOMPARE(saved.keys(), QStringList{"BColor"});
    QCOMPARE(saved.ReadProperty("BColor"), int32(Magenta));
}

void LEDTest::blankCaptions_data() {
    QTest::addColumn<int>("caption");
    QTest::newRow("-1, as the board blanks a cell") << -1;
    QTest::newRow("10") << 10;
    QTest::newRow("-32768") << -32768;
    QTest::newRow("32767") << 32767;
    QTest::newRow("100") << 100;
}

void LEDTest::blankCaptions() {
    QFETCH(int, caption);
    LED* led = createLED(m_window);
    QVERIFY(led);
    QCOMPARE(Dispatch::PropertyPut(led, CaptionId, caption).error, Ok);
    QCOMPARE(Dispatch::PropertyGet(led, CaptionId).value, int16(caption));
    QCOMPARE(lightColours(led), allUnlit());
    QCOMPARE(Dispatch::PropertyPut(led, CaptionId, 4).error, Ok);
    QCOMPARE(lightColours(led), fullGrid(Digits5x7[4]));
}

void LEDTest::digitPatterns_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("caption");
    QTest::addColumn<QStringList>("expected");

    for (int d = 0; d <= 9; ++d)
        QTest::addRow("5x7 digit %d", d) << 5 << 7 << d << fullGrid(Digits5x7[d]);
    QTest::newRow("3x5 digit 3, middle row 3")
        << 3 << 5 << 3 << fullGrid({"XXX", "..X", "XXX", "..X", "XXX"});
    QTest::newRow("3x5 digit 0") << 3 << 5 << 0 << fullGrid({"XXX", "X.X", "X.X", "X.X", "XXX"});
    QTest::newRow("5x9 digit 3, middle row 5")
        << 5 << 9 << 3
        << fullGrid({"XXXXX", "....X", "....X", "....X", "XXXXX", "....X", "....X", "....X", "XXXXX"});
    QTest::newRow("5x9 digit 4") << 5 << 9 << 4
                                 << fullGrid({"X...X", "X...X", "X...X", "X...X", "XXXXX", "....X", "....X",
                                              "....X", "....X"});
    QTest::newRow("4x7 board digit 9")
        << 4 << 7 << 9 << fullGrid({"XXXX", "X..X", "X..X", "XXXX", "...X", "...X", "XXXX"});
    QTest::newRow("4x7 board digit 1")
        << 4 << 7 << 1 << fullGrid({"...X", "...X", "...X", "...X", "...X", "...X", "...X"});
    QTest::newRow("7x9 digit 2") << 7 << 9 << 2
                                 << QStringList{"XXXXXXX", "......X", "......X", "......X", "XXXXXXX",
                                                "X......", "X......", "X......", "XXXXXXX"};
    // Heights the enumeration does not offer: the middle row is H / 2 + 0.5 rounded half to even.
    QTest::newRow("height 6 digit 8: middle row 4, lower segments into row 7, bottom in row 6")
        << 5 << 6 << 8 << fullGrid({"XXXXX", "X...X", "X...X", "XXXXX", "X...X", "XXXXX", "X...X"});
    QTest::newRow("height 6 digit 2")
        << 5 << 6 << 2 << fullGrid({"XXXXX", "....X", "....X", "XXXXX", "X....", "XXXXX", "X...."});
    QTest::newRow("height 8 digit 0: 4.5 goes to the even middle row 4")
        << 5 << 8 << 0 << fullGrid({"XXXXX", "X...X", "X...X", "X...X", "X...X", "X...X", "X...X", "XXXXX"});
    QTest::newRow("height 4 digit 8: 2.5 goes to the even middle row 2")
        << 5 << 4 << 8 << fullGrid({"XXXXX", "XXXXX", "X...X", "XXXXX"});
}

void LEDTest::digitPatterns() {
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, caption);
    QFETCH(QStringList, expected);
    LED* led = createLED(m_window);
    QVERIFY(led);
    QCOMPARE(Dispatch::PropertyPut(led, DigitWidthId, width).error, Ok);
    QCOMPARE(Dispatch::PropertyPut(led, DigitHeightId, height).error, Ok);
    QCOMPARE(Dispatch::PropertyPut(led, CaptionId, caption).error, Ok);
    QCOMPARE(lightColours(led), expected);
    for (int r = 1; r <= LED::Rows; ++r)
        for (int c = 1; c <= LED::Columns; ++c)
            QCOMPARE(led->isLit(r, c), expected[r - 1][c - 1] == u'X');
}

void LEDTest::geometry_data() {
    QTest::addColumn<int>("diameter");
    QTest::addColumn<int>("spacing");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QSizeF>("size");

    QTest::newRow("defaults 200 / 60, 5 x 7") << 200 << 60 << 5 << 7 << QSizeF(1240, 1760);
    QTest::newRow("board cell 220 / 40, 4 x 7") << 220 << 40 << 4 << 7 << QSizeF(1000, 1780);
    QTest::newRow("period cell 200 / 40, 4 x 7") << 200 << 40 << 4 << 7 << QSizeF(920, 1640);
    QTest::newRow("spacing 0 packs the lights edge to edge") << 200 << 0 << 5 << 7 << QSizeF(1000, 1400);
    QTest::newRow("3 x 5") << 200 << 60 << 3 << 5 << QSizeF(720, 1240);
    QTest::newRow("7 x 9 shows every light") << 200 << 60 << 7 << 9 << QSizeF(1760, 2280);
    QTest::newRow("board cell scaled to full HD, 524 / 95") << 524 << 95 << 4 << 7 << QSizeF(2381, 4238);
    QTest::newRow("board cell at half size, 110 / 20") << 110 << 20 << 4 << 7 << QSizeF(500, 890);
    QTest::newRow("negative spacing overlaps the lights") << 200 << -20 << 5 << 7 << QSizeF(920, 1280);
}

// Set as the proportional layout does: LightDiameter and LightSpacing by name, each taking effect
// at once, without the event loop running.
void LEDTest::geometry() {
    QFETCH(int, diameter);
    QFETCH(int, spacing);
    QFETCH(int, columns);
    QFETCH(int, rows);
    QFETCH(QSizeF, size);
    LED* led = createLED(m_window);
    QVERIFY(led);
    led->setLeft(300);
    led->setTop(450);
    QCOMPARE(Dispatch::PropertyPut(led, DigitWidthId, columns).error, Ok);
    QCOMPARE(Dispatch::PropertyPut(led, DigitHeightId, rows).error, Ok);
    QCOMPARE(put(led, "LightDiameter", diameter), Ok);
    QCOMPARE(put(led, "LightSpacing", spacing), Ok);

    QCOMPARE(QSizeF(get(led, "Width").toDouble(), get(led, "Height").toDouble()), size);
    QCOMPARE(QPointF(led->Left(), led->Top()), QPointF(300, 450));
    QCOMPARE(led->geometry(), QRect(20, 30, qRound(size.width() / 15), qRound(size.height() / 15)));
    const int pitch = diameter + spacing;
    for (int r = 1; r <= LED::Rows; ++r) {
        for (int c = 1; c <= LED::Columns; ++c) {
            const LED::Light& l = led->shpPixel((r - 1) * 7 + c);
            const QString where = QStringLiteral("row %1 column %2").arg(r).arg(c);
            QCOMPARE(QRect(l.left, l.top, l.width, l.height),
                     QRect((c - 1) * pitch, (r - 1) * pitch, diameter, diameter));
            // The character's lights fill the control; all others lie outside it.
            const bool inside = c <= columns && r <= rows;
            const bool withinControl = l.left + l.width <= size.width() && l.top + l.height <= size.height();
            // Overlapping lights, with a negative spacing, reach into the control from outside by the
            // overlap, and no further.
            const int overlap = std::max(0, -spacing);
            const bool beyondControl = l.left >= size.width() - overlap || l.top >= size.height() - overlap;
            QVERIFY2(inside ? withinControl : beyondControl, qPrintable(where));
        }
    }
    // The last light of the character touches the right and bottom edges.
    const LED::Light& corner = led->shpPixel((rows - 1) * 7 + columns);
    QCOMPARE(QSizeF(corner.left + corner.width, corner.top + corner.height), size);
}

void LEDTest::narrowingShowingEightRedrawsInThreeColumns() {
    LED* led = createLED(m_window);
    QVERIFY(led);
    QCOMPARE(Dispatch::PropertyPut(led, CaptionId, 8).error, Ok);
    QCOMPARE(Dispatch::PropertyPut(led, DigitWidthId, 3).error, Ok);
    QCOMPARE(led->Width(), 720.0);
    QCOMPARE(led->Height(), 1760.0);
    QCOMPARE(lightColours(led), fullGrid({"XXX", "X.X", "X.X", "XXX", "X.X", "X.X", "XXX"}));
}

void LEDTest::colourChanges_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<qint32>("value");
    QTest::addColumn<qint32>("litFill");
    QTest::addColumn<qint32>("unlitFill");
    QTest::addColumn<qint32>("surface");

    QTest::newRow("LitColor recolours the lit lights") << "LitColor" << Orange << Orange << 0 << 0;
    QTest::newRow("UnlitColor recolours the unlit lights")
        << "UnlitColor" << 0x202020 << Red << 0x202020 << 0;
    QTest::newRow("BackColor changes only the surface") << "BackColor" << 0x404040 << Red << 0 << 0x404040;
    QTest::newRow("system colour handed on unchanged")
        << "LitColor" << qint32(0x8000000D) << qint32(0x8000000D) << 0 << 0;
}

void LEDTest::colourChanges() {
    QFETCH(QString, name);
    QFETCH(qint32, value);
    QFETCH(qint32, litFill);
    QFETCH(qint32, unlitFill);
    QFETCH(qint32, surface);
    LED* led = createLED(m_window);
    QVERIFY(led);
    QCOMPARE(Dispatch::PropertyPut(led, CaptionId, 7).error, Ok);
    const QStringList before = describe(led);

    const qint32 id = Dispatch::GetIDOfName(led, name);
    QCOMPARE(Dispatch::PropertyPut(led, id, value).error, Ok);
    QCOMPARE(Dispatch::PropertyGet(led, id).value, int32(value));
    QCOMPARE(led->surfaceColor(), surface);
    for (int r = 1; r <= LED::Rows; ++r)
        for (int c = 1; c <= LED::Columns; ++c)
            QCOMPARE(led->shpPixel((r - 1) * 7 + c).fill,
                     fullGrid(Digits5x7[7])[r - 1][c - 1] == u'X' ? litFill : unlitFill);
    // Nothing moved and nothing changed size.
    const QStringList after = describe(led);
    QCOMPARE(after[3], before[3]);
    for (int n = 0; n <= LED::LightCount; ++n)
        QCOMPARE(after[4 + n].section(" colour ", 0, 0), before[4 + n].section(" colour ", 0, 0));
}

void LEDTest::failuresChangeNothing_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("error");

    QTest::newRow("LightDiameter text") << "LightDiameter" << QVariant("abc") << TypeMismatch;
    QTest::newRow("LightDiameter 40000") << "LightDiameter" << QVariant(40000) << Overflow;
    QTest::newRow("LightDiameter -40000.0") << "LightDiameter" << QVariant(-40000.0) << Overflow;
    QTest::newRow("LightDiameter a date") << "LightDiameter" << QVariant(QDate(2024, 5, 1)) << TypeMismatch;
    QTest::newRow("LightSpacing text") << "LightSpacing" << QVariant("wide") << TypeMismatch;
    QTest::newRow("LightSpacing 32767.5 rounds to 32768") << "LightSpacing" << QVariant(32767.5) << Overflow;
    QTest::newRow("DigitWidth 40000 overflows before storing") << "DigitWidth" << QVariant(40000) << Overflow;
    QTest::newRow("DigitHeight -32769") << "DigitHeight" << QVariant(-32769) << Overflow;
    QTest::newRow("DigitWidth text") << "DigitWidth" << QVariant("five") << TypeMismatch;
    QTest::newRow("Caption 32768") << "Caption" << QVariant(32768) << Overflow;
    QTest::newRow("Caption text") << "Caption" << QVariant("nine") << TypeMismatch;
    QTest::newRow("LitColor beyond 32 bits") << "LitColor" << QVariant(qint64(1) << 32) << Overflow;
    QTest::newRow("BackColor text") << "BackColor" << QVariant("black") << TypeMismatch;
    QTest::newRow("unknown member") << "Colour" << QVariant(1) << NoSuchMember;
}

void LEDTest::failuresChangeNothing() {
    QFETCH(QString, name);
    QFETCH(QVariant, value);
    QFETCH(int, error);
    LED* led = createLED(m_window);
    QVERIFY(led);
    QCOMPARE(Dispatch::PropertyPut(led, CaptionId, 2).error, Ok);
    const QStringList before = describe(led);
    QCOMPARE(Dispatch::SetProperty(led, name, value).error, error);
    QCOMPARE(describe(led), before);
}

void LEDTest::overflowWhileArrangingLights_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("error");
    QTest::addColumn<int>("placed"); // lights 1 to this one take their new places

    QTest::newRow("diameter 32767: the pitch overflows before any light moves")
        << "LightDiameter" << 32767 << Overflow << 0;
    QTest::newRow("spacing 32767: the pitch overflows") << "LightSpacing" << 32767 << Overflow << 0;
    QTest::newRow("diameter 4036: pitch 4096, row 9 would start at 32768")
        << "LightDiameter" << 4036 << Overflow << 56;
    QTest::newRow("spacing 3896: pitch 4096") << "LightSpacing" << 3896 << Overflow << 56;
    QTest::newRow("diameter -4157: pitch -4097, row 9 below -32768")
        << "LightDiameter" << -4157 << Overflow << 56;
    QTest::newRow("diameter 4035: pitch 4095 still fits") << "LightDiameter" << 4035 << Ok << 63;
}

void LEDTest::overflowWhileArrangingLights() {
    QFETCH(QString, name);
    QFETCH(int, value);
    QFETCH(int, error);
    QFETCH(int, placed);
    LED* led = createLED(m_window);
    QVERIFY(led);
    const QStringList before = describe(led);

    QCOMPARE(put(led, qPrintable(name), value), error);
    // The new value stays stored, whatever happened after.
    QCOMPARE(get(led, qPrintable(name)), int16(value));
    const int diameter = led->LightDiameter().toInt();
    const int pitch = diameter + led->LightSpacing().toInt();
    const QStringList after = describe(led);
    for (int n = 1; n <= LED::LightCount; ++n) {
        const LED::Light& l = led->shpPixel(n);
        const int r = (n - 1) / 7 + 1;
        const int c = (n - 1) % 7 + 1;
        if (n <= placed)
            QCOMPARE(QRect(l.left, l.top, l.width, l.height),
                     QRect((c - 1) * pitch, (r - 1) * pitch, diameter, diameter));
        else
            QCOMPARE(after[4 + n], before[4 + n]);
    }
    if (error != Ok) {
        QCOMPARE(after[3], before[3]); // the control keeps its old size
    } else {
        QCOMPARE(led->Width(), 5.0 * pitch - led->LightSpacing().toInt());
        QCOMPARE(led->Height(), 7.0 * pitch - led->LightSpacing().toInt());
    }
}

void LEDTest::characterBeyondTheGrid_data() {
    QTest::addColumn<qint32>("memberId");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("caption");
    QTest::addColumn<int>("error");
    QTest::addColumn<QSizeF>("size");

    for (int d = 0; d <= 9; ++d)
        QTest::addRow("DigitWidth 8 fails for digit %d", d)
            << DigitWidthId << 8 << d << SubscriptOutOfRange << QSizeF(2020, 1760);
    QTest::newRow("DigitWidth 8 with a blank caption succeeds")
        << DigitWidthId << 8 << -1 << Ok << QSizeF(2020, 1760);
    QTest::newRow("DigitHeight 10 fails for digit 1")
        << DigitHeightId << 10 << 1 << SubscriptOutOfRange << QSizeF(1240, 2540);
    QTest::newRow("DigitHeight 10 with caption 10 succeeds")
        << DigitHeightId << 10 << 10 << Ok << QSizeF(1240, 2540);
    // A negative size works out below zero (-1 x 260 - 60); the container takes it as 0.
    QTest::newRow("DigitHeight -1 fails on the bottom row")
        << DigitHeightId << -1 << 0 << SubscriptOutOfRange << QSizeF(1240, 0);
    QTest::newRow("DigitWidth -2 fails on the right column")
        << DigitWidthId << -2 << 1 << SubscriptOutOfRange << QSizeF(0, 1760);
    // With a height of 32767 the middle row is 16384: the upper segments run off the grid at row 10,
    // while a lower segment first works out 2 x 16384 - 1, which leaves 16 bits.
    QTest::newRow("DigitHeight 32767, digit 0: the upper left segment meets the grid first")
        << DigitHeightId << 32767 << 0 << SubscriptOutOfRange << QSizeF(1240, 32767.0 * 260 - 60);
    QTest::newRow("DigitHeight 32767, digit 2: the lower left segment overflows first")
        << DigitHeightId << 32767 << 2 << Overflow << QSizeF(1240, 32767.0 * 260 - 60);
}

// The new value stays stored and the control takes its new size; the repaint does not happen, so
// every light keeps its previous colour.
void LEDTest::characterBeyondTheGrid() {
    QFETCH(qint32, memberId);
    QFETCH(int, value);
    QFETCH(int, caption);
    QFETCH(int, error);
    QFETCH(QSizeF, size);
    LED* led = createLED(m_window);
    QVERIFY(led);
    QCOMPARE(Dispatch::PropertyPut(led, CaptionId, caption).error, Ok);
    const QList<platform::OleColor> before = fills(led);

    QCOMPARE(Dispatch::PropertyPut(led, memberId, value).error, error);
    QCOMPARE(Dispatch::PropertyGet(led, memberId).value, int32(value));
    QCOMPARE(QSizeF(led->Width(), led->Height()), size);
    if (error != Ok)
        QCOMPARE(fills(led), before);
    else
        QCOMPARE(lightColours(led), allUnlit());
}

void LEDTest::loadBoardCell() {
    const PropertyBag stored{
        {"digitc", 9}, {"lightd", 220}, {"spacing", 40}, {"digitw", 4}, {"oncolor", 33023}};
    LED* led = createLED(m_window, &stored);
    QVERIFY(led);
    QCOMPARE(led->Caption(), qint16(9));
    QCOMPARE(led->DigitWidth(), 4);
    QCOMPARE(led->DigitHeight(), 7);
    QCOMPARE(QSizeF(led->Width(), led->Height()), QSizeF(1000, 1780));
    QCOMPARE(lightColours(led), fullGrid({"XXXX", "X..X", "X..X", "XXXX", "...X", "...X", "XXXX"}));
    QCOMPARE(led->shpPixel(1).fill, Orange);
    QCOMPARE(led->shpPixel(9).fill, 0); // row 2, column 2: unlit black
    QCOMPARE(led->BackColor(), 0);      // the stored default, given to the surface
    QCOMPARE(led->surfaceColor(), 0);
    QCOMPARE(led->shpPixel(0).width, 220); // loading sizes the template
    QCOMPARE(led->shpPixel(0).visible, false);
    QCOMPARE(led->shpPixel(7 * 7 + 1).top, 1820); // row 8 lies below the control
}

void LEDTest::loadAndSave_data() {
    QTest::addColumn<PropertyBag>("stored");
    QTest::addColumn<QStringList>("savedKeys");
    QTest::addColumn<QVariantList>("savedValues");

    QTest::newRow("nothing stored: BackColor black, nothing saved")
        << PropertyBag{} << QStringList{} << QVariantList{};
    QTest::newRow("the board's cell: defaults left out")
        << PropertyBag{{"digitc", 9}, {"lightd", 220}, {"spacing", 40}, {"digitw", 4}, {"oncolor", 33023}}
        << QStringList{"DigitC", "LightD", "Spacing", "DigitW", "OnColor"}
        << QVariantList{int16(9), int16(220), int16(40), int16(4), int32(33023)};
    QTest::newRow("every key in capitals, all differing")
        << PropertyBag{{"OFFCOLOR", 0x202020}, {"ONCOLOR", 0xFF00}, {"BCOLOR", 0x404040}, {"DIGITH", 5},
                       {"DIGITW", 3},          {"SPACING", 20},     {"LIGHTD", 100},      {"DIGITC", 3}}
        << QStringList{"DigitC", "LightD", "Spacing", "DigitW", "DigitH", "BColor", "OnColor", "OffColor"}
        << QVariantList{int16(3), int16(100),      int16(20),     int16(3),
                        int16(5), int32(0x404040), int32(0xFF00), int32(0x202020)};
    QTest::newRow("stored defaults are left out")
        << PropertyBag{{"DigitC", 0}, {"LightD", 200}, {"OnColor", 255}} << QStringList{} << QVariantList{};
    QTest::newRow("values a text store gave back as text")
        << PropertyBag{{"DigitC", "7"}, {"LightD", "150"}} << QStringList{"DigitC", "LightD"}
        << QVariantList{int16(7), int16(150)};
}

void LEDTest::loadAndSave() {
    QFETCH(PropertyBag, stored);
    QFETCH(QStringList, savedKeys);
    QFETCH(QVariantList, savedValues);
    LED* led = createLED(m_window, &stored);
    QVERIFY(led);
    PropertyBag saved;
    led->WriteProperties(saved);
    QCOMPARE(saved.keys(), savedKeys);
    for (int i = 0; i < savedKeys.size(); ++i) {
        const QVariant v = saved.ReadProperty(savedKeys[i]);
        QCOMPARE(v, savedValues[i]);
        QVERIFY2(v.metaType() == savedValues[i].metaType(),
                 qPrintable(savedKeys[i] + QStringLiteral(" saved as ") +
                            QString::fromLatin1(v.metaType().name())));
    }
    // What was saved brings the same cell back.
    LED* again = createLED(m_window, &saved);
    QVERIFY(again);
    QCOMPARE(describe(again), describe(led));
}

void LEDTest::membersByIdAndByName_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<qint32>("id");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QVariant>("expected");

    QTest::newRow("DigitHeight") << "DigitHeight" << qint32(0x68030007) << QVariant(9) << int32(9);
    QTest::newRow("DigitWidth") << "DigitWidth" << qint32(0x68030006) << QVariant(4) << int32(4);
    QTest::newRow("Caption") << "Caption" << qint32(0x68030005) << QVariant(5) << int16(5);
    QTest::newRow("Caption from text") << "Caption" << qint32(0x68030005) << QVariant("6") << int16(6);
    QTest::newRow("LightDiameter 330.5 rounds to even")
        << "LightDiameter" << qint32(0x68030004) << QVariant(330.5) << int16(330);
    QTest::newRow("LightSpacing from text")
        << "LightSpacing" << qint32(0x68030003) << QVariant("45") << int16(45);
    QTest::newRow("BackColor") << "BackColor" << qint32(0x68030002) << QVariant(0x404040) << int32(0x404040);
    QTest::newRow("LitColor") << "LitColor" << qint32(0x68030001) << QVariant(33023) << int32(33023);
    QTest::newRow("UnlitColor") << "UnlitColor" << qint32(0x68030000) << QVariant(0x101010)
                                << int32(0x101010);
}

void LEDTest::membersByIdAndByName() {
    QFETCH(QString, name);
    QFETCH(qint32, id);
    QFETCH(QVariant, value);
    QFETCH(QVariant, expected);

    LED* byId = createLED(m_window);
    QVERIFY(byId);
    QCOMPARE(Dispatch::GetIDOfName(byId, name), id);
    QCOMPARE(Dispatch::GetIDOfName(byId, name.toLower()), id);
    QCOMPARE(Dispatch::PropertyPut(byId, id, value).error, Ok);
    const platform::DispResult r = Dispatch::PropertyGet(byId, id);
    QCOMPARE(r.error, Ok);
    QCOMPARE(r.value, expected);
    QCOMPARE(r.value.metaType(), expected.metaType());

    LED* byName = createLED(m_window);
    QVERIFY(byName);
    QCOMPARE(put(byName, qPrintable(name.toUpper()), value), Ok);
    QCOMPARE(get(byName, qPrintable(name)), expected);
    QCOMPARE(describe(byName), describe(byId));
}

void LEDTest::initiateLEDS_data() {
    QTest::addColumn<bool>("byName");
    QTest::newRow("by identifier") << false;
    QTest::newRow("by name") << true;
}

// InitiateLEDS places the lights and sizes the template; it leaves the control's size alone.
void LEDTest::initiateLEDS() {
    QFETCH(bool, byName);
    LED* led = createLED(m_window);
    QVERIFY(led);
    QCOMPARE(put(led, "LightDiameter", 300), Ok);
    QCOMPARE(led->shpPixel(0).width, 120); // arranging the lights leaves the template alone
    QCOMPARE(put(led, "Width", 5000), Ok); // the container's property, by name

    const platform::DispResult r =
        byName ? Dispatch::CallMethod(led, "initiateleds") : Dispatch::Invoke(led, InitiateLEDSId);
    QCOMPARE(r.error, Ok);
    QVERIFY(!r.value.isValid()); // the method's result is always empty
    const LED::Light& t = led->shpPixel(0);
    QCOMPARE(QRect(t.left, t.top, t.width, t.height), QRect(360, 360, 300, 300));
    QVERIFY(!t.visible);
    QCOMPARE(led->Width(), 5000.0);
    const LED::Light& last = led->shpPixel(63);
    QCOMPARE(QRect(last.left, last.top, last.width, last.height), QRect(6 * 360, 8 * 360, 300, 300));

    // With a pitch of 4096 the template is sized before the placing overflows.
    QCOMPARE(put(led, "LightDiameter", 4036), Overflow);
    QCOMPARE(Dispatch::Invoke(led, InitiateLEDSId).error, Overflow);
    QCOMPARE(led->shpPixel(0).width, 4036);
}

void LEDTest::keyEvents_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<int>("keyAscii"); // 0: no KeyPress
    QTest::addColumn<int>("keyCode");
    QTest::addColumn<int>("shift");

    QTest::newRow("letter") << int(Qt::Key_A) << "a" << Qt::KeyboardModifiers() << 97 << 65 << 0;
    QTest::newRow("capital with Shift")
        << int(Qt::Key_A) << "A" << Qt::KeyboardModifiers(Qt::ShiftModifier) << 65 << 65 << 1;
    QTest::newRow("Enter") << int(Qt::Key_Return) << "\r" << Qt::KeyboardModifiers() << 13 << 13 << 0;
    QTest::newRow("arrow: no character")
        << int(Qt::Key_Left) << "" << Qt::KeyboardModifiers() << 0 << 37 << 0;
    QTest::newRow("digit with Ctrl") << int(Qt::Key_5) << "5" << Qt::KeyboardModifiers(Qt::ControlModifier)
                                     << 53 << 53 << 2;
}

// The control raises KeyPress and KeyUp whenever its own surface receives those keys; a handler may
// change the shift state it is given by reference.
void LEDTest::keyEvents() {
    QFETCH(int, key);
    QFETCH(QString, text);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(int, keyAscii);
    QFETCH(int, keyCode);
    QFETCH(int, shift);
    LED* led = createLED(m_window);
    QVERIFY(led);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));

    QList<int> presses;
    QList<QPair<int, int>> releases;
    connect(led, &platform::Control::KeyPress, this, [&](qint16 ascii) { presses << ascii; });
    connect(led, &platform::Control::KeyUp, this, [&](qint16 code, qint16& shiftState) {
        releases << qMakePair(int(code), int(shiftState));
        shiftState = 0;
    });
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QCoreApplication::sendEvent(led, &press);
    QCoreApplication::sendEvent(led, &release);

    QCOMPARE(presses, keyAscii ? QList<int>{keyAscii} : QList<int>{});
    QCOMPARE(releases, (QList<QPair<int, int>>{{keyCode, shift}}));
}

void LEDTest::changeRepaintsOnce_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("error");

    QTest::newRow("Caption") << "Caption" << QVariant(8) << Ok;
    QTest::newRow("blank Caption") << "Caption" << QVariant(-1) << Ok;
    QTest::newRow("LitColor") << "LitColor" << QVariant(Orange) << Ok;
    QTest::newRow("UnlitColor") << "UnlitColor" << QVariant(0x303030) << Ok;
    QTest::newRow("BackColor") << "BackColor" << QVariant(0x404040) << Ok;
    QTest::newRow("LightDiameter") << "LightDiameter" << QVariant(150) << Ok;
    QTest::newRow("LightSpacing") << "LightSpacing" << QVariant(30) << Ok;
    QTest::newRow("DigitWidth") << "DigitWidth" << QVariant(3) << Ok;
    QTest::newRow("DigitHeight") << "DigitHeight" << QVariant(9) << Ok;
    QTest::newRow("DigitWidth 8, failing after the resize")
        << "DigitWidth" << QVariant(8) << SubscriptOutOfRange;
    QTest::newRow("LightDiameter 4036, failing half-way") << "LightDiameter" << QVariant(4036) << Overflow;
}

// However many lights an assignment changes, the cell is painted once for it.
void LEDTest::changeRepaintsOnce() {
    QFETCH(QString, name);
    QFETCH(QVariant, value);
    QFETCH(int, error);
    LED* led = createLED(m_window);
    QVERIFY(led);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    PaintCounter counter(led);
    QTRY_VERIFY(!m_window->testAttribute(Qt::WA_PendingUpdate) && !led->testAttribute(Qt::WA_PendingUpdate));
    counter.paints = 0;

    QCOMPARE(Dispatch::SetProperty(led, name, value).error, error);
    QTRY_COMPARE(counter.paints, 1);
    QCoreApplication::processEvents();
    QCOMPARE(counter.paints, 1);
}

void LEDTest::repaintsOnlyWhatLooksDifferent_data() {
    QTest::addColumn<QString>("firstName"); // an assignment before the one looked at, or empty
    QTest::addColumn<QVariant>("firstValue");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("error");
    QTest::addColumn<int>("paints");

    const QString none;
    QTest::newRow("Caption 0 on a new cell, which shows 0")
        << none << QVariant() << "Caption" << QVariant(0) << Ok << 0;
    QTest::newRow("Caption 8 twice") << "Caption" << QVariant(8) << "Caption" << QVariant(8) << Ok << 0;
    QTest::newRow("Caption 8 after 0") << none << QVariant() << "Caption" << QVariant(8) << Ok << 1;
    QTest::newRow("Caption 10 on a cell blanked by -1")
        << "Caption" << QVariant(-1) << "Caption" << QVariant(10) << Ok << 0;
    QTest::newRow("Caption -1 on a 1") << "Caption" << QVariant(1) << "Caption" << QVariant(-1) << Ok << 1;
    QTest::newRow("Caption as text that does not convert")
        << none << QVariant() << "Caption" << QVariant("eight") << TypeMismatch << 0;
    QTest::newRow("LitColor red again") << none << QVariant() << "LitColor" << QVariant(Red) << Ok << 0;
    QTest::newRow("LitColor orange") << none << QVariant() << "LitColor" << QVariant(Orange) << Ok << 1;
    QTest::newRow("LitColor orange on a blank cell: no light shows it")
        << "Caption" << QVariant(-1) << "LitColor" << QVariant(Orange) << Ok << 0;
    QTest::newRow("UnlitColor black again") << none << QVariant() << "UnlitColor" << QVariant(0) << Ok << 0;
    QTest::newRow("UnlitColor grey") << none << QVariant() << "UnlitColor" << QVariant(0x303030) << Ok << 1;
    QTest::newRow("BackColor black onto the design's black surface")
        << none << QVariant() << "BackColor" << QVariant(0) << Ok << 0;
    QTest::newRow("BackColor magenta, which it reads already, onto the black surface")
        << none << QVariant() << "BackColor" << QVariant(Magenta) << Ok << 1;
    QTest::newRow("BackColor grey twice")
        << "BackColor" << QVariant(0x404040) << "BackColor" << QVariant(0x404040) << Ok << 0;
    QTest::newRow("LightDiameter 200 again")
        << none << QVariant() << "LightDiameter" << QVariant(200) << Ok << 0;
    QTest::newRow("LightSpacing 60 again") << none << QVariant() << "LightSpacing" << QVariant(60) << Ok << 0;
    QTest::newRow("LightDiameter and LightSpacing swapped, the pitch kept")
        << "LightDiameter" << QVariant(60) << "LightSpacing" << QVariant(200) << Ok << 1;
    QTest::newRow("DigitWidth 5 again") << none << QVariant() << "DigitWidth" << QVariant(5) << Ok << 0;
    QTest::newRow("DigitHeight 7 again") << none << QVariant() << "DigitHeight" << QVariant(7) << Ok << 0;
    QTest::newRow("DigitWidth 8 twice: the size and the lights stay")
        << "DigitWidth" << QVariant(8) << "DigitWidth" << QVariant(8) << SubscriptOutOfRange << 0;
    QTest::newRow("LightDiameter 4036 twice: the second overflow moves nothing")
        << "LightDiameter" << QVariant(4036) << "LightDiameter" << QVariant(4036) << Overflow << 0;
    QTest::newRow("LightDiameter 200 after an overflow half-way: the lights go back")
        << "LightDiameter" << QVariant(4036) << "LightDiameter" << QVariant(200) << Ok << 1;
}

// An assignment that leaves every light and the surface looking as they did asks for no repaint; one
// that changes what is seen asks for exactly one.
void LEDTest::repaintsOnlyWhatLooksDifferent() {
    QFETCH(QString, firstName);
    QFETCH(QVariant, firstValue);
    QFETCH(QString, name);
    QFETCH(QVariant, value);
    QFETCH(int, error);
    QFETCH(int, paints);
    LED* led = createLED(m_window);
    QVERIFY(led);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    if (!firstName.isEmpty()) Dispatch::SetProperty(led, firstName, firstValue);
    RepaintProbe probe(m_window, led);
    QVERIFY(probe.paintsSinceLastLook() >= 0);

    const QList<platform::OleColor> before = fills(led);
    QCOMPARE(Dispatch::SetProperty(led, name, value).error, error);
    // The lights have their colours all the same, changed or not.
    if (error == Ok && (name == u"LitColor" || name == u"UnlitColor"))
        for (int n = 1; n <= LED::LightCount; ++n)
            QCOMPARE(led->shpPixel(n).fill,
                     led->isLit((n - 1) / 7 + 1, (n - 1) % 7 + 1) ? led->LitColor() : led->UnlitColor());
    else if (paints == 0)
        QCOMPARE(fills(led), before);
    QCOMPARE(probe.paintsSinceLastLook(), paints);
    QCOMPARE(probe.paintsSinceLastLook(), 0); // and nothing comes later
}

void LEDTest::newCaptionRepaintsOnlyTheChangedLights_data() {
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<int>("changed"); // lights whose colour changes

    QTest::newRow("8 to 0: the middle row's three inner lights") << 8 << 0 << 3;
    QTest::newRow("1 to 7: the top row but its last light") << 1 << 7 << 4;
    QTest::newRow("2 to 3: both ends of two rows") << 2 << 3 << 4;
    QTest::newRow("5 to 6: two lights of the lower left") << 5 << 6 << 2;
    QTest::newRow("9 to 8: the same two lights") << 9 << 8 << 2;
    QTest::newRow("0 to blank: every lit light") << 0 << -1 << 20;
    QTest::newRow("blank to 8: every light of the 8") << -1 << 8 << 23;
}

// A new caption in the same colours repaints the lights that change, and none beyond the
// rectangle around them, and leaves the window showing exactly the new character.
void LEDTest::newCaptionRepaintsOnlyTheChangedLights() {
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(int, changed);
    LED* led = createLED(m_window);
    QVERIFY(led);
    led->move(13, 7);
    QCOMPARE(put(led, "LitColor", Orange), Ok);
    QCOMPARE(put(led, "Caption", from), Ok);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    RepaintProbe probe(m_window, led);
    QVERIFY(probe.paintsSinceLastLook() >= 0);

    struct RegionRecorder : QObject {
        QRegion painted;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Paint) painted += static_cast<QPaintEvent*>(event)->region();
            return false;
        }
    } recorder;
    led->installEventFilter(&recorder);
    const QList<platform::OleColor> before = fills(led);
    QCOMPARE(put(led, "Caption", to), Ok);
    QCOMPARE(probe.paintsSinceLastLook(), 1);

    const auto squareOf = [](const LED::Light& light) {
        return QRect(light.left / 15, light.top / 15, (light.width + 14) / 15, (light.height + 14) / 15);
    };
    QRect around; // the changed lights' squares
    int changes = 0;
    for (int n = 1; n <= LED::LightCount; ++n) {
        const LED::Light light = led->shpPixel(n);
        if (light.fill == before[n - 1] || !led->rect().intersects(squareOf(light))) continue;
        ++changes;
        const QRect square = squareOf(light) & led->rect();
        QVERIFY2((recorder.painted & square) == QRegion(square),
                 qPrintable(QStringLiteral("light %1").arg(n)));
        around |= square;
    }
    QCOMPARE(changes, changed);
    // Beyond a pixel or two for the edges, no light outside that rectangle is repainted.
    const QRect bound = around.adjusted(-2, -2, 2, 2);
    QVERIFY2(bound.contains(recorder.painted.boundingRect()),
             qPrintable(QStringLiteral("painted %1,%2 %3x%4")
                            .arg(recorder.painted.boundingRect().x())
                            .arg(recorder.painted.boundingRect().y())
                            .arg(recorder.painted.boundingRect().width())
                            .arg(recorder.painted.boundingRect().height())));

    // What the window shows of the cell is what a whole new paint of it gives.
    const QImage shown = m_window->windowHandle()->screen()->grabWindow(m_window->winId()).toImage();
    const QImage whole = led->grab().toImage();
    QCOMPARE(shown.copy(QRect(led->pos(), led->size())).convertToFormat(QImage::Format_RGB32),
             whole.convertToFormat(QImage::Format_RGB32));
}

QTEST_MAIN(LEDTest)
#include "tst_led.moc"
