#pragma once

// Building a window's controls from its design: every control is made at its design place in twips
// with the design's caption, font and colours.
//
// Two kinds of control are built here, each the way it lives on: the platform's own controls
// (Label, Shape, PictureBox, a control library's controls) keep their place in twips and take part
// in the layout; Qt's standard widgets (buttons, plain labels, frames) are placed once in whole
// pixels, relative to where the design's container begins.

#include "Form.h"
#include "platform/core/OleColor.h"
#include "platform_widgets_export.h"

#include <QPoint>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <optional>

class QLabel;
class QPushButton;

namespace platform {

class Control;
class Label;
class PictureBox;
class PropertyBag;
class Shape;

// ---------------------------------------------------------------------------------------------
// The platform's controls. A property the design leaves unset keeps the control's own default.

/// A label of a design (see Label for the values).
struct LabelDesign {
    QRectF place; ///< in twips, in its container
    QString caption;
    std::optional<QString> fontName;
    std::optional<double> fontSize; ///< points
    std::optional<int> alignment;
    std::optional<bool> wordWrap;
    std::optional<OleColor> foreColor;
    std::optional<int> backStyle;
    QString name; ///< the object name, if the design gives one
};

/// A shape of a design (see Shape for the values).
struct ShapeDesign {
    QRectF place; ///< in twips, in its container
    std::optional<int> kind;
    std::optional<qint16> borderWidth; ///< pixels
    std::optional<int> borderStyle;
    std::optional<OleColor> borderColor;
    std::optional<int> fillStyle;
    std::optional<OleColor> fillColor;
};

/// A picture panel of a design (see PictureBox for the values).
struct PictureDesign {
    QRectF place; ///< in twips, in its container
    std::optional<OleColor> backColor;
    std::optional<int> borderStyle;
    std::optional<Qt::FocusPolicy> focus;
    QString name; ///< the object name, if the design gives one
};

PLATFORM_WIDGETS_EXPORT Label* makeLabel(QWidget* parent, const LabelDesign& design);
PLATFORM_WIDGETS_EXPORT Shape* makeShape(QWidget* parent, const ShapeDesign& design);
PLATFORM_WIDGETS_EXPORT PictureBox* makePicture(QWidget* parent, const PictureDesign& design);

/// A control of a control library, created by its class identifier from its stored properties. It
/// sizes itself from them; only its place, `topLeft` in twips, comes from the design. Null when no
/// library creates the class.
PLATFORM_WIDGETS_EXPORT Control* makeLibraryControl(QWidget* parent, const QString& classId,
                                                    const QPointF& topLeft, const PropertyBag& stored);

/// Lists `control` among `form`'s controls and hands it back, so that a design makes and lists a
/// control in one statement.
template <typename C> C* listedOn(Form& form, C* control) {
    form.addControl(control);
    return control;
}

// ---------------------------------------------------------------------------------------------
// Qt's standard widgets, for dialogs.

/// Gives a dialog its caption, its fixed inner size in twips and the dialog font: Arial at 8.25
/// points, the size the twips layout of the captions was made for.
PLATFORM_WIDGETS_EXPORT void setUpDialog(QWidget& dialog, const QString& caption, double widthTwips,
                                         double heightTwips);

/// Places a widget at a design rectangle in twips relative to `origin`, a point in pixels of its
/// parent's coordinates where the design's container begins.
PLATFORM_WIDGETS_EXPORT void place(QWidget& widget, const QRectF& twips, QPoint origin = {});

/// A button with a caption (access key marked with "&") at its design place; `name` is its object
/// name, none when empty.
PLATFORM_WIDGETS_EXPORT QPushButton* makeButton(QWidget* parent, const QString& name, const QString& caption,
                                                const QRectF& twips, QPoint origin = {});

/// A label at its design place, in the given font (points of the design; the dialog's font when
/// `family` is empty). Its text is plain text, never markup or an access key.
PLATFORM_WIDGETS_EXPORT QLabel* makePlainLabel(QWidget* parent, const QString& name, const QRectF& twips,
                                               const QString& family = {}, double points = 0,
                                               QPoint origin = {});

/// Gives a plain label the design's single-line border.
PLATFORM_WIDGETS_EXPORT void setSingleBorder(QLabel& label);

} // namespace platform
