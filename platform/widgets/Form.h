#pragma once

#include "platform/core/Automatable.h"
#include "platform/gui/Colors.h"
#include "platform_widgets_export.h"

#include <QList>
#include <QPointer>
#include <QWidget>

namespace platform {

/// A top-level window with the design's lifecycle and measures.
///
/// Sizes: the design measures windows by their outer size in twips, frame and title bar included.
/// Window managers decide their frames only after mapping a window, and not at all on some
/// platforms, so the outer size here is always the client area plus the design's nominal frame
/// (60 twips left, right and bottom, 345 twips at the top). Every measurement and every resize
/// agrees on it, whatever frame the window manager draws.
///
/// Lifecycle: subclasses run their Form_Load at the end of their constructor; Form_Activate,
/// Form_Resize, Form_Unload and Form_Terminate are called from Qt's events and the destructor.
///
/// Controls: a window lists its controls, in the order they were added, inside containers included
/// (Controls()); the layout code walks that list.
///
/// Late-bound callers reach the properties and invokable methods declared from this class down.
class PLATFORM_WIDGETS_EXPORT Form : public QWidget, public Automatable {
    Q_OBJECT
    Q_INTERFACES(platform::Automatable)
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)
    Q_PROPERTY(qint32 BackColor READ BackColor WRITE setBackColor)

public:
    static constexpr int FrameLeft = 60;
    static constexpr int FrameRight = 60;
    static constexpr int FrameTop = 345;
    static constexpr int FrameBottom = 60;

    explicit Form(QWidget* parent = nullptr);
    ~Form() override;

    const InterfaceInfo* automationInterface() const override { return nullptr; }
    const QMetaObject* containerClass() const override { return &Form::staticMetaObject; }

    /// The caption is shown exactly as given: Qt's modified-marker placeholder "[*]" is shown as
    /// it stands.
    QString Caption() const;
    void setCaption(const QString& caption);
    qint32 BackColor() const { return m_backColor; }
    void setBackColor(qint32 color);

    /// Outer size in twips (client area plus the nominal frame).
    double OuterWidth() const;
    double OuterHeight() const;
    /// Sets the client area so that the outer size is the given one, in twips.
    void setOuterSize(double widthTwips, double heightTwips);
    /// Client area in twips.
    double ScaleWidth() const;
    double ScaleHeight() const;

    bool isMinimizedState() const { return isMinimized(); }

    /// Suspends (false) or resumes (true) drawing of the whole window; resuming redraws it once.
    void setRedraw(bool on);

    /// Adds a control (a widget on this window or in one of its containers, or a windowless
    /// object such as a timer or a media player) to the window's list.
    void addControl(QObject* control);
    QList<QObject*> Controls() const;

signals:
    /// The window itself received a character key (when it has the focus).
    void KeyPress(qint16 keyAscii);
    void KeyUp(qint16 keyCode, qint16& shift);

protected:
    virtual void Form_Activate() {}
    virtual void Form_Resize() {}
    virtual void Form_Unload() {}
    virtual void Form_Terminate() {}

    /// Subclasses call this last thing in their destructor, while their members still exist.
    void terminate();

    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    OleColor m_backColor = 0x00C0C0C0;
    QList<QPointer<QObject>> m_controls;
    bool m_terminated = false;
};

} // namespace platform
