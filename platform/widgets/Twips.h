#pragma once

#include "platform_widgets_export.h"

#include <QRect>
#include <QRectF>
#include <QWidget>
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

/// The position and size of a control in twips, relative to its container: what its container
/// properties Left, Top, Width and Height hold. A value that is not a number is a TypeMismatch, one
/// whose pixels lie beyond the largest widget size Qt knows (QWIDGETSIZE_MAX) an Overflow; either
/// leaves the geometry as it was. A negative width or height is taken as 0.
class PLATFORM_WIDGETS_EXPORT TwipsGeometry {
public:
    /// The largest position or size, either way, in twips.
    static constexpr double Limit = 16777215.0 * TwipsPerPixel;

    const QRectF& rect() const { return m_twips; }
    /// The geometry in whole logical pixels, as pixelRect() rounds it.
    QRect pixels() const { return pixelRect(m_twips); }

    void setLeft(double twips);
    void setTop(double twips);
    void setWidth(double twips);
    void setHeight(double twips);
    /// All four at once; nothing changes unless all four are valid.
    void move(double left, double top, double width, double height);

private:
    QRectF m_twips;
};

/// What every control placed in twips has: the container properties Left, Top, Width and Height,
/// and Move. A change is applied to the widget's geometry at once; a value out of range raises
/// ControlError (see TwipsGeometry) and keeps the old geometry. Derived classes declare the four as
/// Q_PROPERTY so that late-bound callers reach them by name.
class PLATFORM_WIDGETS_EXPORT TwipsPlaced {
public:
    double Left() const { return m_geometry.rect().left(); }
    double Top() const { return m_geometry.rect().top(); }
    double Width() const { return m_geometry.rect().width(); }
    double Height() const { return m_geometry.rect().height(); }
    void setLeft(double twips);
    void setTop(double twips);
    void setWidth(double twips);
    void setHeight(double twips);
    /// Position and size in twips at once.
    void Move(double left, double top, double width, double height);
    QRectF twipsGeometry() const { return m_geometry.rect(); }

protected:
    explicit TwipsPlaced(QWidget* self) : m_self(self) {}
    ~TwipsPlaced() = default;

private:
    void apply();
    QWidget* m_self;
    TwipsGeometry m_geometry;
};

/// Points to logical pixels at 96 pixels to the inch.
constexpr double pointsToPixels(double points) {
    return points * 96.0 / 72.0;
}

} // namespace platform
