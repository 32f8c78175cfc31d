#pragma once

#include "settings/FoulSettings.h"
#include "settings/KeyChoice.h"
#include "settings/StandardDialogs.h"

#include <QDialog>
#include <QList>
#include <QRectF>

#include <array>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;

namespace platform {
class Label;
class PictureBox;
} // namespace platform

namespace settings {

struct modGrabKeys;
class FoulsTab;
class ShotClockTab;

/// The options dialog: the nine key bindings, the eight colours of the board, the buzzer sound
/// file, the title and the team names, on three tabs; team fouls and timeouts on a fourth, the shot
/// clock on a fifth, and the game's report written by itself on a sixth.
///
/// Every change is made on a working copy: the dialog's own controls and its two pending fields.
/// The settings record and the store change only with OK, which copies the working copy into the
/// record and saves it; Cancel, Esc or closing the window throw it away. Each showing starts from
/// the record afresh. The colour, file and question dialogs are the ones handed in.
class frmOptions : public QDialog {
    Q_OBJECT

public:
    frmOptions(modGrabKeys& shared, QWidget* owner = nullptr, StandardDialogs dialogs = platformDialogs());

    /// Works out PendingTeamSize: the largest size from 60 points down to 10 at which both team
    /// names, drawn as the board draws them, fit the team-name area; 9 when none fits.
    void PreviewIt();
    /// The bindings the nine key labels show now, in the order of the key buttons.
    PendingKeys pendingKeys() const;
    /// Every binding the dialog shows in use now, old and new: the one list a key choice is checked
    /// against. The nine, a fouls tab's binding while its feature is ticked, and the shot clock's
    /// while it is on.
    KeysInUse keysInUse() const;
    /// The fouls settings as the fourth tab shows them.
    FoulSettingsRecord pendingFouls() const;

    QString PendingBuzzerFile;
    qint16 PendingTeamSize = 0;

    // The design's controls, for tests and tools.
    QTabWidget* SSTab1 = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancel = nullptr;
    platform::Label* lblHomePreview = nullptr;
    platform::Label* lblVisitorPreview = nullptr;

    QPushButton* cmdStartStopClock = nullptr;
    QPushButton* cmdSetClock = nullptr;
    QPushButton* cmdResetClock = nullptr;
    QPushButton* cmdHome = nullptr;
    QPushButton* cmdPeriod = nullptr;
    QPushButton* cmdVisitor = nullptr;
    QPushButton* cmdBonus = nullptr;
    QPushButton* cmdPoss = nullptr;
    QPushButton* cmdBuzzer = nullptr;
    QLabel* lblStartStopClock = nullptr;
    QLabel* lblSetClock = nullptr;
    QLabel* lblResetClock = nullptr;
    QLabel* lblHome = nullptr;
    QLabel* lblPeriod = nullptr;
    QLabel* lblVisitor = nullptr;
    QLabel* lblBonus = nullptr;
    QLabel* lblPoss = nullptr;
    QLabel* lblBuzzer = nullptr;
    QPushButton* cmdBuzzerSound = nullptr;
    QLabel* lblBFile = nullptr;
    QPushButton* cmdResetKeys = nullptr;

    QPushButton* cmdTimeC = nullptr;
    QPushButton* cmdHomeC = nullptr;
    QPushButton* cmdVisitorC = nullptr;
    QPushButton* cmdScoreC = nullptr;
    QPushButton* cmdPeriodC = nullptr;
    QPushButton* cmdLEDB = nullptr;
    QPushButton* cmdBackC = nullptr;
    QPushButton* cmdBorderC = nullptr;
    platform::PictureBox* picTimeC = nullptr;
    platform::PictureBox* picHomeC = nullptr;
    platform::PictureBox* picVisitorC = nullptr;
    platform::PictureBox* picScoreC = nullptr;
    platform::PictureBox* picPeriodC = nullptr;
    platform::PictureBox* picLEDB = nullptr;
    platform::PictureBox* picBackC = nullptr;
    platform::PictureBox* picBorderC = nullptr;
    QPushButton* cmdResetColors = nullptr;

    QLineEdit* txtTitle = nullptr;
    QLineEdit* txtHomeText = nullptr;
    QLineEdit* txtVisitorText = nullptr;

    FoulsTab* tabFouls = nullptr;
    ShotClockTab* tabShotClock = nullptr;
    QCheckBox* chkReportOnClose = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void createDesign();
    void Form_Load();
    void placeOnTabs();

    /// The key button of the given row of the key grid (0 to 8, row by row).
    void chooseKey(std::size_t row);
    /// Has the key capture dialog choose a key for the binding a label shows, against every key in
    /// use and `alsoInUse`.
    void chooseKeyFor(QLabel* label, qint16 saved, const QString& phrase, const KeysInUse& alsoInUse = {});
    void chooseColor(platform::PictureBox* preview);
    void cmdBuzzerSound_Click();
    void cmdResetColors_Click();
    void cmdResetKeys_Click();
    void txtHomeText_Change();
    void txtVisitorText_Change();
    void cmdOk_Click();

    modGrabKeys& m_shared;
    StandardDialogs m_dialogs;
    /// The controls that stand on a tab, with their design place relative to the tab strip.
    QList<QPair<QWidget*, QRectF>> m_onTabs;
};

} // namespace settings
