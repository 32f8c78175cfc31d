#include "StandardDialogs.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QWidget>

namespace settings {

StandardDialogs platformDialogs() {
    StandardDialogs dialogs;
    dialogs.chooseColor = [](QWidget* parent, const QColor& initial) -> std::optional<QColor> {
        const QColor chosen = QColorDialog::getColor(initial, parent);
        return chosen.isValid() ? std::optional(chosen) : std::nullopt;
    };
    dialogs.chooseOpenFile = [](QWidget* parent, const QString& filter) {
        return QFileDialog::getOpenFileName(parent, QString(), QString(), filter);
    };
    dialogs.askYesNo = [](QWidget* parent, const QString& text, const QString& title) {
        QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No, parent);
        box.setDefaultButton(QMessageBox::Yes);
        return box.exec() == QMessageBox::Yes;
    };
    return dialogs;
}

void centreOn(QWidget& dialog, const QWidget* owner) {
    const QWidget* window = owner ? owner->window() : nullptr;
    QRect area = window ? window->geometry() : QRect();
    if (area.isEmpty()) {
        const QScreen* screen = QGuiApplication::primaryScreen();
        if (!screen) return;
        area = screen->availableGeometry();
    }
    QRect placed(QPoint(), dialog.size());
    placed.moveCenter(area.center());
    dialog.setGeometry(placed);
}

} // namespace settings
