#pragma once

#include <QHash>
#include <QImage>
#include <QRgb>

namespace glowcell {

/// Ready-drawn lights for the dot-matrix cell's paint: antialiased discs rendered once at device
/// resolution, one per diameter, colour and sub-pixel offset, so that a paint only copies pixels and
/// the lights stay as sharp as a directly drawn circle at any device pixel ratio. The discs depend
/// only on their key, so all cells share them: the board's cells alike need one set between them.
class LightSprites {
public:
    /// The set all cells draw from (cells live on the user-interface thread only).
    static LightSprites& shared();

    /// Sub-pixel offsets are kept to this fraction of a device pixel.
    static constexpr int Phases = 4;
    /// Above this diameter in device pixels a sprite costs more memory than drawing the disc.
    static constexpr double MaxDiameter = 256.0;

    /// The disc of the given diameter (device pixels) and colour, drawn phaseX / Phases and
    /// phaseY / Phases of a pixel right of and below the image's top left corner.
    const QImage& sprite(double diameter, QRgb color, int phaseX, int phaseY);

    void clear() { m_images.clear(); }

private:
    QHash<quint64, QImage> m_images;
};

} // namespace glowcell
