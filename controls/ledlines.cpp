#include "ledlines.h"

#include "Library.h"
#include "RepaintIfChanged.h"
#include "TypeLibrary.h"
#include "platform/core/ControlError.h"
#include "platform/core/Numeric.h"
#include "platform/core/PropertyBag.h"
#include "platform/widgets/Twips.h"

#include <QPaintEvent>
#include <QPainter>

namespace glowcell {

using platform::add16;
using platform::mul16;

namespace {

constexpr qint16 DefaultCaption = 0;
constexpr qint32 DefaultBackColor = 0;
constexpr qint32 DefaultLitColor = 255;
constexpr qint32 DefaultUnlitColor = 0;
constexpr qint16 DefaultSize = 75;
constexpr qint16 DefaultBufferArea = 10;

// Lit segments (lines 1..7) per digit; -1 turns all off.
constexpr bool SegmentTable[10][7] = {
    {1, 1, 1, 0, 1, 1, 1}, {0, 0, 1, 0, 0, 1, 0}, {1, 0, 1, 1, 1, 0, 1}, {1, 0, 1, 1, 0, 1, 1},
    {0, 1, 1, 1, 0, 1, 0}, {1, 1, 0, 1, 0, 1, 1}, {1, 1, 0, 1, 1, 1, 1}, {1, 0, 1, 0, 0, 1, 0},
    {1, 1, 1, 1, 1, 1, 1}, {1, 1, 1, 1, 0, 1, 1},
};

// End points of each line as multiples of S (the margin B is added to each): X1, Y1, X2, Y2.
constexpr int LineGeometry[8][4] = {
    {0, 0, 0, 0}, {2, 1, 5, 1},  {1, 2, 1, 5},  {6, 2, 6, 5},
    {2, 6, 5, 6}, {1, 7, 1, 10}, {6, 7, 6, 10}, {2, 11, 5, 11},
};

} // namespace

ledlines::ledlines(QWidget* parent) : platform::Control(parent) {
    Library::instanceCreated();
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The design extent; the first redraw gives the real size.
    Move(0, 0, 2130, 3600);
    for (int i = 1; i <= 7; ++i) {
        const auto& g = LineGeometry[i];
        m_lines[i] = {qint16(10 + 75 * g[0]),
                      qint16(10 + 75 * g[1]),
                      qint16(10 + 75 * g[2]),
                      qint16(10 + 75 * g[3]),
                      3,
                      0x000000FF};
    }
}

ledlines::~ledlines() {
    Library::instanceDestroyed();
}

const platform::ClassInfo* ledlines::classInfo() const {
    return glowcellTypeLibrary().findClass("ledlines");
}

void ledlines::ReadProperties(const platform::PropertyBag& bag) {
    RepaintIfChanged repaint(*this);
    m_caption = platform::toInt16(bag.ReadProperty("DigitC", DefaultCaption));
    m_backColor = platform::toInt32(bag.ReadProperty("BColor", DefaultBackColor));
    m_surface = m_backColor;
    m_litColor = platform::toInt32(bag.ReadProperty("OnColor", DefaultLitColor));
    m_unlitColor = platform::toInt32(bag.ReadProperty("OffColor", DefaultUnlitColor));
    m_size = platform::toInt16(bag.ReadProperty("DigitSize", DefaultSize));
    m_bufferArea = platform::toInt16(bag.ReadProperty("BufferArea", DefaultBufferArea));
    redraw();
}

void ledlines::WriteProperties(platform::PropertyBag& bag) const {
    bag.WriteProperty("DigitC", QVariant::fromValue(m_caption), DefaultCaption);
    bag.WriteProperty("BColor", QVariant::fromValue(m_backColor), DefaultBackColor);
    bag.WriteProperty("OnColor", QVariant::fromValue(m_litColor), DefaultLitColor);
    bag.WriteProperty("OffColor", QVariant::fromValue(m_unlitColor), DefaultUnlitColor);
    bag.WriteProperty("DigitSize", QVariant::fromValue(m_size), DefaultSize);
    bag.WriteProperty("BufferArea", QVariant::fromValue(m_bufferArea), DefaultBufferArea);
}

void ledlines::setLitColor(qint32 value) {
    RepaintIfChanged repaint(*this);
    m_litColor = value;
    redraw();
}

void ledlines::setBackColor(qint32 value) {
    RepaintIfChanged repaint(*this);
    m_backColor = value;
    m_surface = value;
}

void ledlines::setCaption(const QVariant& value) {
    const qint16 caption = platform::toInt16(value);
    RepaintIfChanged repaint(*this);
    m_caption = caption;
    redraw();
}

void ledlines::setUnlitColor(qint32 value) {
    RepaintIfChanged repaint(*this);
    m_unlitColor = value;
    redraw();
}

void ledlines::setSize(qint16 value) {
    RepaintIfChanged repaint(*this);
    m_size = value;
    redraw();
}

void ledlines::setBufferArea(const QVariant& value) {
    const qint16 bufferArea = platform::toInt16(value);
    RepaintIfChanged repaint(*this);
    m_bufferArea = bufferArea;
    redraw();
}

QVariant ledlines::UpdateLed() {
    RepaintIfChanged repaint(*this);
    redraw();
    return {};
}

void ledlines::redraw() {
    const qint16 s = m_size;
    const qint16 b = m_bufferArea;
    const qint16 width = add16(platform::toInt16(s / 25.0), 2);
    for (int i = 1; i <= 7; ++i)
        m_lines[i].width = width;
    for (int i = 1; i <= 7; ++i) {
        const auto& g = LineGeometry[i];
        m_lines[i].x1 = add16(b, mul16(g[0], s));
        m_lines[i].x2 = add16(b, mul16(g[2], s));
        m_lines[i].y1 = add16(b, mul16(g[1], s));
        m_lines[i].y2 = add16(b, mul16(g[3], s));
    }
    m_surface = m_backColor;
    const qint16 height = add16(mul16(2, b), mul16(12, s));
    // The width keeps its half twip; the platform rounds the edges when it converts to pixels.
    const double controlWidth = add16(mul16(2, b), mul16(6, s)) + 1.5 * s;
    Move(Left(), Top(), controlWidth, height);
    if (m_caption == -1) {
        for (int i = 1; i <= 7; ++i)
            m_lines[i].color = m_unlitColor;
    } else if (m_caption >= 0 && m_caption <= 9) {
        for (int i = 1; i <= 7; ++i)
            m_lines[i].color = SegmentTable[m_caption][i - 1] ? m_litColor : m_unlitColor;
    }
}

void ledlines::Show() {
    try {
        UpdateLed();
    } catch (const platform::ControlError&) {
    }
}

void ledlines::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    p.fillRect(event->rect(), platform::toQColor(m_surface));
    p.setRenderHint(QPainter::Antialiasing);
    // End points are in twips, widths in pixels.
    for (int i = 1; i <= 7; ++i) {
        const Line& l = m_lines[i];
        QPen pen(platform::toQColor(l.color), l.width, Qt::SolidLine, Qt::RoundCap);
        p.setPen(pen);
        p.drawLine(QPointF(platform::pixelsF(l.x1), platform::pixelsF(l.y1)),
                   QPointF(platform::pixelsF(l.x2), platform::pixelsF(l.y2)));
    }
}

} // namespace glowcell
