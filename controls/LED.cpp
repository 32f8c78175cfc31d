#include "LED.h"

#include "Library.h"
#include "TypeLibrary.h"
#include "platform/ControlError.h"
#include "platform/Numeric.h"
#include "platform/PropertyBag.h"
#include "platform/Twips.h"

#include <QPainter>
#include <QPaintEvent>

namespace glowcell {

using platform::add16;
using platform::ControlError;
using platform::ErrorCode;
using platform::mul16;
using platform::mul32;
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
    {1, 2, 3, 4, 5, 7, 0}, {3, 4, 0},          {2, 3, 6, 5, 7, 0},  {3, 4, 5, 6, 7, 0},
    {1, 3, 4, 6, 0},       {1, 4, 5, 6, 7, 0}, {1, 2, 4, 5, 6, 7, 0}, {3, 4, 5, 0},
    {1, 2, 3, 4, 5, 6, 7, 0}, {1, 3, 4, 5, 6, 7, 0},
};

int lightIndex(int r, int c) { return (r - 1) * LED::Columns + c; }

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
    setCaption(0);
}

LED::~LED() { Library::instanceDestroyed(); }

const platform::ClassInfo* LED::classInfo() const { return glowcellTypeLibrary().findClass("LED"); }

void LED::InitProperties() {}

void LED::ReadProperties(const platform::PropertyBag& bag) {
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
    setCaption(m_caption);
    ArrangeLights();
}

void LED::WriteProperties(platform::PropertyBag& bag) const {
    bag.WriteProperty("DigitC", m_caption, DefaultCaption);
    bag.WriteProperty("LightD", m_lightDiameter, DefaultDiameter);
    bag.WriteProperty("Spacing", m_lightSpacing, DefaultSpacing);
    bag.WriteProperty("DigitW", m_digitWidth, DefaultWidth);
    bag.WriteProperty("DigitH", m_digitHeight, DefaultHeight);
    bag.WriteProperty("BColor", m_backColor, DefaultBackColor);
    bag.WriteProperty("OnColor", m_litColor, DefaultLitColor);
    bag.WriteProperty("OffColor", m_unlitColor, DefaultUnlitColor);
}

void LED::setDigitHeight(qint32 value) {
    m_digitHeight = platform::toInt16(double(value));
    resizeToCharacter();
    setCaption(m_caption);
}

void LED::setDigitWidth(qint32 value) {
    m_digitWidth = platform::toInt16(double(value));
    resizeToCharacter();
    setCaption(m_caption);
}

void LED::setCaption(qint16 value) {
    m_caption = value;
    for (int r = 1; r <= Rows; ++r)
        for (int c = 1; c <= Columns; ++c)
            m_litGrid[r][c] = false;
    if (value >= 0 && value <= 9)
        for (const int* s = DigitSegments[value]; *s; ++s)
            LightSegment(qint16(*s));
    repaintCharacter();
}

void LED::setLightDiameter(const QVariant& value) {
    m_lightDiameter = platform::toInt16(value);
    ArrangeLights();
}

void LED::setLightSpacing(const QVariant& value) {
    m_lightSpacing = platform::toInt16(value);
    ArrangeLights();
}

void LED::setBackColor(qint32 value) {
    m_backColor = value;
    m_surface = value;
    update();
}

void LED::setLitColor(qint32 value) {
    m_litColor = value;
    setCaption(m_caption);
}

void LED::setUnlitColor(qint32 value) {
    m_unlitColor = value;
    setCaption(m_caption);
}

QVariant LED::InitiateLEDS() {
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
    // Lights placed before an overflow keep their new places: repaint whatever moved.
    struct RepaintOnExit {
        LED* led;
        ~RepaintOnExit() { led->update(); }
    } repaint{this};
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
    setWidth(width);
    setHeight(height);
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
    const qint16 lowerEnd = platform::sub16(mul16(2, m), 1);
    switch (segment) {
    case 1: // upper left
        for (qint32 r = 1; r <= m; ++r)
            setLit(r, 1);
        break;
    case 2: // lower left
        for (qint32 r = m; r <= lowerEnd; ++r)
            setLit(r, 1);
        break;
    case 3: // upper right
        for (qint32 r = 1; r <= m; ++r)
            setLit(r, w);
        break;
    case 4: // lower right
        for (qint32 r = m; r <= lowerEnd; ++r)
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
    update();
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
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // Lights are placed in twips; draw in that coordinate system so that nothing here depends on
    // the pixel size. The widget's pixel origin is the rounded twips position of the control.
    const double scale = 1.0 / platform::TwipsPerPixel;
    p.scale(scale, scale);
    const QRectF visible = QRectF(event->rect()).adjusted(-1, -1, 1, 1);
    platform::OleColor brushColor = -1;
    bool haveBrush = false;
    for (int n = 1; n <= LightCount; ++n) {
        const Light& light = m_lights[n];
        if (!light.visible)
            continue;
        const QRectF r(light.left, light.top, light.width, light.height);
        const QRectF px(r.left() * scale, r.top() * scale, r.width() * scale, r.height() * scale);
        if (!px.intersects(visible))
            continue;
        if (!haveBrush || light.fill != brushColor) {
            p.setBrush(platform::toQColor(light.fill));
            brushColor = light.fill;
            haveBrush = true;
        }
        p.drawEllipse(r);
    }
}

} // namespace glowcell
