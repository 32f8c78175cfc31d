#pragma once

#include "LED.h"
#include "ledlines.h"
#include "platform/core/Dispatch.h"
#include "platform/core/PropertyBag.h"
#include "platform/widgets/Control.h"
#include "platform/widgets/ControlRuntime.h"

#include <QEvent>
#include <QStringList>
#include <QTest>
#include <QWidget>

/// What the control tests share: creating controls the way a host does, and reading a cell's
/// lights back as text that QCOMPARE can show.
namespace cellprobe {

/// A control created by class identifier through the control host, as the board creates its cells.
inline platform::Control* create(const char* classId, QWidget* parent,
                                 const platform::PropertyBag* stored = nullptr) {
    return platform::ControlHost::instance().CreateControl(QString::fromLatin1(classId), parent, stored);
}

inline glowcell::LED* createLED(QWidget* parent, const platform::PropertyBag* stored = nullptr) {
    return qobject_cast<glowcell::LED*>(create("Glowcell.LED", parent, stored));
}

inline glowcell::ledlines* createLedlines(QWidget* parent, const platform::PropertyBag* stored = nullptr) {
    return qobject_cast<glowcell::ledlines*>(create("Glowcell.ledlines", parent, stored));
}

/// The error of a late-bound assignment by name (0 when it succeeded).
inline int put(QObject* control, const char* name, const QVariant& value) {
    return platform::Dispatch::SetProperty(control, QString::fromLatin1(name), value).error;
}

/// A late-bound read by name.
inline QVariant get(QObject* control, const char* name) {
    return platform::Dispatch::GetProperty(control, QString::fromLatin1(name)).value;
}

/// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
};

/// Tells how often a control on a shown window has been painted since the last look, without
/// waiting on a clock: a small marker widget away from the control is made dirty and waited for.
/// The window paints all that is dirty in one pass, so a repaint the control asked for before the
/// marker's has been done by the time the marker's has.
class RepaintProbe {
public:
    RepaintProbe(QWidget* window, QWidget* control)
        : m_marker(new QWidget(window)), m_controlPaints(control), m_markerPaints(m_marker) {
        m_marker->setGeometry(window->width() - 10, window->height() - 10, 10, 10);
        m_marker->show();
    }
    ~RepaintProbe() { delete m_marker; }
    RepaintProbe(const RepaintProbe&) = delete;
    RepaintProbe& operator=(const RepaintProbe&) = delete;

    /// The control's paints since the last call; -1 if the window stopped painting.
    int paintsSinceLastLook() {
        m_markerPaints.paints = 0;
        m_marker->update();
        if (!QTest::qWaitFor([this] { return m_markerPaints.paints > 0; })) return -1;
        const int paints = m_controlPaints.paints;
        m_controlPaints.paints = 0;
        return paints;
    }

private:
    QWidget* m_marker;
    PaintCounter m_controlPaints;
    PaintCounter m_markerPaints;
};

/// The colours of all 63 lights, row 1 at the top: 'X' for LitColor, '.' for UnlitColor and '?'
/// for any other colour (a light that was never repainted, say).
inline QStringList lightColours(const glowcell::LED* led) {
    QStringList rows;
    for (int r = 1; r <= glowcell::LED::Rows; ++r) {
        QString row;
        for (int c = 1; c <= glowcell::LED::Columns; ++c) {
            const platform::OleColor fill = led->shpPixel((r - 1) * glowcell::LED::Columns + c).fill;
            row += fill == led->LitColor() ? u'X' : fill == led->UnlitColor() ? u'.' : u'?';
        }
        rows << row;
    }
    return rows;
}

/// A character drawn on fewer rows and columns, padded with unlit lights to the full 9 x 7 grid.
inline QStringList fullGrid(QStringList rows) {
    for (QString& row : rows)
        row = row.leftJustified(glowcell::LED::Columns, u'.');
    while (rows.size() < glowcell::LED::Rows)
        rows << QString(glowcell::LED::Columns, u'.');
    return rows;
}

/// Everything a host or a spectator could notice about a cell, line by line, to compare a cell
/// before and after an assignment that must leave it alone.
inline QStringList describe(const glowcell::LED* led) {
    QStringList lines;
    lines << QStringLiteral("DigitWidth %1 DigitHeight %2 Caption %3")
                 .arg(led->DigitWidth())
                 .arg(led->DigitHeight())
                 .arg(led->Caption());
    lines << QStringLiteral("LightDiameter %1 LightSpacing %2")
                 .arg(led->LightDiameter().toInt())
                 .arg(led->LightSpacing().toInt());
    lines << QStringLiteral("BackColor %1 LitColor %2 UnlitColor %3 surface %4")
                 .arg(led->BackColor())
                 .arg(led->LitColor())
                 .arg(led->UnlitColor())
                 .arg(led->surfaceColor());
    lines << QStringLiteral("size %1 x %2 twips").arg(led->Width()).arg(led->Height());
    for (int n = 0; n <= glowcell::LED::LightCount; ++n) {
        const glowcell::LED::Light& l = led->shpPixel(n);
        lines << QStringLiteral("light %1 at %2, %3 size %4 x %5 %6 colour %7")
                     .arg(n)
                     .arg(l.left)
                     .arg(l.top)
                     .arg(l.width)
                     .arg(l.height)
                     .arg(l.visible ? "shown" : "hidden")
                     .arg(l.fill);
    }
    return lines;
}

/// The same for the seven-segment digit.
inline QStringList describe(const glowcell::ledlines* digit) {
    QStringList lines;
    lines << QStringLiteral("Caption %1 Size %2 BufferArea %3")
                 .arg(digit->Caption().toInt())
                 .arg(digit->Size())
                 .arg(digit->BufferArea().toInt());
    lines << QStringLiteral("BackColor %1 LitColor %2 UnlitColor %3 surface %4")
                 .arg(digit->BackColor())
                 .arg(digit->LitColor())
                 .arg(digit->UnlitColor())
                 .arg(digit->surfaceColor());
    lines << QStringLiteral("size %1 x %2 twips").arg(digit->Width()).arg(digit->Height());
    for (int i = 1; i <= 7; ++i) {
        const glowcell::ledlines::Line& l = digit->ledLine(i);
        lines << QStringLiteral("line %1 from %2, %3 to %4, %5 width %6 colour %7")
                     .arg(i)
                     .arg(l.x1)
                     .arg(l.y1)
                     .arg(l.x2)
                     .arg(l.y2)
                     .arg(l.width)
                     .arg(l.color);
    }
    return lines;
}

} // namespace cellprobe
