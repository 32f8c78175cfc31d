#include "frmChooseKey.h"

#include "StandardDialogs.h"
#include "modGrabKeys.h"
#include "platform/widgets/Keys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include <utility>

namespace settings {

frmChooseKey::frmChooseKey(modGrabKeys& shared, std::span<const qint16> keysInUse, QWidget* parent)
    : QDialog(parent), m_shared(shared), m_keysInUse(keysInUse.begin(), keysInUse.end()) {
    createDesign();
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    // The button passes every character key on, so that a key counts wherever the focus is.
    cmdCancel->installEventFilter(this);

    // Loading.
    lblChoose->setText(QStringLiteral("Press the key you would like to ") + m_shared.KeyAction + u'.');
    m_shared.ChosenKey = 0;
    centreOn(*this, parent);
}

void frmChooseKey::Form_KeyPress(qint16 keyAscii) {
    if (!KeyIsFree(keyAscii, m_shared.KeyCurrent, m_keysInUse)) {
        lblUsed->show();
        QApplication::beep();
        return;
    }
    lblUsed->hide();
    m_shared.ChosenKey = keyAscii;
    accept();
}

bool frmChooseKey::takeCharacterKey(QKeyEvent* event) {
    // Esc closes the dialog with no key; a key that delivers no character (arrows, function keys,
    // a lone Shift) is neither taken nor refused.
    const int ascii = platform::keyAscii(event);
    if (ascii == 0 || ascii == board::FixedKey::Esc) return false;
    Form_KeyPress(qint16(ascii));
    return true;
}

void frmChooseKey::keyPressEvent(QKeyEvent* event) {
    if (takeCharacterKey(event)) return;
    if (platform::keyAscii(event) == board::FixedKey::Esc) {
        reject();
        return;
    }
    event->accept();
}

bool frmChooseKey::eventFilter(QObject* watched, QEvent* event) {
    if (watched == cmdCancel && event->type() == QEvent::KeyPress &&
        takeCharacterKey(static_cast<QKeyEvent*>(event)))
        return true;
    return QDialog::eventFilter(watched, event);
}

} // namespace settings
