/*
 * Turns a rendered image of a board window back into text by sampling pixels. The clock, score and
 * shot clock readers walk their cells in order, get one character per cell from the cell reader,
 * and leave out the blanks that dark cells give. Widget positions are mapped into the window and
 * scaled by the image's device pixel ratio, so the image must show that same window from its top
 * left corner. Colours are compared with a tolerance throughout.
 */
#include "BoardReader.h"

#include "board/frmShotClock.h"
#include "board/frmTallyrun.h"
#include "platform/core/Dispatch.h"
#include "platform/widgets/StandardControls.h"

#include <QColor>

#include <cmath>

namespace BoardReader {

namespace {

// The ten digits on a 4 x 7 cell, row 1 at the top: the reference a reading is compared with.
const char* const Digits4x7[10][7] = {
    {"XXXX", "X..X", "X..X", "X..X", "X..X", "X..X", "XXXX"},
    {"...X", "...X", "...X", "...X", "...X", "...X", "...X"},
    {"XXXX", "...X", "...X", "XXXX", "X...", "X...", "XXXX"},
    {"XXXX", "...X", "...X", "XXXX", "...X", "...X", "XXXX"},
    {"X..X", "X..X", "X..X", "XXXX", "...X", "...X", "...X"},
    {"XXXX", "X...", "X...", "XXXX", "...X", "...X", "XXXX"},
    {"XXXX", "X...", "X...", "XXXX", "X..X", "X..X", "XXXX"},
    {"XXXX", "...X", "...X", "...X", "...X", "...X", "...X"},
    {"XXXX", "X..X", "X..X", "XXXX", "X..X", "X..X", "XXXX"},
    {"XXXX", "X..X", "X..X", "XXXX", "...X", "...X", "XXXX"},
};

int intProperty(QObject* o, const char* name) {
    return platform::Dispatch::GetProperty(o, QLatin1String(name)).value.toInt();
}

} // namespace

// Sums the three channel differences and ignores alpha: (255,0,0) against (230,20,10) gives 25 +
// 20 + 10 = 55 and matches, while a sum of 60 does not.
bool near(QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b)) < 60;
}

QRgb centreColor(const QImage& shot, const QWidget& window, const QWidget* widget) {
    const double dpr = shot.devicePixelRatio();
    const QPointF c =
        QPointF(widget->mapTo(&window, QPoint(0, 0))) + QPointF(widget->width(), widget->height()) / 2;
    // Widget coordinates are logical and image pixels physical: a centre at (25,40) with a ratio
    // of 2 is read at (50,80).
    return shot.pixel(int(c.x() * dpr), int(c.y() * dpr));
}

QChar readCell(const QImage& shot, const QWidget& window, const board::LightCell& cell, QRgb lit) {
    platform::Control* c = cell.control();
    if (!c) return u'?';
    const int d = intProperty(c, "LightDiameter");
    const int pitch = d + intProperty(c, "LightSpacing");
    const int w = intProperty(c, "DigitWidth");
    const int h = intProperty(c, "DigitHeight");
    // The grid and the digit table are fixed at 4 x 7, so another size would be indexed out of
    // bounds below.
    if (w != 4 || h != 7) return u'?';
    const double dpr = shot.devicePixelRatio();
    const QPoint origin = c->mapTo(&window, QPoint(0, 0));
    const QWidget* container = c->parentWidget();
    const QRect visible(container->mapTo(&window, QPoint(0, 0)), container->size());

    QString grid[7];
    bool anyHidden = false;
    for (int r = 0; r < h; ++r) {
        for (int col = 0; col < w; ++col) {
            // Dividing by 15 turns the light measures into pixels: diameter 90 and spacing 30 give
            // a pitch of 120, so column 2 is centred (240 + 45) / 15 = 19 pixels from the cell's
            // left edge.
            const QPointF centre =
                QPointF(origin) + QPointF(col * pitch + d / 2.0, r * pitch + d / 2.0) / 15.0;
            // The parent clips its children, so a pixel outside it would belong to something else;
            // '-' marks the light as unknown.
            if (!visible.contains(centre.toPoint())) {
                grid[r] += u'-';
                anyHidden = true;
                continue;
            }
            const QRgb px = shot.pixel(int(centre.x() * dpr), int(centre.y() * dpr));
            grid[r] += near(px, lit) ? u'X' : u'.';
        }
    }
    bool dark = true;
    for (const QString& row : grid)
        dark = dark && !row.contains(u'X');
    // This has to come before the matching, where hidden lights fit any pattern: a wholly hidden
    // cell would otherwise read as 1.
    if (dark) return u' ';
    for (int digit = 0; digit < 10; ++digit) {
        bool match = true;
        for (int r = 0; r < 7 && match; ++r)
            for (int col = 0; col < 4 && match; ++col)
                match = grid[r][col] == u'-' || grid[r][col] == QLatin1Char(Digits4x7[digit][r][col]);
        // A cell that is mostly hidden shows only its right column: a lit column is a 1.
        if (match && (!anyHidden || digit == 1)) return QChar(u'0' + digit);
    }
    return u'?';
}

QString readClock(const QImage& shot, const board::frmTallyrun& window, QRgb lit, QRgb dotColor) {
    QString out;
    for (int i = 1; i <= 4; ++i) {
        const QChar ch = readCell(shot, window, window.Time[i], lit);
        // The separator goes in ahead of the third cell's digit. Both dots lit give a colon, the
        // lower alone a point, and any other state '?', so a completely dark clock reads "?" and
        // not an empty string.
        if (i == 3) {
            const bool upper = near(centreColor(shot, window, window.Shape2[0]), dotColor);
            const bool lower = near(centreColor(shot, window, window.Shape2[1]), dotColor);
            out += upper && lower ? u':' : lower ? u'.' : u'?';
        }
        if (ch != u' ') out += ch;
    }
    return out;
}

QString readScore(const QImage& shot, const board::frmTallyrun& window, bool home, QRgb lit) {
    const auto& cells = home ? window.Home : window.Visitor;
    QString out;
    for (const auto& cell : cells) {
        const QChar ch = readCell(shot, window, cell, lit);
        if (ch != u' ') out += ch;
    }
    return out;
}

QString readShotClock(const QImage& shot, const board::frmShotClock& window, QRgb lit) {
    QString out;
    for (std::size_t i = 0; i < window.Shot.size(); ++i) {
        const QChar ch = readCell(shot, window, window.Shot[i], lit);
        // The point is tested before the second digit is added, so cells 4 and 9 with a lit point
        // give "4.9".
        if (i == 1 && near(centreColor(shot, window, window.shpPoint), lit)) out += u'.';
        if (ch != u' ') out += ch;
    }
    return out;
}

} // namespace BoardReader
