// What a spectator sees: cells rendered into images at device pixel ratios 1, 1.5 and 2, checked
// pixel by pixel at the lights' centres, between the lights, at the corners of the lights' squares
// (round lights leave them to the surface) and across the lights' edges (antialiased, yet sharp).

#include "support/CellProbe.h"

#include <QPainter>
#include <QTest>

#include <cmath>

using namespace cellprobe;
using glowcell::LED;
using glowcell::ledlines;
using platform::PropertyBag;
using platform::toQColor;

namespace {

constexpr qint32 Amber = platform::rgb(255, 160, 0);
constexpr qint32 DimBlue = platform::rgb(40, 40, 200);
constexpr qint32 DarkGreen = platform::rgb(0, 90, 0);
constexpr qint32 Orange = 0x000080FF;
const QColor Sentinel(255, 0, 255); // never a colour of the cells below

struct Sampler {
    QImage image;
    qreal dpr;
    QSize logicalSize; // the widget's size in logical pixels
    // The device pixel under a point given in twips from the control's top left corner.
    QColor at(double xTwips, double yTwips) const {
        return image.pixelColor(int(std::floor(xTwips / 15 * dpr)), int(std::floor(yTwips / 15 * dpr)));
    }
    QPoint device(double xTwips, double yTwips) const {
        return QPoint(int(std::floor(xTwips / 15 * dpr)), int(std::floor(yTwips / 15 * dpr)));
    }
    bool contains(double xTwips, double yTwips) const {
        const QPoint p = device(xTwips, yTwips);
        return p.x() < paintedWidth() && p.y() < paintedHeight();
    }
    // A fractional ratio leaves the last row and column of pixels partly outside the widget.
    int paintedWidth() const { return int(std::floor(logicalSize.width() * dpr)); }
    int paintedHeight() const { return int(std::floor(logicalSize.height() * dpr)); }
};

Sampler render(QWidget* widget, qreal dpr) {
    QImage image(QSize(int(std::ceil(widget->width() * dpr)), int(std::ceil(widget->height() * dpr))),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Sentinel);
    widget->render(&image);
    return {image, dpr, widget->size()};
}

bool near(const QColor& a, const QColor& b, int tolerance = 0) {
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

QString text(const QColor& c) {
    return c.name();
}

// Pixels that are neither of two colours: the blended edge between a light and the surface.
int blended(const QColor& c, const QColor& a, const QColor& b) {
    return near(c, a, 2) || near(c, b, 2) ? 0 : 1;
}

} // namespace

class CellPaintTest : public QObject {
    Q_OBJECT

private slots:
    void lightCell_data();
    void lightCell();
    void fractionalDevicePosition_data();
    void fractionalDevicePosition();
    void unlitLightsDisappearIntoEqualSurface_data();
    void unlitLightsDisappearIntoEqualSurface();
    void grabbedFromShownWindow();
    void turnedTarget_data();
    void turnedTarget();
    void sevenSegmentDigit_data();
    void sevenSegmentDigit();
};

void CellPaintTest::lightCell_data() {
    QTest::addColumn<PropertyBag>("stored");
    QTest::addColumn<bool>("newCell"); // created without a store: BackColor magenta, surface black
    QTest::addColumn<bool>("recolour");
    QTest::addColumn<int>("caption");
    QTest::addColumn<qreal>("dpr");

    const PropertyBag board{{"lightd", 220}, {"spacing", 40}, {"digitw", 4}, {"oncolor", Orange}};
    const PropertyBag fullHd{{"lightd", 524}, {"spacing", 95}, {"digitw", 4}, {"oncolor", Orange}};
    const PropertyBag small{{"lightd", 100}, {"spacing", 35}, {"digitw", 3}, {"digith", 5}};
    const PropertyBag huge{{"lightd", 4000}, {"spacing", 60}, {"digitw", 4}};

    for (const qreal dpr : {1.0, 2.0}) {
        QTest::addRow("new cell, 0 in red on black though BackColor reads magenta, DPR %g", dpr)
            << PropertyBag{} << true << false << 0 << dpr;
        QTest::addRow("5x7 recoloured, 8, DPR %g", dpr) << PropertyBag{} << false << true << 8 << dpr;
        QTest::addRow("board cell, 9 in orange on black, DPR %g", dpr) << board << false << false << 9 << dpr;
        QTest::addRow("board cell recoloured, 4, DPR %g", dpr) << board << false << true << 4 << dpr;
        QTest::addRow("board cell at full HD, 2, DPR %g", dpr) << fullHd << false << true << 2 << dpr;
        QTest::addRow("blank board cell, DPR %g", dpr) << board << false << true << -1 << dpr;
    }
    QTest::newRow("board cell recoloured, 7, DPR 1.5") << board << false << true << 7 << 1.5;
    QTest::newRow("small 3x5 cell, 5, DPR 1.5") << small << false << true << 5 << 1.5;
    QTest::newRow("small 3x5 cell, 3, DPR 1.25") << small << false << true << 3 << 1.25;
    QTest::newRow("lights of 266 pixels, 1, DPR 1") << huge << false << true << 1 << 1.0;
}

void CellPaintTest::lightCell() {
    QFETCH(PropertyBag, stored);
    QFETCH(bool, newCell);
    QFETCH(bool, recolour);
    QFETCH(int, caption);
    QFETCH(qreal, dpr);

    QWidget window;
    LED* led = createLED(&window, newCell ? nullptr : &stored);
    QVERIFY(led);
    if (recolour) {
        QCOMPARE(put(led, "LitColor", Amber), 0);
        QCOMPARE(put(led, "UnlitColor", DimBlue), 0);
        QCOMPARE(put(led, "BackColor", DarkGreen), 0);
    }
    QCOMPARE(put(led, "Caption", caption), 0);
    const QColor lit = toQColor(led->LitColor());
    const QColor unlit = toQColor(led->UnlitColor());
    const QColor surface = toQColor(led->surfaceColor());
    if (newCell) QCOMPARE(surface, QColor(Qt::black));

    const Sampler s = render(led, dpr);
    const QStringList grid = lightColours(led);
    const double d = led->LightDiameter().toInt();
    const double spacing = led->LightSpacing().toInt();
    const double pitch = d + spacing;

    // Every pixel of the control is painted.
    for (int y = 0; y < s.paintedHeight(); ++y)
        for (int x = 0; x < s.paintedWidth(); ++x)
            if (s.image.pixelColor(x, y) == Sentinel)
                QFAIL(qPrintable(QStringLiteral("pixel %1, %2 not painted").arg(x).arg(y)));

    int litSeen = 0;
    for (int r = 1; r <= LED::Rows; ++r) {
        for (int c = 1; c <= LED::Columns; ++c) {
            const double left = (c - 1) * pitch;
            const double top = (r - 1) * pitch;
            const double cx = left + d / 2;
            const double cy = top + d / 2;
            if (!s.contains(cx, cy)) continue; // outside the control
            const QString where = QStringLiteral("row %1 column %2").arg(r).arg(c);
            const bool isLit = grid[r - 1][c - 1] == u'X';
            litSeen += isLit;
            const QColor colour = isLit ? lit : unlit;
            QVERIFY2(s.at(cx, cy) == colour,
                     qPrintable(where + ": centre " + text(s.at(cx, cy)) + ", expected " + text(colour)));
            // Round: the corners of the light's square show the surface.
            QVERIFY2(s.at(left, top) == surface,
                     qPrintable(where + ": top left corner " + text(s.at(left, top))));
            if (s.contains(left + d - 0.01, top + d - 0.01))
                QVERIFY2(s.at(left + d - 0.01, top + d - 0.01) == surface,
                         qPrintable(where + ": bottom right corner"));
            // Between this light and its neighbours to the right and below, the surface.
            if (s.contains(left + pitch, top + pitch)) {
                QVERIFY2(s.at(left + d + spacing / 2, top + d + spacing / 2) == surface,
                         qPrintable(where + ": gap to the light below and right"));
                QVERIFY2(s.at(left + d + spacing / 2, cy) == surface,
                         qPrintable(where + ": gap to the light on the right " +
                                    text(s.at(left + d + spacing / 2, cy))));
            }
            if (colour == surface) continue;
            // Antialiased but sharp: across the light's middle row of pixels, each edge blends in at
            // most one pixel, and the light spans its diameter to within a pixel each side.
            const QPoint centre = s.device(cx, cy);
            const int x0 = s.device(left, top).x();
            const int x1 = std::min(s.device(left + d, top).x(), s.paintedWidth() - 1);
            int leftBlend = 0, rightBlend = 0, inside = 0;
            for (int x = x0; x <= x1; ++x) {
                const QColor p = s.image.pixelColor(x, centre.y());
                if (p == colour) ++inside;
                (x < centre.x() ? leftBlend : rightBlend) += blended(p, colour, surface);
            }
            QVERIFY2(
                leftBlend <= 1 && rightBlend <= 1,
                qPrintable(
                    where +
                    QStringLiteral(": edges blend over %1 and %2 pixels").arg(leftBlend).arg(rightBlend)));
            const double span = d / 15 * s.dpr;
            if (x1 == s.device(left + d, top).x())
                QVERIFY2(std::abs(inside - span) <= 2.0,
                         qPrintable(where +
                                    QStringLiteral(": %1 pixels across, diameter %2").arg(inside).arg(span)));
        }
    }
    QCOMPARE(litSeen > 0, caption >= 0 && caption <= 9);

    // Somewhere on a light's rim there are blended pixels: the lights are antialiased.
    if (litSeen > 0 && lit != surface) {
        int rim = 0;
        for (int y = 0; y < s.paintedHeight(); ++y)
            for (int x = 0; x < s.paintedWidth(); ++x)
                rim += blended(s.image.pixelColor(x, y), lit, surface) &&
                       blended(s.image.pixelColor(x, y), unlit, surface);
        QVERIFY2(rim > 0, "no antialiased pixels");
    }
}

void CellPaintTest::fractionalDevicePosition_data() {
    QTest::addColumn<qreal>("dpr");
    QTest::addColumn<QPoint>("offset"); // logical pixels
    QTest::newRow("DPR 1.25, one pixel in: the corner at 1.25") << 1.25 << QPoint(1, 1);
    QTest::newRow("DPR 1.25, three pixels in: the corner at 3.75") << 1.25 << QPoint(3, 3);
    QTest::newRow("DPR 1.5, one pixel right, two down") << 1.5 << QPoint(1, 2);
    QTest::newRow("DPR 2, one pixel in") << 2.0 << QPoint(1, 1);
}

// A cell whose corner falls inside a device pixel, as on a window at a fractional ratio: every light
// sits where its twips put it, round and sharp, with the surface between the lights.
void CellPaintTest::fractionalDevicePosition() {
    QFETCH(qreal, dpr);
    QFETCH(QPoint, offset);
    QWidget window;
    const PropertyBag board{{"digitc", 8}, {"lightd", 220}, {"spacing", 40}, {"digitw", 4}};
    LED* led = createLED(&window, &board);
    QVERIFY(led);
    QCOMPARE(put(led, "LitColor", Amber), 0);
    QCOMPARE(put(led, "UnlitColor", DimBlue), 0);
    QCOMPARE(put(led, "BackColor", DarkGreen), 0);
    const QSize size = led->size() + QSize(offset.x(), offset.y()) + QSize(2, 2);
    QImage image(QSize(int(std::ceil(size.width() * dpr)), int(std::ceil(size.height() * dpr))),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Sentinel);
    led->render(&image, offset);
    // The device pixel under a point given in twips from the control's top left corner.
    const auto device = [&](double x, double y) {
        return QPoint(int(std::floor((x / 15 + offset.x()) * dpr)),
                      int(std::floor((y / 15 + offset.y()) * dpr)));
    };
    const auto at = [&](double x, double y) { return image.pixelColor(device(x, y)); };
    const QColor surface = toQColor(DarkGreen);
    const QStringList grid = lightColours(led);

    QCOMPARE(image.pixelColor(device(0, 0) - QPoint(1, 1)), Sentinel); // nothing painted outside
    for (int r = 1; r <= 7; ++r) {
        for (int c = 1; c <= 4; ++c) {
            const double left = (c - 1) * 260;
            const double top = (r - 1) * 260;
            const QString where = QStringLiteral("row %1 column %2").arg(r).arg(c);
            const QColor colour = toQColor(grid[r - 1][c - 1] == u'X' ? Amber : DimBlue);
            QVERIFY2(at(left + 110, top + 110) == colour,
                     qPrintable(where + ": centre " + text(at(left + 110, top + 110))));
            QVERIFY2(at(left + 15, top + 15) == surface,
                     qPrintable(where + ": top left corner " + text(at(left + 1, top + 1))));
            if (c < 4)
                QVERIFY2(at(left + 240, top + 110) == surface, qPrintable(where + ": gap on the right"));
            // Across the middle row of pixels, each edge blends in at most one pixel.
            const QPoint centre = device(left + 110, top + 110);
            int leftBlend = 0, rightBlend = 0;
            for (int x = device(left, top).x(); x <= device(left + 220, top).x(); ++x)
                (x < centre.x() ? leftBlend : rightBlend) +=
                    blended(image.pixelColor(x, centre.y()), colour, surface);
            QVERIFY2(
                leftBlend <= 1 && rightBlend <= 1,
                qPrintable(
                    where +
                    QStringLiteral(": edges blend over %1 and %2 pixels").arg(leftBlend).arg(rightBlend)));
        }
    }
}

void CellPaintTest::unlitLightsDisappearIntoEqualSurface_data() {
    QTest::addColumn<qreal>("dpr");
    QTest::newRow("DPR 1") << 1.0;
    QTest::newRow("DPR 2") << 2.0;
}

// When the host gives BackColor and UnlitColor the same value, only the lit lights remain visible.
void CellPaintTest::unlitLightsDisappearIntoEqualSurface() {
    QFETCH(qreal, dpr);
    QWidget window;
    LED* led = createLED(&window);
    QVERIFY(led);
    QCOMPARE(put(led, "Caption", 1), 0);
    QCOMPARE(put(led, "BackColor", 0x303030), 0);
    QCOMPARE(put(led, "UnlitColor", 0x303030), 0);
    const Sampler s = render(led, dpr);
    // Columns 1 to 4 hold only unlit lights: their whole area is one even colour.
    const int right = s.device(4 * 260 - 60, 0).x();
    for (int y = 0; y < s.paintedHeight(); ++y)
        for (int x = 0; x < right; ++x)
            QVERIFY2(
                near(s.image.pixelColor(x, y), QColor(0x30, 0x30, 0x30), 1),
                qPrintable(
                    QStringLiteral("pixel %1, %2 is %3").arg(x).arg(y).arg(text(s.image.pixelColor(x, y)))));
    QCOMPARE(s.at(4 * 260 + 100, 100), QColor(Qt::red)); // the lit column
}

// The same cell on a shown window, taken from its own paint through grab().
void CellPaintTest::grabbedFromShownWindow() {
    QWidget window;
    window.resize(200, 200);
    const PropertyBag board{
        {"digitc", 9}, {"lightd", 220}, {"spacing", 40}, {"digitw", 4}, {"oncolor", Orange}};
    LED* led = createLED(&window, &board);
    QVERIFY(led);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QImage image = led->grab().toImage();
    const Sampler s{image, image.devicePixelRatio(), led->size()};
    QCOMPARE(s.at(110, 110), QColor(255, 128, 0)); // row 1, column 1 of the 9
    QCOMPARE(s.at(260 + 110, 260 + 110), QColor(Qt::black));
    QCOMPARE(s.at(3 * 260 + 110, 4 * 260 + 110), QColor(255, 128, 0)); // row 5, column 4
    QCOMPARE(s.at(110, 4 * 260 + 110), QColor(Qt::black));             // row 5, column 1
}

void CellPaintTest::turnedTarget_data() {
    QTest::addColumn<qreal>("angle");
    QTest::newRow("a quarter turn") << 90.0;
    QTest::newRow("a half turn") << 180.0;
}

// A cell rendered through a turned painter (a design tool's preview, a printout) still shows its
// character: each light centre lands where the turn takes it.
void CellPaintTest::turnedTarget() {
    QFETCH(qreal, angle);
    QWidget window;
    const PropertyBag board{
        {"digitc", 7}, {"lightd", 220}, {"spacing", 40}, {"digitw", 4}, {"oncolor", Orange}};
    LED* led = createLED(&window, &board);
    QVERIFY(led);
    QCOMPARE(put(led, "UnlitColor", DimBlue), 0);
    const QSize size = led->size();
    QImage image(angle == 90 ? size.transposed() : size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Sentinel);
    QTransform turn;
    turn.translate(image.width() / 2.0, image.height() / 2.0)
        .rotate(angle)
        .translate(-size.width() / 2.0, -size.height() / 2.0);
    {
        QPainter painter(&image);
        painter.setTransform(turn);
        led->render(&painter);
    }
    const QStringList grid = lightColours(led);
    for (int r = 1; r <= 7; ++r) {
        for (int c = 1; c <= 4; ++c) {
            const QPointF centre((c - 1) * 260 / 15.0 + 220 / 30.0, (r - 1) * 260 / 15.0 + 220 / 30.0);
            const QPoint at = turn.map(centre).toPoint();
            const QColor expected = toQColor(grid[r - 1][c - 1] == u'X' ? Orange : DimBlue);
            QVERIFY2(
                image.pixelColor(at) == expected,
                qPrintable(
                    QStringLiteral("row %1 column %2: %3").arg(r).arg(c).arg(text(image.pixelColor(at)))));
        }
    }
}

void CellPaintTest::sevenSegmentDigit_data() {
    QTest::addColumn<qreal>("dpr");
    QTest::addColumn<int>("caption");
    QTest::addColumn<QString>("segments");
    QTest::newRow("2 at DPR 1") << 1.0 << 2 << "LULLLUL";
    QTest::newRow("2 at DPR 2") << 2.0 << 2 << "LULLLUL";
    QTest::newRow("7 at DPR 1.5") << 1.5 << 7 << "LULUULU";
}

void CellPaintTest::sevenSegmentDigit() {
    QFETCH(qreal, dpr);
    QFETCH(int, caption);
    QFETCH(QString, segments);
    QWidget window;
    ledlines* digit = createLedlines(&window);
    QVERIFY(digit);
    QCOMPARE(put(digit, "LitColor", Amber), 0);
    QCOMPARE(put(digit, "UnlitColor", DimBlue), 0);
    QCOMPARE(put(digit, "BackColor", DarkGreen), 0);
    QCOMPARE(put(digit, "Size", 150), 0);
    QCOMPARE(put(digit, "Caption", caption), 0);
    const Sampler s = render(digit, dpr);
    const QColor surface = toQColor(DarkGreen);

    for (int i = 1; i <= 7; ++i) {
        const ledlines::Line& l = digit->ledLine(i);
        const QColor colour = toQColor(segments[i - 1] == u'L' ? Amber : DimBlue);
        const double mx = (l.x1 + l.x2) / 2.0;
        const double my = (l.y1 + l.y2) / 2.0;
        const QString where = QStringLiteral("line %1").arg(i);
        QVERIFY2(s.at(mx, my) == colour, qPrintable(where + ": middle " + text(s.at(mx, my))));
        // The line is l.width pixels thick: inside a pixel short of its half width it shows its
        // colour, a pixel and a half beyond it the surface.
        const bool horizontal = l.y1 == l.y2;
        const double inside = (l.width / 2.0 - 1) * 15;
        const double outside = (l.width / 2.0 + 1.5) * 15;
        const QPointF across = horizontal ? QPointF(0, 1) : QPointF(1, 0);
        QVERIFY2(s.at(mx + across.x() * inside, my + across.y() * inside) == colour,
                 qPrintable(where + ": inside"));
        QVERIFY2(s.at(mx - across.x() * inside, my - across.y() * inside) == colour,
                 qPrintable(where + ": inside"));
        QVERIFY2(s.at(mx + across.x() * outside, my + across.y() * outside) == surface,
                 qPrintable(where + ": outside"));
        QVERIFY2(s.at(mx - across.x() * outside, my - across.y() * outside) == surface,
                 qPrintable(where + ": outside"));
    }
    // The surface fills the margins and the two boxes of the figure.
    QCOMPARE(s.at(5, 5), surface);
    QCOMPARE(s.at(10 + 3.5 * 150, 10 + 3.5 * 150), surface);
    QCOMPARE(s.at(10 + 3.5 * 150, 10 + 8.5 * 150), surface);
    QCOMPARE(s.at(digit->Width() - 10, 10 + 6 * 150), surface);
}

QTEST_MAIN(CellPaintTest)
#include "tst_cellpaint.moc"
