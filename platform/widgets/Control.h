#pragma once

#include "Twips.h"
#include "platform/core/Automatable.h"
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
///
/// Late-bound callers reach a control's own interface (its type description, or for the standard
/// kinds the properties they declare) and the four container properties declared here.
class PLATFORM_WIDGETS_EXPORT Control : public QWidget, public Automatable, public TwipsPlaced {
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
};

/// The kind name of any object on a window: a Control's own, else the design's name for Qt's
/// standard widgets ("TextBox", "CommandButton", "Frame", "Timer", ...), else the class name.
PLATFORM_WIDGETS_EXPORT QString kindName(const QObject* object);

} // namespace platform
