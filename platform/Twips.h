#pragma once

#include <QRect>
#include <QRectF>
#include <QtGlobal>

#include <algorithm>

#include <cmath>

namespace platform {

/// Lengths of windows and controls are in twips: 1440 to the inch. Qt does the device scaling, so a
/// logical pixel is always 15 twips (96 logical pixels to the inch). This is the one place that knows.
inline constexpr int TwipsPerInch = 1440;
inline constexpr int TwipsPerPixel = 15;

/// Twips to logical pixels, as an exact fraction (for painting).
constexpr double pixelsF(double twips) {
    return twips / TwipsPerPixel;
}
/// Twips to whole logical pixels, rounded to the nearest.
inline int pixels(double twips) {
    return int(std::lround(twips / TwipsPerPixel));
}
/// Logical pixels to twips.
constexpr double twips(double pixels) {
    return pixels * TwipsPerPixel;
}

/// A rectangle in twips as whole logical pixels. Both edges are rounded, not the size, so that
/// neighbours that touch in twips touch on screen.
inline QRect pixelRect(const QRectF& t) {
    const int x = pixels(t.left());
    const int y = pixels(t.top());
    return QRect(x, y, std::max(0, pixels(t.left() + t.width()) - x),
                 std::max(0, pixels(t.top() + t.height()) - y));
}

/// Points to logical pixels at 96 pixels to the inch.
constexpr double pointsToPixels(double points) {
    return points * 96.0 / 72.0;
}

} // namespace platform
