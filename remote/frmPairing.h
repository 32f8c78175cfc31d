#pragma once

#include <QString>
#include <QWidget>

class QLabel;

namespace control {

/// The small window that pairs a phone or a laptop with the board: the control address (with its
/// token) as text and as a QR code, for the operator to open or scan, and to close once paired. It
/// is shown without taking the keyboard, so the board keeps its keys.
class frmPairing : public QWidget {
    Q_OBJECT

public:
    /// The window for the control address `address`, which holds the pairing token.
    explicit frmPairing(const QString& address, QWidget* parent = nullptr);

    QString address() const { return m_address; }

private:
    QString m_address;
    QLabel* m_code = nullptr;
};

} // namespace control
