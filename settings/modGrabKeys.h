#pragma once

#include "settings/BoardSettings.h"

#include <QString>
#include <QtGlobal>

namespace problems {
class ProblemReporter;
}

namespace settings {

/// The state the program's windows share for the whole run: the settings record and the fields
/// through which the options dialog and the key capture dialog pass a key choice. The windows ask
/// for one another by their signals, which the program's start-up connects.
///
/// The program's start-up owns the one instance and hands it to the game and to every window that
/// reads or changes the settings; no window reaches it any other way.
struct modGrabKeys {
    /// The settings record: filled by LoadSettings, replaced by the options dialog's OK.
    BoardSettingsRecord BoardSettings;
    /// Where problems with the settings are told besides standard error (the program's reporter);
    /// none in tests that need none.
    problems::ProblemReporter* Problems = nullptr;

    /// Key choice exchange between the options dialog and the key capture dialog: the action phrase,
    /// the binding the action has now, and the key chosen (0 when none was).
    QString KeyAction;
    qint16 KeyCurrent = 0;
    qint16 ChosenKey = 0;
};

} // namespace settings
