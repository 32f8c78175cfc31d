#include "LightArt.h"

#include <QPainter>

#include <initializer_list>

namespace assets {

namespace {

/// A picture in lights: a rows x columns grid of round lights ("X" lit, " " none, anything else unlit) on a
/// dark rounded panel with a light border, in a square of `extent` units.
struct LightPanel {
    double extent;
    QRectF panel;
    double borderWidth;
    double cornerRadius;
    QPointF firstLight; // top left of the first light's bounding square
    QPointF pitch;      // from one light to the next, across and down
    double lightDiameter;
    std::initializer_list<const char*> rows;
};

// The one drawing routine of the program's light art: icon and logo alike.
void drawLightPanel(QPainter& p, double side, const LightPanel& art) {
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(side / art.extent, side / art.extent);
    p.setPen(QPen(QColor(255, 255, 255), art.borderWidth));
    p.setBrush(QColor(0, 0, 0));
    p.drawRoundedRect(art.panel, art.cornerRadius, art.cornerRadius);
    p.setPen(Qt::NoPen);
    int r = 0;
    for (const char* row : art.rows) {
        for (int c = 0; row[c]; ++c) {
            if (row[c] == ' ') continue;
            p.setBrush(row[c] == 'X' ? QColor(255, 128, 0) : QColor(60, 30, 0));
            p.drawEllipse(QRectF(art.firstLight.x() + c * art.pitch.x(),
                                 art.firstLight.y() + r * art.pitch.y(), art.lightDiameter,
                                 art.lightDiameter));
        }
        ++r;
    }
}

// An "8" of 3 x 5 lights; the middle column of rows 2 and 4 stays dark.
const LightPanel Icon{64, QRectF(4.5, 1.5, 55, 61),           3, 9, QPointF(14, 8), QPointF(13, 10.5),
                      10, {"XXX", "X.X", "XXX", "X.X", "XXX"}};

// A basketball of 13 x 13 lights: the ball lit, its four seams dark, no lights outside it.
const LightPanel Logo{126,
                      QRectF(3, 3, 120, 120),
                      4,
                      16,
                      QPointF(11.5, 11.5),
                      QPointF(8, 8),
                      7,
                      {
                          "    XX.XX    ",
                          "  XXXX.XXXX  ",
                          " .XXXX.XXXX. ",
                          " X.XXX.XXX.X ",
                          "XXX.XX.XX.XXX",
                          "XXX.XX.XX.XXX",
                          ".............",
                          "XXX.XX.XX.XXX",
                          "XXX.XX.XX.XXX",
                          " X.XXX.XXX.X ",
                          " .XXXX.XXXX. ",
                          "  XXXX.XXXX  ",
                          "    XX.XX    ",
                      }};

// The panel on a transparent square image of side x side pixels.
QImage render(const LightPanel& panel, int side) {
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    drawLightPanel(p, side, panel);
    return image;
}

} // namespace

QImage iconImage(int size) {
    return render(Icon, size);
}

QImage logoImage(qreal devicePixelRatio) {
    QImage image = render(Logo, qRound(LogoSize * devicePixelRatio));
    image.setDevicePixelRatio(devicePixelRatio);
    return image;
}

} // namespace assets
