#include "LED.h"

#include "Library.h"
#include "RepaintIfChanged.h"
#include "TypeLibrary.h"
#include "platform/core/ControlError.h"
#include "platform/core/Numeric.h"
#include "platform/core/PropertyBag.h"
#include "platform/widgets/Twips.h"

#include <QCache>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>

#include <cmath>

namespace glowcell {

using platform::add16;
using platform::ControlError;
using platform::ErrorCode;
using platform::mul16;
using platform::mul32;
using platform::OleColor;
using platform::sub16;
using platform::sub32;
using platform::TwipsPerPixel;

namespace {

// Defaults of the property store: what a saved cell leaves out.
constexpr qint16 DefaultCaption = 0;
constexpr qint16 DefaultDiameter = 200;
constexpr qint16 DefaultSpacing = 60;
constexpr qint16 DefaultWidth = 5;
constexpr qint16 DefaultHeight = 7;
constexpr qint32 DefaultBackColor = 0;
constexpr qint32 DefaultLitColor = 255;
constexpr qint32 DefaultUnlitColor = 0;

// The template light of the design: red, 120 x 120 at (360, 360), never shown.
constexpr OleColor TemplateColor = 0x000000FF;
constexpr qint32 TemplatePlace = 360;

// Segments of each digit, in the order they are lit; 0 ends a list.
constexpr int DigitSegments[10][8] = {
    {1, 2, 3, 4, 5, 7, 0}, {3, 4, 0},       {2, 3, 6, 5, 7, 0},
    {3, 4, 5, 6, 7, 0},    {1, 3, 4, 6, 0}, {1, 4, 5, 6, 7, 0},
    {1, 2, 4, 5, 6, 7, 0}, {3, 4, 5, 0},    {1, 2, 3, 4, 5, 6, 7, 0},
    {1, 3, 4, 5, 6, 7, 0},
};

constexpr quint64 AllLights = (quint64(1) << LED::LightCount) - 1;

// Light n (1..63) stands at row (n - 1) / 7 and column (n - 1) % 7, counted from 0.
constexpr int rowOf(int n) {
    return (n - 1) / LED::Columns;
}
constexpr int columnOf(int n) {
    return (n - 1) % LED::Columns;
}
// The light at row r and column c, both counted from 1.
constexpr int lightAt(int r, int c) {
    return (r - 1) * LED::Columns + c;
}
// Whether light n is lit in a mask: bit n - 1.
constexpr bool isOn(quint64 lit, int n) {
    return (lit >> (n - 1)) & 1;
}

bool fits16(qint32 value) {
    return value >= -32768 && value <= 32767;
}

// The grid's index test covers rows 0 to 9 and columns 0 to 7; row 0 and column 0 pass it but hold
// no light.
void setLit(qint32 row, qint32 column, quint64& lit) {
    if (row < 0 || row > LED::Rows || column < 0 || column > LED::Columns)
        throw ControlError(ErrorCode::SubscriptOutOfRange);
    if (row > 0 && column > 0) lit |= quint64(1) << (lightAt(row, column) - 1);
}

// The pictures of cells at device resolution, shared by all cells: the board's clock cells show the
// same ten characters in the same size and colours, so after a minute every tick only copies pixels.
// A picture depends on nothing but its key.
struct PictureKey {
    quint64 lit;
    QRgb litColor;
    QRgb unlitColor;
    QRgb surface;
    qint16 diameter;
    qint16 pitch;
    QSize pixels;  // the picture's size in device pixels
    qint32 scale;  // device pixels per logical pixel, in 1/4096
    qint32 phaseX; // where the control's corner falls inside the first device pixel, in 1/64
    qint32 phaseY;
    bool operator==(const PictureKey&) const = default;
};

size_t qHash(const PictureKey& k, size_t seed = 0) {
    return qHashMulti(seed, k.lit, k.litColor, k.unlitColor, k.surface, k.diameter, k.pitch, k.pixels.width(),
                      k.pixels.height(), k.scale, k.phaseX, k.phaseY);
}

constexpr int PhaseSteps = 64; // finer offsets than a 64th of a device pixel change no pixel
constexpr int ScaleSteps = 4096;
// The cache's bound in bytes; a picture above an eighth of it is painted directly every time (a
// cell blown up far beyond any screen, say).
constexpr qsizetype MaxPictureBytes = 32 * 1024 * 1024;

QCache<PictureKey, QImage>& pictures() {
    static QCache<PictureKey, QImage> cache(MaxPictureBytes);
    return cache;
}

} // namespace

bool LED::Character::looksLike(const Character& other) const {
    return lit == other.lit && (lit == 0 || litColor == other.litColor) &&
           (lit == AllLights || unlitColor == other.unlitColor);
}

LED::LED(QWidget* parent) : platform::Control(parent) {
    Library::instanceCreated();
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Creation: the initial values are already in the members; then the arrangement and the
    // character 0.
    ArrangeLights();
    showCaption(0);
}

LED::~LED() {
    Library::instanceDestroyed();
}

const platform::ClassInfo* LED::classInfo() const {
    return glowcellTypeLibrary().findClass("LED");
}

void LED::InitProperties() {}

void LED::ReadProperties(const platform::PropertyBag& bag) {
    RepaintIfChanged repaint(*this);
    m_caption = platform::toInt16(bag.ReadProperty("DigitC", DefaultCaption));
    m_lightDiameter = platform::toInt16(bag.ReadProperty("LightD", DefaultDiameter));
    m_lightSpacing = platform::toInt16(bag.ReadProperty("Spacing", DefaultSpacing));
    m_digitWidth = platform::toInt16(bag.ReadProperty("DigitW", DefaultWidth));
    m_digitHeight = platform::toInt16(bag.ReadProperty("DigitH", DefaultHeight));
    giveSurface(platform::toInt32(bag.ReadProperty("BColor", DefaultBackColor)));
    m_litColor = platform::toInt32(bag.ReadProperty("OnColor", DefaultLitColor));
    m_unlitColor = platform::toInt32(bag.ReadProperty("OffColor", DefaultUnlitColor));
    m_templateDiameter = m_lightDiameter;
    showCaption(m_caption);
    ArrangeLights();
}

void LED::WriteProperties(platform::PropertyBag& bag) const {
    bag.WriteProperty("DigitC", QVariant::fromValue(m_caption), DefaultCaption);
    bag.WriteProperty("LightD", QVariant::fromValue(m_lightDiameter), DefaultDiameter);
    bag.WriteProperty("Spacing", QVariant::fromValue(m_lightSpacing), DefaultSpacing);
    bag.WriteProperty("DigitW", QVariant::fromValue(m_digitWidth), DefaultWidth);
    bag.WriteProperty("DigitH", QVariant::fromValue(m_digitHeight), DefaultHeight);
    bag.WriteProperty("BColor", QVariant::fromValue(m_backColor), DefaultBackColor);
    bag.WriteProperty("OnColor", QVariant::fromValue(m_litColor), DefaultLitColor);
    bag.WriteProperty("OffColor", QVariant::fromValue(m_unlitColor), DefaultUnlitColor);
}

void LED::setDigitHeight(qint32 value) {
    RepaintIfChanged repaint(*this);
    m_digitHeight = platform::toInt16(double(value));
    resizeToCharacter();
    showCaption(m_caption);
}

void LED::setDigitWidth(qint32 value) {
    RepaintIfChanged repaint(*this);
    m_digitWidth = platform::toInt16(double(value));
    resizeToCharacter();
    showCaption(m_caption);
}

void LED::setCaption(qint16 value) {
    RepaintIfChanged repaint(*this);
    showCaption(value);
}

void LED::setLightDiameter(const QVariant& value) {
    const qint16 diameter = platform::toInt16(value);
    RepaintIfChanged repaint(*this);
    m_lightDiameter = diameter;
    ArrangeLights();
}

void LED::setLightSpacing(const QVariant& value) {
    const qint16 spacing = platform::toInt16(value);
    RepaintIfChanged repaint(*this);
    m_lightSpacing = spacing;
    ArrangeLights();
}

void LED::setBackColor(qint32 value) {
    RepaintIfChanged repaint(*this);
    giveSurface(value);
}

void LED::setLitColor(qint32 value) {
    RepaintIfChanged repaint(*this);
    m_litColor = value;
    showCaption(m_caption);
}

void LED::setUnlitColor(qint32 value) {
    RepaintIfChanged repaint(*this);
    m_unlitColor = value;
    showCaption(m_caption);
}

QVariant LED::InitiateLEDS() {
    RepaintIfChanged repaint(*this);
    m_templateDiameter = m_lightDiameter;
    placeLights();
    return {};
}

LED::Light LED::shpPixel(int n) const {
    if (n == 0)
        return {TemplatePlace, TemplatePlace, m_templateDiameter, m_templateDiameter, false, TemplateColor};
    if (n < 0 || n > LightCount) return {};
    const Placement& p = placementOf(n);
    return {columnOf(n) * p.pitch,
            rowOf(n) * p.pitch,
            p.diameter,
            p.diameter,
            true,
            isOn(m_shown.lit, n) ? m_shown.litColor : m_shown.unlitColor};
}

bool LED::isLit(int r, int c) const {
    if (r < 1 || r > Rows || c < 1 || c > Columns) return false;
    return isOn(m_shown.lit, lightAt(r, c));
}

void LED::giveSurface(OleColor color) {
    m_backColor = color;
    m_surface = color;
}

void LED::ArrangeLights() {
    placeLights();
    resizeToCharacter();
}

void LED::placeLights() {
    const qint16 pitch = add16(m_lightDiameter, m_lightSpacing);
    // Row by row, as the design places them: the first light whose left or top edge leaves 16 bits
    // stops the placing with an overflow; the lights before it have their new places, the others
    // keep their old ones.
    int placed = 0;
    while (placed < LightCount && fits16(columnOf(placed + 1) * pitch) && fits16(rowOf(placed + 1) * pitch))
        ++placed;
    place({m_lightDiameter, pitch, placed});
    if (placed < LightCount) throw ControlError(ErrorCode::Overflow);
}

void LED::place(const Placement& placement) {
    // Only a placement that moves or resizes a light is kept (and counts as a change).
    bool moves = m_placements.empty();
    int from = 1;
    for (const Placement& p : m_placements) {
        if (from > placement.count) break;
        if (p.diameter != placement.diameter || p.pitch != placement.pitch) moves = true;
        from = p.count + 1;
    }
    if (!moves || placement.count == 0) return;
    std::erase_if(m_placements, [&](const Placement& p) { return p.count <= placement.count; });
    m_placements.insert(m_placements.begin(), placement);
    ++m_arrangement;
}

const LED::Placement& LED::placementOf(int n) const {
    for (const Placement& p : m_placements)
        if (p.count >= n) return p;
    return m_placements.back(); // not reached: the oldest placement covers all lights
}

void LED::resizeToCharacter() {
    const qint16 pitch = add16(m_lightDiameter, m_lightSpacing);
    const qint32 width = sub32(mul32(pitch, m_digitWidth), m_lightSpacing);
    const qint32 height = sub32(mul32(pitch, m_digitHeight), m_lightSpacing);
    // Both at once: one geometry change, not one for the width and another for the height.
    Move(Left(), Top(), width, height);
}

void LED::showCaption(qint16 value) {
    m_caption = value;
    LitLights lit = 0;
    if (value >= 0 && value <= 9)
        for (const int* s = DigitSegments[value]; *s; ++s)
            LightSegment(qint16(*s), lit);
    // Every light takes its colour, as the design does on every assignment; whether that looks any
    // different is for the repaint to tell.
    m_shown = {lit, m_litColor, m_unlitColor};
}

void LED::LightSegment(qint16 segment, LitLights& lit) const {
    const qint16 w = m_digitWidth;
    const qint16 h = m_digitHeight;
    const qint16 m = platform::toInt16(h / 2.0 + 0.5); // the middle row, shared by both halves
    // The lower half ends at 2M - 1, worked out only by the segments that use it: for a height far
    // out of range the upper segments meet the grid's index test before that product can overflow.
    auto lowerEnd = [m] { return sub16(mul16(2, m), 1); };
    switch (segment) {
    case 1: // upper left
        for (qint32 r = 1; r <= m; ++r)
            setLit(r, 1, lit);
        break;
    case 2: // lower left
        for (qint32 r = m, end = lowerEnd(); r <= end; ++r)
            setLit(r, 1, lit);
        break;
    case 3: // upper right
        for (qint32 r = 1; r <= m; ++r)
            setLit(r, w, lit);
        break;
    case 4: // lower right
        for (qint32 r = m, end = lowerEnd(); r <= end; ++r)
            setLit(r, w, lit);
        break;
    case 5: // top
        for (qint32 c = 1; c <= w; ++c)
            setLit(1, c, lit);
        break;
    case 6: // middle
        for (qint32 c = 1; c <= w; ++c)
            setLit(m, c, lit);
        break;
    case 7: // bottom
        for (qint32 c = 1; c <= w; ++c)
            setLit(h, c, lit);
        break;
    default:
        break;
    }
}

void LED::Show() {
    // Runs from Qt's show event: a size that does not compute leaves the control as it is.
    try {
        resizeToCharacter();
    } catch (const ControlError&) {
    }
}

QRect LED::changedArea(const Look& before) const {
    if (before.surface != m_surface || before.arrangement != m_arrangement) return rect();
    const auto colourOf = [](const Character& c, int n) {
        return isOn(c.lit, n) ? c.litColor : c.unlitColor;
    };
    // One rectangle around them all: a painter clipped to a rectangle copies the cell's picture
    // straight, where a region of many rectangles costs more than the pixels it spares.
    QRect area;
    for (int n = 1; n <= LightCount; ++n) {
        const Placement& p = placementOf(n);
        if (p.diameter <= 0 || colourOf(before.shown, n) == colourOf(m_shown, n)) continue;
        // The light's square, and a pixel more for the antialiased edge and for where the cell
        // falls between device pixels.
        const double left = columnOf(n) * p.pitch;
        const double top = rowOf(n) * p.pitch;
        const int x0 = int(std::floor(left / TwipsPerPixel)) - 1;
        const int y0 = int(std::floor(top / TwipsPerPixel)) - 1;
        const int x1 = int(std::ceil((left + p.diameter) / TwipsPerPixel)) + 1;
        const int y1 = int(std::ceil((top + p.diameter) / TwipsPerPixel)) + 1;
        area |= QRect(x0, y0, x1 - x0, y1 - y0);
    }
    return area & rect();
}

void LED::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    if (paintPicture(p)) return;
    // Directly, in twips on top of whatever transform the painter has: a turned or sheared target
    // (a preview, a printout), a cell far larger than any screen, or lights left half-placed by an
    // overflow.
    p.fillRect(event->rect(), platform::toQColor(m_surface));
    p.scale(1.0 / TwipsPerPixel, 1.0 / TwipsPerPixel);
    paintLights(p, QRectF(platform::twips(event->rect().x()), platform::twips(event->rect().y()),
                          platform::twips(event->rect().width()), platform::twips(event->rect().height())));
}

