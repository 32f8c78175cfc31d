#pragma once

// Building blocks of the settings dialogs: standard controls placed at their design place in twips,
// with the design's captions and fonts.

#include <QPoint>
#include <QRectF>
#include <QString>

class QLabel;
class QPushButton;
class QWidget;

namespace settings {

/// Gives a dialog its caption, its fixed inner size in twips and the dialog font: Arial at 8.25
/// points, the size the twips layout of the captions was made for.
void setUpDialog(QWidget& dialog, const QString& caption, double widthTwips, double heightTwips);

/// Places a widget at a design rectangle in twips relative to `origin`, a point in pixels of its
/// parent's coordinates where the design's container begins.
void place(QWidget& widget, const QRectF& twips, QPoint origin = {});

/// A button with a caption (access key marked with "&") at its design place.
QPushButton* makeButton(QWidget* parent, const QString& name, const QString& caption, const QRectF& twips,
                        QPoint origin = {});

/// A label at its design place, in the given font (points of the design; the platform's dialog font
/// when `family` is empty). Its text is plain text, never markup or an access key.
QLabel* makeLabel(QWidget* parent, const QString& name, const QRectF& twips, const QString& family = {},
                  double points = 0, QPoint origin = {});

/// Gives a label the design's single-line border.
void setSingleBorder(QLabel& label);

} // namespace settings
