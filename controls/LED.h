#pragma once

#include "led_export.h"
#include "platform/Colors.h"
#include "platform/Control.h"

#include <QVariant>

#include <array>

class QPainter;

namespace glowcell {

/// One character cell of a dot-matrix display: a grid of round lights on a coloured surface that
/// shows one decimal digit (Caption 0 to 9) as a seven-segment figure made of lights, or nothing.
///
/// The cell sizes itself to its character: DigitWidth x DigitHeight lights of LightDiameter with
/// LightSpacing between them, no margin. All 63 lights of the largest grid (7 x 9) always exist;
/// those beyond the character lie outside the control and are clipped away.
///
/// Setters store and schedule one repaint (a single update() however many lights change); errors of the
/// conversions, of the 16-bit arithmetic and of the grid's index test are thrown as platform::ControlError,
/// which the dispatch layer hands back to whoever set the property.
class LED_EXPORT LED : public platform::Control {
    Q_OBJECT
    Q_CLASSINFO("Kind", "LED")
    Q_PROPERTY(qint32 DigitHeight READ DigitHeight WRITE setDigitHeight)
    Q_PROPERTY(qint32 DigitWidth READ DigitWidth WRITE setDigitWidth)
    Q_PROPERTY(qint16 Caption READ Caption WRITE setCaption)
    Q_PROPERTY(QVariant LightDiameter READ LightDiameter WRITE setLightDiameter)
    Q_PROPERTY(QVariant LightSpacing READ LightSpacing WRITE setLightSpacing)
    Q_PROPERTY(qint32 BackColor READ BackColor WRITE setBackColor)
    Q_PROPERTY(qint32 LitColor READ LitColor WRITE setLitColor)
    Q_PROPERTY(qint32 UnlitColor READ UnlitColor WRITE setUnlitColor)

public:
    enum class DigitWidthEnum : qint32 { Size_3 = 3, Size_4 = 4, Size_5 = 5, Size_6 = 6, Size_7 = 7 };
    Q_ENUM(DigitWidthEnum)
    enum class DigitHeightEnum : qint32 { Size_5 = 5, Size_7 = 7, Size_9 = 9 };
    Q_ENUM(DigitHeightEnum)

    static constexpr int Rows = 9;
    static constexpr int Columns = 7;
    static constexpr int LightCount = Rows * Columns;

    /// One light element: a filled circle at a place in twips.
    struct Light {
        qint32 left = 360;
        qint32 top = 360;
        qint32 width = 120;
        qint32 height = 120;
        bool visible = false;
        platform::OleColor fill = 0x000000FF;
    };

    explicit LED(QWidget* parent = nullptr);
    ~LED() override;

    const platform::ClassInfo* classInfo() const override;
    void InitProperties() override;
    void ReadProperties(const platform::PropertyBag& bag) override;
    void WriteProperties(platform::PropertyBag& bag) const override;

    qint32 DigitHeight() const { return m_digitHeight; }
    void setDigitHeight(qint32 value);
    qint32 DigitWidth() const { return m_digitWidth; }
    void setDigitWidth(qint32 value);
    qint16 Caption() const { return m_caption; }
    void setCaption(qint16 value);
    QVariant LightDiameter() const { return QVariant::fromValue(m_lightDiameter); }
    void setLightDiameter(const QVariant& value);
    QVariant LightSpacing() const { return QVariant::fromValue(m_lightSpacing); }
    void setLightSpacing(const QVariant& value);
    qint32 BackColor() const { return m_backColor; }
    void setBackColor(qint32 value);
    qint32 LitColor() const { return m_litColor; }
    void setLitColor(qint32 value);
    qint32 UnlitColor() const { return m_unlitColor; }
    void setUnlitColor(qint32 value);

    /// Places all 63 lights and sizes the template; leaves the control's size alone.
    Q_INVOKABLE QVariant InitiateLEDS();

    /// Light n (0 is the hidden template; 1 to 63 stand for row r, column c as (r - 1) * 7 + c).
    const Light& shpPixel(int n) const { return m_lights.at(n); }
    /// Whether the light at row r (1..9), column c (1..7) is lit in the current character.
    bool isLit(int r, int c) const { return m_litGrid[r][c]; }
    /// The colour the surface shows between and around the lights.
    platform::OleColor surfaceColor() const { return m_surface; }

protected:
    void Show() override;
    void paintEvent(QPaintEvent* event) override;

private:
    void ArrangeLights();
    void placeLights();
    void LightSegment(qint16 segment);
    void resizeToCharacter();
    void showCaption(qint16 value);
    void repaintCharacter();
    void setLit(qint32 row, qint32 column);
    void paintLightsAsShapes(QPainter& painter, const QRect& area);

    qint16 m_digitWidth = 5;
    qint16 m_digitHeight = 7;
    qint16 m_caption = 0;
    qint16 m_lightDiameter = 200;
    qint16 m_lightSpacing = 60;
    platform::OleColor m_backColor = 0x00FF00FF;
    platform::OleColor m_litColor = 0x000000FF;
    platform::OleColor m_unlitColor = 0;
    platform::OleColor m_surface = 0; // black in the design
    bool m_litGrid[10][8] = {};
    std::array<Light, LightCount + 1> m_lights;
};

} // namespace glowcell
