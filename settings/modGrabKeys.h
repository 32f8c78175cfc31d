#pragma once

#include "settings/BoardSettings.h"

#include <QString>
#include <QtGlobal>

#include <functional>

class QWidget;

namespace settings {

/// The state the program's windows share for the whole run: the settings record, the fields through
/// which the options dialog and the key capture dialog pass a key choice, and the ways to open the
/// windows that are shown over another one.
///
/// The program's start-up owns the one instance and hands it to every window it creates; no window
/// reaches it any other way.
struct modGrabKeys {
    /// The settings record: filled by LoadSettings, replaced by the options dialog's OK.
    BoardSettingsRecord BoardSettings;

    /// Key choice exchange between the options dialog and the key capture dialog: the action phrase,
    /// the binding the action has now, and the key chosen (0 when none was).
    QString KeyAction;
    qint16 KeyCurrent = 0;
    qint16 ChosenKey = 0;

    /// Shows the board, creating it on first use; later calls bring the one board back.
    /// Empty: there is no board to show.
    std::function<void()> ShowBoard;
    /// Shows the options dialog modally over `owner` and returns when it has closed (OK or Cancel).
    /// Empty: there is no options dialog, and asking for it does nothing.
    std::function<void(QWidget* owner)> ShowOptionsModal;
    /// Shows the start screen modally over `owner` and returns when it has closed. Empty: nothing.
    std::function<void(QWidget* owner)> ShowStartScreenModal;
};

} // namespace settings
