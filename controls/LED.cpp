#include "LED.h"

#include "Library.h"
#include "LightSprites.h"
#include "TypeLibrary.h"
#include "platform/ControlError.h"
#include "platform/Numeric.h"
#include "platform/PropertyBag.h"
#include "platform/Twips.h"

#include <QPaintEvent>
#include <QPainter>

#include <cmath>

namespace glowcell {

using platform::add16;
using platform::ControlError;
using platform::ErrorCode;
using platform::mul16;
using platform::mul32;
using platform::sub16;
using platform::sub32;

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

// Segments of each digit, in the order they are lit; 0 ends a list.
constexpr int DigitSegments[10][8] = {
    {1, 2, 3, 4, 5, 7, 0}, {3, 4, 0},       {2, 3, 6, 5, 7, 0},
    {3, 4, 5, 6, 7, 0},    {1, 3, 4, 6, 0}, {1, 4, 5, 6, 7, 0},
    {1, 2, 4, 5, 6, 7, 0}, {3, 4, 5, 0},    {1, 2, 3, 4, 5, 6, 7, 0},
    {1, 3, 4, 5, 6, 7, 0},
};

int lightIndex(int r, int c) {
    return (r - 1) * LED::Columns + c;
}

// Every assignment ends in exactly one update(), also when it fails half-way: whatever changed
// before the failure (lights already placed, a new size) must be shown, and a change of many lights
// is still one repaint.
class RepaintOnExit {
public:
    explicit RepaintOnExit(QWidget* widget) : m_widget(widget) {}
    ~RepaintOnExit() { m_widget->update(); }
    RepaintOnExit(const RepaintOnExit&) = delete;
    RepaintOnExit& operator=(const RepaintOnExit&) = delete;

private:
    QWidget* m_widget;
};

} // namespace

LED::LED(QWidget* parent) : platform::Control(parent) {
    Library::instanceCreated();
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Creation: the 63 lights are copies of the template, made visible; then the initial values
    // (already in the members), the arrangement and the character 0.
    for (int n = 1; n <= LightCount; ++n) {
        m_lights[n] = m_lights[0];
        m_lights[n].visible = true;
    }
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
    RepaintOnExit repaint(this);
    m_caption = platform::toInt16(bag.ReadProperty("DigitC", DefaultCaption));
    m_lightDiameter = platform::toInt16(bag.ReadProperty("LightD", DefaultDiameter));
    m_lightSpacing = platform::toInt16(bag.ReadProperty("Spacing", DefaultSpacing));
    m_digitWidth = platform::toInt16(bag.ReadProperty("DigitW", DefaultWidth));
    m_digitHeight = platform::toInt16(bag.ReadProperty("DigitH", DefaultHeight));
    setBackColor(platform::toInt32(bag.ReadProperty("BColor", DefaultBackColor)));
    m_litColor = platform::toInt32(bag.ReadProperty("OnColor", DefaultLitColor));
    m_unlitColor = platform::toInt32(bag.ReadProperty("OffColor", DefaultUnlitColor));
    m_lights[0].width = m_lightDiameter;
    m_lights[0].height = m_lightDiameter;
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
    RepaintOnExit repaint(this);
    m_digitHeight = platform::toInt16(double(value));
    resizeToCharacter();
    showCaption(m_caption);
}

void LED::setDigitWidth(qint32 value) {
    RepaintOnExit repaint(this);
    m_digitWidth = platform::toInt16(double(value));
    resizeToCharacter();
    showCaption(m_caption);
}

void LED::setCaption(qint16 value) {
    RepaintOnExit repaint(this);
    showCaption(value);
}

void LED::setLightDiameter(const QVariant& value) {
    const qint16 diameter = platform::toInt16(value);
    RepaintOnExit repaint(this);
    m_lightDiameter = diameter;
    ArrangeLights();
}

void LED::setLightSpacing(const QVariant& value) {
    const qint16 spacing = platform::toInt16(value);
    RepaintOnExit repaint(this);
    m_lightSpacing = spacing;
    ArrangeLights();
}

void LED::setBackColor(qint32 value) {
    m_backColor = value;
    m_surface = value;
    update();
}

void LED::setLitColor(qint32 value) {
    RepaintOnExit repaint(this);
    m_litColor = value;
    showCaption(m_caption);
}

void LED::setUnlitColor(qint32 value) {
    RepaintOnExit repaint(this);
    m_unlitColor = value;
    showCaption(m_caption);
}

QVariant LED::InitiateLEDS() {
    RepaintOnExit repaint(this);
    m_lights[0].width = m_lightDiameter;
    m_lights[0].height = m_lightDiameter;
    placeLights();
    return {};
}

void LED::ArrangeLights() {
    placeLights();
    resizeToCharacter();
}

void LED::placeLights() {
    const qint16 pitch = add16(m_lightDiameter, m_lightSpacing);
    // An overflow stops the loop where it happens; the lights placed before it keep their places.
    for (int r = 1; r <= Rows; ++r) {
        for (int c = 1; c <= Columns; ++c) {
            Light& light = m_lights[lightIndex(r, c)];
            const qint16 left = mul16(c - 1, pitch);
            const qint16 top = mul16(r - 1, pitch);
            light.left = left;
            light.top = top;
            light.width = m_lightDiameter;
            light.height = m_lightDiameter;
        }
    }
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
    for (int r = 1; r <= Rows; ++r)
        for (int c = 1; c <= Columns; ++c)
            m_litGrid[r][c] = false;
    if (value >= 0 && value <= 9)
        for (const int* s = DigitSegments[value]; *s; ++s)
            LightSegment(qint16(*s));
    repaintCharacter();
}

