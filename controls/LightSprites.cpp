#include "LightSprites.h"

#include <QPainter>

#include <cmath>

namespace glowcell {

namespace {

// Diameters are compared to a 64th of a pixel: finer differences do not change a pixel.
constexpr double DiameterSteps = 64.0;

// A board needs two colours, one or two diameters and a few offsets; the bound only matters while a
// window is being resized or a host keeps changing colours, and then drops what is no longer used.
constexpr qsizetype MaxSprites = 256;

} // namespace

LightSprites& LightSprites::shared() {
    static LightSprites sprites;
    return sprites;
}

const QImage& LightSprites::sprite(double diameter, QRgb color, int phaseX, int phaseY) {
    const quint64 steps = quint64(std::lround(diameter * DiameterSteps)) & 0xFFFFF;
    const quint64 key = (steps << 40) | (quint64(color) << 8) | (quint64(phaseX) << 4) | quint64(phaseY);
    auto it = m_images.constFind(key);
    if (it != m_images.constEnd()) return *it;

    if (m_images.size() >= MaxSprites) m_images.clear();
    const double dx = double(phaseX) / Phases;
    const double dy = double(phaseY) / Phases;
    QImage image(int(std::ceil(dx + diameter)), int(std::ceil(dy + diameter)),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgb(color));
    p.drawEllipse(QRectF(dx, dy, diameter, diameter));
    p.end();
    return *m_images.insert(key, image);
}

} // namespace glowcell
