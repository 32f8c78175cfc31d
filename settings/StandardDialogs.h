#pragma once

#include <QColor>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace settings {

/// The platform's standard dialogs as the options dialog uses them, each shown modally over
/// `parent`. Held as functions so that a test can answer in place of the operator.
struct StandardDialogs {
    /// The colour dialog, starting from `initial`: the colour chosen, nullopt when cancelled.
    std::function<std::optional<QColor>(QWidget* parent, const QColor& initial)> chooseColor;
    /// The open-file dialog with one filter: the chosen file's full path, empty when cancelled.
    std::function<QString(QWidget* parent, const QString& filter)> chooseOpenFile;
    /// A question with Yes (the default) and No and the question icon: true for Yes.
    std::function<bool(QWidget* parent, const QString& text, const QString& title)> askYesNo;
};

/// QColorDialog, QFileDialog and QMessageBox.
StandardDialogs platformDialogs();

/// Places a dialog's inner area centred on the window that opens it (on its screen when there is
/// none), before it is shown.
void centreOn(QWidget& dialog, const QWidget* owner);

} // namespace settings
