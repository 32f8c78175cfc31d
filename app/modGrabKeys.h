#pragma once

#include "settings/BoardSettings.h"

#include <QString>

#include <functional>

/// The program-wide state shared by the windows: the settings record, the fields through which the
/// options dialog and the key capture dialog pass a key choice, and the ways to open the windows
/// that the board shows over itself.
namespace modGrabKeys {

/// The settings record: filled by LoadSettings at start-up, replaced by the options dialog's OK.
inline settings::BoardSettingsRecord BoardSettings = settings::BoardSettingsRecord{};

/// Key choice exchange between the options dialog and the key capture dialog.
inline QString KeyAction;
inline qint16 KeyCurrent = 0;
inline qint16 ChosenKey = 0;

/// Shows the options dialog modally and returns when it has closed (OK or Cancel). Empty until the
/// program installs it; an empty hook does nothing.
inline std::function<void()> ShowOptionsModal;
/// Shows the start screen modally over the board and returns when it has closed.
inline std::function<void()> ShowStartScreenModal;

} // namespace modGrabKeys
