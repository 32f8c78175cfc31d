#pragma once

#include "led_export.h"
#include "platform/gui/Colors.h"
#include "platform/widgets/Control.h"

#include <QVariant>

#include <vector>

class QPainter;
class QRect;

namespace glowcell {

/// One character cell of a dot-matrix display: a grid of round lights on a coloured surface that
/// shows one decimal digit (Caption 0 to 9) as a seven-segment figure made of lights, or nothing.
///
/// The cell sizes itself to its character: DigitWidth x DigitHeight lights of LightDiameter with
/// LightSpacing between them, no margin. All 63 lights of the largest grid (7 x 9) always exist;
/// those beyond the character lie outside the control and are clipped away.
///
/// Every assignment gives every light its colour; it asks for a repaint (one, however many lights
/// change) only when a light or the surface now looks different, also when it fails half-way. Errors
/// of the conversions, of the 16-bit arithmetic and of the grid's index test are thrown as
/// platform::ControlError, which the dispatch layer hands back to whoever set the property.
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

    /// One light element as the design's indexed array shpPixel(0..63) describes it: a filled circle
    /// at a place in twips.
    struct Light {
        qint32 left = 0;
        qint32 top = 0;
        qint32 width = 0;
        qint32 height = 0;
        bool visible = false;
        platform::OleColor fill = 0;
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

    /// Light n: 0 is the hidden template; 1 to 63 stand for row r, column c as (r - 1) * 7 + c.
    Light shpPixel(int n) const;
    /// Whether the light at row r (1..9), column c (1..7) is lit in the character shown.
    bool isLit(int r, int c) const;
    /// The colour the surface shows between and around the lights.
    platform::OleColor surfaceColor() const { return m_surface; }

protected:
    void Show() override;
    void paintEvent(QPaintEvent* event) override;

private:
    /// Lights as bits: bit n - 1 stands for light n.
    using LitLights = quint64;

    /// The character the lights show: which are lit, and the two colours they were given.
    struct Character {
        LitLights lit = 0;
        platform::OleColor litColor = 0;
        platform::OleColor unlitColor = 0;
        /// Whether two characters look the same: a colour no light shows does not count.
        bool looksLike(const Character& other) const;
    };

    /// Where lights 1 to `count` stand: light (r - 1) * 7 + c at ((c - 1) * pitch, (r - 1) * pitch),
    /// `diameter` across. A placement that overflowed half-way covers only the lights it reached;
    /// those after them keep what an earlier placement gave them.
    struct Placement {
        qint16 diameter = 0;
        qint16 pitch = 0;
        int count = 0;
        bool operator==(const Placement&) const = default;
    };

    /// What the cell looks like: the surface, where the lights stand and the character they show.
    struct Look {
        platform::OleColor surface = 0;
        Character shown;
        quint32 arrangement = 0;
        bool operator==(const Look& other) const {
            return surface == other.surface && arrangement == other.arrangement &&
                   shown.looksLike(other.shown);
        }
    };
    Look look() const { return {m_surface, m_shown, m_arrangement}; }
    /// Where the cell looks different from `before`: around the lights whose colour changed when
    /// only those did (a new caption), else the whole cell.
    QRect changedArea(const Look& before) const;
    template <typename> friend class RepaintIfChanged;

    void ArrangeLights();
    void placeLights();
    void LightSegment(qint16 segment, LitLights& lit) const;
    void resizeToCharacter();
    void showCaption(qint16 value);
    void giveSurface(platform::OleColor color);
    void place(const Placement& placement);
    const Placement& placementOf(int n) const;
    void paintLights(QPainter& painter, const QRectF& areaTwips) const;
    bool paintPicture(QPainter& painter);

    qint16 m_digitWidth = 5;
    qint16 m_digitHeight = 7;
    qint16 m_caption = 0;
    qint16 m_lightDiameter = 200;
    qint16 m_lightSpacing = 60;
    platform::OleColor m_backColor = 0x00FF00FF;
    platform::OleColor m_litColor = 0x000000FF;
    platform::OleColor m_unlitColor = 0;
    platform::OleColor m_surface = 0; // black in the design
    qint16 m_templateDiameter = 120;
    Character m_shown;
    // Placements in force, the newest first; each covers more lights than the one before it, and
    // the last covers all 63.
    std::vector<Placement> m_placements;
    // Counts the changes of any light's place or size, so that a setter can tell whether one moved.
    quint32 m_arrangement = 0;
};

} // namespace glowcell