// The lights in twips, antialiased; the painter's transform takes them to the device, so they are
// as sharp as the device allows at any device pixel ratio.
void LED::paintLights(QPainter& p, const QRectF& area) const {
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const QColor lit = platform::toQColor(m_shown.litColor);
    const QColor unlit = platform::toQColor(m_shown.unlitColor);
    for (int n = 1; n <= LightCount; ++n) {
        const Placement& placement = placementOf(n);
        if (placement.diameter <= 0) continue;
        const QRectF disc(columnOf(n) * placement.pitch, rowOf(n) * placement.pitch, placement.diameter,
                          placement.diameter);
        if (!disc.intersects(area)) continue;
        p.setBrush(isOn(m_shown.lit, n) ? lit : unlit);
        p.drawEllipse(disc);
    }
}

// The cell as one picture at device resolution, made once per character, geometry, colours, size,
// device pixel ratio and sub-pixel position, and copied to whole device pixels. That needs a
// painter that only scales and moves, and one placement for all lights.
bool LED::paintPicture(QPainter& p) {
    const QTransform toDevice = p.deviceTransform();
    const double scale = toDevice.m11();
    if (toDevice.type() > QTransform::TxScale || scale <= 0 || !qFuzzyCompare(scale, toDevice.m22()) ||
        m_placements.size() != 1)
        return false;
    double left = std::floor(toDevice.dx());
    double top = std::floor(toDevice.dy());
    int phaseX = int(std::lround((toDevice.dx() - left) * PhaseSteps));
    int phaseY = int(std::lround((toDevice.dy() - top) * PhaseSteps));
    if (phaseX == PhaseSteps) {
        phaseX = 0;
        left += 1;
    }
    if (phaseY == PhaseSteps) {
        phaseY = 0;
        top += 1;
    }
    const double dx = double(phaseX) / PhaseSteps;
    const double dy = double(phaseY) / PhaseSteps;
    const QSize pixels(int(std::ceil(dx + width() * scale)), int(std::ceil(dy + height() * scale)));
    const qsizetype bytes = qsizetype(pixels.width()) * pixels.height() * 4;
    if (bytes > MaxPictureBytes / 8) return false;
    if (pixels.isEmpty()) return true;

    const QRgb surface = platform::toQColor(m_surface).rgb();
    const Placement& placement = m_placements.front();
    const PictureKey key{m_shown.lit,
                         platform::toQColor(m_shown.litColor).rgb(),
                         platform::toQColor(m_shown.unlitColor).rgb(),
                         surface,
                         placement.diameter,
                         placement.pitch,
                         pixels,
                         qint32(std::lround(scale * ScaleSteps)),
                         phaseX,
                         phaseY};
    QImage* picture = pictures().object(key);
    if (!picture) {
        // An opaque surface makes an opaque picture, which is copied rather than blended.
        picture = new QImage(pixels, qAlpha(surface) == 255 ? QImage::Format_RGB32
                                                            : QImage::Format_ARGB32_Premultiplied);
        picture->fill(surface);
        QPainter painter(picture);
        painter.translate(dx, dy);
        painter.scale(scale / TwipsPerPixel, scale / TwipsPerPixel);
        paintLights(painter, QRectF(0, 0, platform::twips(width()), platform::twips(height())));
        painter.end();
        pictures().insert(key, picture, bytes);
    }
    p.save();
    p.setWorldTransform(toDevice.inverted()); // from here on, coordinates are device pixels
    p.drawImage(QPointF(left, top), *picture);
    p.restore();
    return true;
}

} // namespace glowcell
