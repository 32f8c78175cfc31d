#pragma once

#include "led_export.h"
#include "platform/gui/Colors.h"
#include "platform/widgets/Control.h"

#include <QVariant>

#include <array>

namespace glowcell {

/// A classic seven-segment digit: seven straight lines in LitColor or UnlitColor on a BackColor
/// surface, scaled by the unit length Size and surrounded by the margin BufferArea. The control
/// sizes itself to the figure at every redraw (UpdateLed).
///
/// Every assignment redraws as the design says; it asks for a repaint (one) only when a line or the
/// surface now looks different, also when it fails half-way.
class LED_EXPORT ledlines : public platform::Control {
    Q_OBJECT
    Q_CLASSINFO("Kind", "ledlines")
    Q_PROPERTY(qint32 LitColor READ LitColor WRITE setLitColor)
    Q_PROPERTY(qint32 BackColor READ BackColor WRITE setBackColor)
    Q_PROPERTY(QVariant Caption READ Caption WRITE setCaption)
    Q_PROPERTY(qint32 UnlitColor READ UnlitColor WRITE setUnlitColor)
    Q_PROPERTY(qint16 Size READ Size WRITE setSize)
    Q_PROPERTY(QVariant BufferArea READ BufferArea WRITE setBufferArea)

public:
    /// One line element: end points in twips, width in pixels.
    struct Line {
        qint16 x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        qint16 width = 3;
        platform::OleColor color = 0x000000FF;
        bool operator==(const Line&) const = default;
    };

    explicit ledlines(QWidget* parent = nullptr);
    ~ledlines() override;

    const platform::ClassInfo* classInfo() const override;
    void ReadProperties(const platform::PropertyBag& bag) override;
    void WriteProperties(platform::PropertyBag& bag) const override;

    qint32 LitColor() const { return m_litColor; }
    void setLitColor(qint32 value);
    qint32 BackColor() const { return m_backColor; }
    void setBackColor(qint32 value);
    QVariant Caption() const { return QVariant::fromValue(m_caption); }
    void setCaption(const QVariant& value);
    qint32 UnlitColor() const { return m_unlitColor; }
    void setUnlitColor(qint32 value);
    qint16 Size() const { return m_size; }
    void setSize(qint16 value);
    QVariant BufferArea() const { return QVariant::fromValue(m_bufferArea); }
    void setBufferArea(const QVariant& value);

    /// Redraws the figure: line widths, end points, surface, the control's size, segment colours.
    Q_INVOKABLE QVariant UpdateLed();

    /// Line 1 to 7: top, upper left, upper right, middle, lower left, lower right, bottom.
    const Line& ledLine(int i) const { return m_lines.at(i); }
    platform::OleColor surfaceColor() const { return m_surface; }

protected:
    void Show() override;
    void paintEvent(QPaintEvent* event) override;

private:
    /// What the digit looks like: the surface and the lines.
    struct Look {
        platform::OleColor surface = 0;
        std::array<Line, 8> lines;
        bool operator==(const Look&) const = default;
    };
    Look look() const { return {m_surface, m_lines}; }
    template <typename> friend class RepaintIfChanged;
    void redraw();

    qint16 m_caption = 0;
    platform::OleColor m_backColor = 0;
    platform::OleColor m_litColor = 0x000000FF;
    platform::OleColor m_unlitColor = 0;
    qint16 m_size = 75;
    qint16 m_bufferArea = 10;
    platform::OleColor m_surface = 0;
    std::array<Line, 8> m_lines; // 1..7; 0 unused
};

} // namespace glowcell
