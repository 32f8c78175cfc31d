#pragma once

#include "Automatable.h"
#include "platform_widgets_export.h"

#include <QRectF>
#include <QWidget>

namespace platform {

class PropertyBag;
struct ClassInfo;

/// A control on a window: a widget whose position and size are kept in twips, relative to its
/// container, and whose kind name ("Label", "Shape", "LED", ...) the layout code compares. Position
/// and size are properties (Left, Top, Width, Height) so that they can be read and written by name.
///
/// Self-drawing controls from a control library derive from it too and take part in the host's
/// lifecycle: InitProperties for a new instance, ReadProperties / WriteProperties with the host's
/// property store, and Show each time the container shows them.
class PLATFORM_WIDGETS_EXPORT Control : public QWidget, public Automatable {
    Q_OBJECT
    Q_INTERFACES(platform::Automatable)
    Q_PROPERTY(double Left READ Left WRITE setLeft)
    Q_PROPERTY(double Top READ Top WRITE setTop)
    Q_PROPERTY(double Width READ Width WRITE setWidth)
    Q_PROPERTY(double Height READ Height WRITE setHeight)

public:
    explicit Control(QWidget* parent = nullptr);
    ~Control() override;

    /// The kind name: the class info "Kind" of the most derived class that declares one.
    QString kindName() const;

    double Left() const { return m_twips.left(); }
    double Top() const { return m_twips.top(); }
    double Width() const { return m_twips.width(); }
    double Height() const { return m_twips.height(); }
    void setLeft(double twips);
    void setTop(double twips);
    void setWidth(double twips);
    void setHeight(double twips);
    /// Position and size in twips at once.
    void Move(double left, double top, double width, double height);
    QRectF twipsGeometry() const { return m_twips; }

    /// The control's type description when it comes from a control library, else nullptr.
    virtual const ClassInfo* classInfo() const { return nullptr; }

    const InterfaceInfo* automationInterface() const override;
    const QMetaObject* containerClass() const override { return &Control::staticMetaObject; }
    virtual void InitProperties() {}
    virtual void ReadProperties(const PropertyBag&) {}
    virtual void WriteProperties(PropertyBag&) const {}

signals:
    /// The control's own surface received a character key (its character code).
    void KeyPress(qint16 keyAscii);
    /// The control's own surface received a key release; the shift state may be changed by a handler.
    void KeyUp(qint16 keyCode, qint16& shift);

protected:
    /// Runs each time the container shows the control.
    virtual void Show() {}

    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    void applyGeometry();
    QRectF m_twips;
};

/// The kind name of any object on a window: a Control's own, else the design's name for Qt's
/// standard widgets ("TextBox", "CommandButton", "Frame", "Timer", ...), else the class name.
PLATFORM_WIDGETS_EXPORT QString kindName(const QObject* object);

} // namespace platform
