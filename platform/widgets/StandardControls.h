#pragma once

#include "Control.h"
#include "platform/gui/Colors.h"
#include "platform_widgets_export.h"

#include <QImage>
#include <QLineEdit>
#include <QRectF>
#include <QSizeF>

namespace platform {

/// A font of the design: a family and a size in points of a 96-pixel-per-inch display, whatever the
/// logical resolution of `device`, so that text keeps its proportion to the twips layout.
PLATFORM_WIDGETS_EXPORT QFont designFont(const QString& family, double points, const QPaintDevice& device,
                                         bool bold = false);

/// A text label: caption, font (name, size in points, bold), alignment, word wrap, text colour and a
/// transparent or opaque background. Windowless in spirit: it never takes the focus, and a click on
/// it is reported as Click.
class PLATFORM_WIDGETS_EXPORT Label : public Control {
    Q_OBJECT
    Q_CLASSINFO("Kind", "Label")
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)
    Q_PROPERTY(double FontSize READ FontSize WRITE setFontSize)
    Q_PROPERTY(QString FontName READ FontName WRITE setFontName)
    Q_PROPERTY(bool FontBold READ FontBold WRITE setFontBold)
    Q_PROPERTY(int Alignment READ Alignment WRITE setAlignment)
    Q_PROPERTY(bool WordWrap READ WordWrap WRITE setWordWrap)
    Q_PROPERTY(qint32 ForeColor READ ForeColor WRITE setForeColor)
    Q_PROPERTY(qint32 BackColor READ BackColor WRITE setBackColor)
    Q_PROPERTY(int BackStyle READ BackStyle WRITE setBackStyle)

public:
    enum AlignmentValue { LeftJustify = 0, RightJustify = 1, Center = 2 };
    enum BackStyleValue { Transparent = 0, Opaque = 1 };

    explicit Label(QWidget* parent = nullptr);

    QString Caption() const { return m_caption; }
    void setCaption(const QString& text);
    double FontSize() const { return m_fontSize; }
    void setFontSize(double points);
    QString FontName() const { return m_fontName; }
    void setFontName(const QString& name);
    bool FontBold() const { return m_bold; }
    void setFontBold(bool bold);
    int Alignment() const { return m_alignment; }
    void setAlignment(int alignment);
    bool WordWrap() const { return m_wordWrap; }
    void setWordWrap(bool wrap);
    qint32 ForeColor() const { return m_foreColor; }
    void setForeColor(qint32 color);
    qint32 BackColor() const { return m_backColor; }
    void setBackColor(qint32 color);
    int BackStyle() const { return m_backStyle; }
    void setBackStyle(int style);

    /// The font the caption is drawn in, sized in pixels at 96 pixels to the inch.
    QFont displayFont() const;
    /// The width and height, in twips, that the caption takes on one line in displayFont(): the
    /// space a label that sizes itself to its text needs inside its border.
    QSizeF captionExtent() const;

signals:
    void Click();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QString m_caption;
    double m_fontSize = 8.25;
    QString m_fontName = QStringLiteral("Arial");
    bool m_bold = false;
    int m_alignment = LeftJustify;
    bool m_wordWrap = false;
    OleColor m_foreColor = 0;
    OleColor m_backColor = 0x00FFFFFF;
    int m_backStyle = Opaque;
};

