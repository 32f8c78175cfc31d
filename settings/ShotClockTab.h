#pragma once

#include "settings/ShotClockSettings.h"

#include <QList>
#include <QWidget>

#include <functional>

class QCheckBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace settings {

/// The options dialog's "Shot Clock" tab: whether there is a shot clock, its full period and short
/// reset, tenths in its last five seconds, its keys and its buzzer sound. Like the rest of the
/// dialog it edits a working copy, which the dialog takes with OK (pending()).
class ShotClockTab : public QWidget {
    Q_OBJECT

public:
    /// How the tab has a key chosen: the label that shows the binding, the binding as saved, the
    /// phrase the key capture dialog asks with, and the tab's own keys, which are in use for one
    /// another even while the shot clock is off; the dialog adds the keys in use elsewhere.
    using ChooseKey = std::function<void(QLabel* label, qint16 saved, const QString& phrase,
                                         const QList<qint16>& alsoInUse)>;
    /// How the tab has a sound file chosen: the file's path, empty when none was.
    using ChooseFile = std::function<QString()>;

    ShotClockTab(ChooseKey chooseKey, ChooseFile chooseFile, QWidget* parent = nullptr);

    /// Shows the settings as they are saved.
    void load(const ShotClockSettings& saved);
    /// The settings as the tab shows them now.
    ShotClockSettings pending() const;
    /// The tab's bindings while the shot clock is switched on here; none while it is off.
    QList<qint16> keysInUse() const;

    QCheckBox* chkShotClock = nullptr;
    QSpinBox* spnFullPeriod = nullptr;
    QSpinBox* spnShortPeriod = nullptr;
    QCheckBox* chkTenths = nullptr;
    QPushButton* cmdShotFull = nullptr;
    QPushButton* cmdShotShort = nullptr;
    QPushButton* cmdShotDark = nullptr;
    QLabel* lblShotFull = nullptr;
    QLabel* lblShotShort = nullptr;
    QLabel* lblShotDark = nullptr;
    QPushButton* cmdShotStartStop = nullptr;
    QPushButton* cmdShotSet = nullptr;
    QPushButton* cmdShotAddSecond = nullptr;
    QPushButton* cmdShotTakeSecond = nullptr;
    QPushButton* cmdShotHorn = nullptr;
    QLabel* lblShotStartStop = nullptr;
    QLabel* lblShotSet = nullptr;
    QLabel* lblShotAddSecond = nullptr;
    QLabel* lblShotTakeSecond = nullptr;
    QLabel* lblShotHorn = nullptr;
    QPushButton* cmdShotBuzzerSound = nullptr;
    QLabel* lblShotBFile = nullptr;
    QString PendingBuzzerFile;

private:
    ShotClockSettings m_saved;
};

} // namespace settings