void LED::setLit(qint32 row, qint32 column) {
    if (row < 0 || row > Rows || column < 0 || column > Columns)
        throw ControlError(ErrorCode::SubscriptOutOfRange);
    m_litGrid[row][column] = true;
}

void LED::LightSegment(qint16 segment) {
    const qint16 w = m_digitWidth;
    const qint16 h = m_digitHeight;
    const qint16 m = platform::toInt16(h / 2.0 + 0.5); // the middle row, shared by both halves
    // The lower half ends at 2M - 1, worked out only by the segments that use it: for a height far
    // out of range the upper segments meet the grid's index test before that product can overflow.
    auto lowerEnd = [m] { return sub16(mul16(2, m), 1); };
    switch (segment) {
    case 1: // upper left
        for (qint32 r = 1; r <= m; ++r)
            setLit(r, 1);
        break;
    case 2: // lower left
        for (qint32 r = m, end = lowerEnd(); r <= end; ++r)
            setLit(r, 1);
        break;
    case 3: // upper right
        for (qint32 r = 1; r <= m; ++r)
            setLit(r, w);
        break;
    case 4: // lower right
        for (qint32 r = m, end = lowerEnd(); r <= end; ++r)
            setLit(r, w);
        break;
    case 5: // top
        for (qint32 c = 1; c <= w; ++c)
            setLit(1, c);
        break;
    case 6: // middle
        for (qint32 c = 1; c <= w; ++c)
            setLit(m, c);
        break;
    case 7: // bottom
        for (qint32 c = 1; c <= w; ++c)
            setLit(h, c);
        break;
    default:
        break;
    }
}

void LED::repaintCharacter() {
    for (int r = 1; r <= Rows; ++r)
        for (int c = 1; c <= Columns; ++c)
            m_lights[lightIndex(r, c)].fill = m_litGrid[r][c] ? m_litColor : m_unlitColor;
}

void LED::Show() {
    // Runs from Qt's show event: a size that does not compute leaves the control as it is.
    try {
        resizeToCharacter();
    } catch (const ControlError&) {
    }
}

void LED::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    p.fillRect(event->rect(), platform::toQColor(m_surface));

    // Lights are copied from ready-drawn discs at whole device pixels, each disc drawn at the light's
    // own sub-pixel offset, so the result looks as if every circle had been drawn directly: round,
    // antialiased, evenly spaced and sharp at any device pixel ratio. That needs a painter that only
    // scales and moves; anything else (a rotated or sheared target) draws the circles as shapes.
    const QTransform toDevice = p.deviceTransform();
    const double scale = toDevice.m11();
    if (toDevice.type() > QTransform::TxScale || !qFuzzyCompare(scale, toDevice.m22()) || scale <= 0) {
        paintLightsAsShapes(p, event->rect());
        return;
    }
    const QRectF area = toDevice.mapRect(QRectF(event->rect()));
    p.setWorldTransform(toDevice.inverted()); // from here on, coordinates are device pixels
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);

    const double twipsToDevice = scale / platform::TwipsPerPixel;
    // A cell shows two colours; resolve them (system colours go through the palette) once a paint.
    platform::OleColor lastFill = 0;
    QRgb lastRgb = 0;
    bool resolved = false;
    for (int n = 1; n <= LightCount; ++n) {
        const Light& light = m_lights[n];
        if (!light.visible || light.width <= 0) continue;
        const double diameter = light.width * twipsToDevice;
        const double x = toDevice.dx() + light.left * twipsToDevice;
        const double y = toDevice.dy() + light.top * twipsToDevice;
        if (x >= area.right() || y >= area.bottom() || x + diameter <= area.left() ||
            y + diameter <= area.top())
            continue; // outside the control or the area being painted
        if (!resolved || light.fill != lastFill) {
            lastFill = light.fill;
            lastRgb = platform::toQColor(light.fill).rgb();
            resolved = true;
        }
        if (diameter > LightSprites::MaxDiameter) {
            p.setBrush(QColor::fromRgb(lastRgb));
            p.drawEllipse(QRectF(x, y, diameter, diameter));
            continue;
        }
        double left = std::floor(x);
        double top = std::floor(y);
        int phaseX = int(std::lround((x - left) * LightSprites::Phases));
        int phaseY = int(std::lround((y - top) * LightSprites::Phases));
        if (phaseX == LightSprites::Phases) {
            phaseX = 0;
            left += 1;
        }
        if (phaseY == LightSprites::Phases) {
            phaseY = 0;
            top += 1;
        }
        p.drawImage(QPointF(left, top), LightSprites::shared().sprite(diameter, lastRgb, phaseX, phaseY));
    }
}

void LED::paintLightsAsShapes(QPainter& p, const QRect& area) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const double scale = 1.0 / platform::TwipsPerPixel;
    for (int n = 1; n <= LightCount; ++n) {
        const Light& light = m_lights[n];
        if (!light.visible || light.width <= 0) continue;
        const QRectF r(light.left * scale, light.top * scale, light.width * scale, light.height * scale);
        if (!r.intersects(area)) continue;
        p.setBrush(platform::toQColor(light.fill));
        p.drawEllipse(r);
    }
}

} // namespace glowcell