/// A drawn shape: rectangle, square, oval, circle, rounded rectangle or rounded square, with a
/// border (width in pixels, drawn inside the bounds) and an optional solid fill. Mouse events pass
/// through it to what lies beneath.
class PLATFORM_WIDGETS_EXPORT Shape : public Control {
    Q_OBJECT
    Q_CLASSINFO("Kind", "Shape")
    Q_PROPERTY(int Shape READ shapeKind WRITE setShapeKind)
    Q_PROPERTY(QVariant BorderWidth READ borderWidthValue WRITE setBorderWidthValue)
    Q_PROPERTY(qint32 BorderColor READ BorderColor WRITE setBorderColor)
    Q_PROPERTY(int BorderStyle READ BorderStyle WRITE setBorderStyle)
    Q_PROPERTY(qint32 FillColor READ FillColor WRITE setFillColor)
    Q_PROPERTY(int FillStyle READ FillStyle WRITE setFillStyle)

public:
    enum Kind { Rectangle = 0, Square = 1, Oval = 2, Circle = 3, RoundedRectangle = 4, RoundedSquare = 5 };
    enum BorderStyleValue { BorderTransparent = 0, BorderSolid = 1 };
    enum FillStyleValue { FillSolid = 0, FillTransparent = 1 };

    explicit Shape(QWidget* parent = nullptr);

    int shapeKind() const { return m_kind; }
    void setShapeKind(int kind);
    qint16 BorderWidth() const { return m_borderWidth; }
    QVariant borderWidthValue() const { return QVariant::fromValue(m_borderWidth); }
    void setBorderWidth(qint16 pixels);
    /// As set by name: any number, rounded half to even to whole pixels (Overflow beyond 16 bits).
    void setBorderWidthValue(const QVariant& pixels);
    qint32 BorderColor() const { return m_borderColor; }
    void setBorderColor(qint32 color);
    int BorderStyle() const { return m_borderStyle; }
    void setBorderStyle(int style);
    qint32 FillColor() const { return m_fillColor; }
    void setFillColor(qint32 color);
    int FillStyle() const { return m_fillStyle; }
    void setFillStyle(int style);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_kind = Rectangle;
    qint16 m_borderWidth = 1;
    OleColor m_borderColor = 0;
    int m_borderStyle = BorderSolid;
    OleColor m_fillColor = 0;
    int m_fillStyle = FillTransparent;
};

/// A picture panel: a coloured area that can hold other controls and show a picture. It can take
/// the focus with a click, and reports key presses and releases like any control.
class PLATFORM_WIDGETS_EXPORT PictureBox : public Control {
    Q_OBJECT
    Q_CLASSINFO("Kind", "PictureBox")
    Q_PROPERTY(qint32 BackColor READ BackColor WRITE setBackColor)
    Q_PROPERTY(int BorderStyle READ BorderStyle WRITE setBorderStyle)

public:
    explicit PictureBox(QWidget* parent = nullptr);

    qint32 BackColor() const { return m_backColor; }
    void setBackColor(qint32 color);
    int BorderStyle() const { return m_borderStyle; }
    void setBorderStyle(int style);
    void setPicture(const QImage& picture);

signals:
    void Click();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    OleColor m_backColor = 0x00FFFFFF;
    int m_borderStyle = 0;
    QImage m_picture;
};

/// A single-line text field placed in twips. Used as a key sink: it reports the character code of
/// every key press (KeyPress) and the key code of every release (KeyUp) without editing its text,
/// and reports losing the focus (LostFocus). Like every control it has the container properties
/// Left, Top, Width and Height, and nothing else is reachable by late-bound calls.
class PLATFORM_WIDGETS_EXPORT TextBox : public QLineEdit, public Automatable, public TwipsPlaced {
    Q_OBJECT
    Q_INTERFACES(platform::Automatable)
    Q_CLASSINFO("Kind", "TextBox")
    Q_PROPERTY(double Left READ Left WRITE setLeft)
    Q_PROPERTY(double Top READ Top WRITE setTop)
    Q_PROPERTY(double Width READ Width WRITE setWidth)
    Q_PROPERTY(double Height READ Height WRITE setHeight)

public:
    explicit TextBox(QWidget* parent = nullptr);

    const InterfaceInfo* automationInterface() const override { return nullptr; }
    const QMetaObject* containerClass() const override { return &TextBox::staticMetaObject; }

signals:
    void KeyPress(qint16 keyAscii);
    void KeyUp(qint16 keyCode, qint16& shift);
    void LostFocus();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
};

} // namespace platform
