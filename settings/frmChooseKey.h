#pragma once

#include "settings/KeyChoice.h"

#include <QDialog>

#include <vector>

class QLabel;
class QPushButton;

namespace settings {

struct modGrabKeys;

/// The key capture dialog: asks the operator to press the key for one action and hands back its
/// character code through the shared ChosenKey, 0 when no key was chosen.
///
/// The action phrase and the saved binding come from the shared KeyAction and KeyCurrent; the
/// bindings in use as the options dialog shows them at the moment are handed in. A key in use or kept by the
/// board is refused with a red message and a beep, and the dialog waits for another. Esc and the button close
/// it with no key. It changes neither the settings record nor the store.
class frmChooseKey : public QDialog {
    Q_OBJECT

public:
    frmChooseKey(modGrabKeys& shared, std::span<const qint16> keysInUse, QWidget* parent = nullptr);

    /// Handles the character code of a key typed anywhere in the dialog.
    void Form_KeyPress(qint16 keyAscii);

    QLabel* lblChoose = nullptr;
    QLabel* lblUsed = nullptr;
    QPushButton* cmdCancel = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    /// Tab and Backtab are keys like any other here (and refused): the dialog has no focus to move.
    bool focusNextPrevChild(bool) override { return false; }

private:
    void createDesign();
    /// True when the key press was a character key and went to Form_KeyPress.
    bool takeCharacterKey(QKeyEvent* event);

    modGrabKeys& m_shared;
    std::vector<qint16> m_keysInUse;
};

} // namespace settings
