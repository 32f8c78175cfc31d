#include "frmOptions.h"

#include "FoulsTab.h"
#include "KeyLabels.h"
#include "ShotClockTab.h"
#include "frmChooseKey.h"
#include "frmOptionsRows.h"
#include "modGrabKeys.h"
#include "platform/widgets/Builders.h"
#include "platform/widgets/StandardControls.h"
#include "platform/widgets/Twips.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>

#include <algorithm>
#include <utility>

namespace settings {

using namespace optionRows;

namespace {

// The area the board gives each team name at its design size, and the sizes tried for it.
constexpr double TeamAreaWidth = 3900;
constexpr double TeamAreaHeight = 1100;
constexpr qint16 LargestTeamSize = 60;
constexpr qint16 SmallestTeamSize = 10;
// The preview labels' single-line border, one pixel on each side.
constexpr double PreviewBorder = 2 * platform::TwipsPerPixel;

// The size a preview label takes when it sizes itself to its text inside its border.
QSizeF autoSize(const platform::Label& preview) {
    return preview.captionExtent() + QSizeF(PreviewBorder, PreviewBorder);
}

bool fitsTeamArea(const QSizeF& size) {
    return size.width() < TeamAreaWidth && size.height() < TeamAreaHeight;
}

} // namespace

frmOptions::frmOptions(modGrabKeys& shared, QWidget* owner, StandardDialogs dialogs)
    : QDialog(owner), m_shared(shared), m_dialogs(std::move(dialogs)) {
    createDesign();
    for (std::size_t i = 0; i < KeyRows.size(); ++i)
        connect(this->*KeyRows[i].button, &QPushButton::clicked, this, [this, i] { chooseKey(i); });
    connect(cmdBuzzerSound, &QPushButton::clicked, this, &frmOptions::cmdBuzzerSound_Click);
    connect(cmdResetKeys, &QPushButton::clicked, this, &frmOptions::cmdResetKeys_Click);
    for (const ColorRow& row : ColorRows) {
        PictureBox* preview = this->*row.preview;
        connect(this->*row.button, &QPushButton::clicked, this, [this, preview] { chooseColor(preview); });
    }
    connect(cmdResetColors, &QPushButton::clicked, this, &frmOptions::cmdResetColors_Click);
    connect(txtHomeText, &QLineEdit::textChanged, this, &frmOptions::txtHomeText_Change);
    connect(txtVisitorText, &QLineEdit::textChanged, this, &frmOptions::txtVisitorText_Change);
    connect(cmdOk, &QPushButton::clicked, this, &frmOptions::cmdOk_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    Form_Load();
    centreOn(*this, owner);
}

void frmOptions::Form_Load() {
    const Record& s = m_shared.BoardSettings;
    for (const ColorRow& row : ColorRows)
        (this->*row.preview)->setBackColor(s.*row.field);
    for (const GridKeyRow& row : KeyRows)
        (this->*row.label)->setText(keyText(s.*row.field));
    PendingBuzzerFile = s.BuzzerFile;
    PendingTeamSize = teamSizePoints(s);
    // A text longer than a box's limit (only a hand-edited store holds one) is shown whole and
    // saved back unchanged; the limit then only stops it from growing.
    const auto load = [](QLineEdit* box, const QString& text) {
        box->setMaxLength(std::max(box->maxLength(), int(text.size())));
        box->setText(text);
    };
    load(txtHomeText, s.HomeText);
    load(txtVisitorText, s.VisitorText);
    load(txtTitle, s.TitleText);
    lblBFile->setText(BuzzerFileCaption(PendingBuzzerFile));
    tabFouls->load(s.Fouls);
    tabShotClock->load(s.ShotClock);
    chkReportOnClose->setChecked(s.Report.WriteOnClose);
}

PendingKeys frmOptions::pendingKeys() const {
    PendingKeys keys{};
    for (std::size_t i = 0; i < KeyRows.size(); ++i)
        keys[i] = keyOf(this->*KeyRows[i].label);
    return keys;
}

KeysInUse frmOptions::keysInUse() const {
    const PendingKeys grid = pendingKeys();
    KeysInUse keys(grid.begin(), grid.end());
    return keys + tabFouls->keysInUse() + tabShotClock->keysInUse();
}

FoulSettingsRecord frmOptions::pendingFouls() const {
    return tabFouls->pending();
}

void frmOptions::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    placeOnTabs();
    cmdOk->setFocus(Qt::ActiveWindowFocusReason);
}

void frmOptions::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        cmdOk->setFocus(Qt::ActiveWindowFocusReason);
}

void frmOptions::placeOnTabs() {
    // The design places a tab's controls relative to the whole tab strip, tabs included; the pages
    // begin below the tabs, where the strip's style puts them.
    const QPoint origin = SSTab1->widget(0)->mapTo(SSTab1, QPoint());
    for (const auto& [widget, twips] : std::as_const(m_onTabs))
        platform::place(*widget, twips, origin);
}

void frmOptions::chooseKey(std::size_t index) {
    const GridKeyRow& row = KeyRows[index];
    chooseKeyFor(this->*row.label, m_shared.BoardSettings.*row.field, QString::fromUtf8(row.phrase));
}

void frmOptions::chooseKeyFor(QLabel* label, qint16 saved, const QString& phrase,
                              const KeysInUse& alsoInUse) {
    m_shared.KeyAction = phrase;
    // The binding as saved, not as the label may show it after an earlier change in this dialog.
    m_shared.KeyCurrent = saved;
    {
        frmChooseKey dialog(m_shared, keysInUse() + alsoInUse, this);
        dialog.exec();
    }
    if (m_shared.ChosenKey != 0) label->setText(keyText(m_shared.ChosenKey));
}

void frmOptions::chooseColor(PictureBox* preview) {
    const QColor start = platform::toQColor(preview->BackColor());
    const std::optional<QColor> chosen = m_dialogs.chooseColor(this, start);
    // A system colour stays what it is unless the operator picks another colour.
    if (chosen && chosen->rgb() != start.rgb()) preview->setBackColor(platform::fromQColor(*chosen));
}

void frmOptions::cmdBuzzerSound_Click() {
    const QString path = m_dialogs.chooseOpenFile(this, QStringLiteral("Sounds *.wav (*.wav)"));
    if (path.isEmpty() || !QFileInfo(path).isFile()) return;
    PendingBuzzerFile = path;
    lblBFile->setText(BuzzerFileCaption(PendingBuzzerFile));
}

void frmOptions::cmdResetColors_Click() {
    if (!m_dialogs.askYesNo(this, QStringLiteral("Are you sure you want to reset the colors?"),
                            QStringLiteral("Reset Colors")))
        return;
    const Record defaults = defaultSettings();
    for (const ColorRow& row : ColorRows)
        (this->*row.preview)->setBackColor(defaults.*row.field);
}

void frmOptions::cmdResetKeys_Click() {
    if (!m_dialogs.askYesNo(this, QStringLiteral("Are you sure you want to reset the keys?"),
                            QStringLiteral("Reset Keys")))
        return;
    const Record defaults = defaultSettings();
    for (const GridKeyRow& row : KeyRows)
        (this->*row.label)->setText(keyText(defaults.*row.field));
}

void frmOptions::txtHomeText_Change() {
    lblHomePreview->setCaption(txtHomeText->text());
    PreviewIt();
}

void frmOptions::txtVisitorText_Change() {
    lblVisitorPreview->setCaption(txtVisitorText->text());
    PreviewIt();
}

void frmOptions::PreviewIt() {
    // Measured directly rather than by laying the labels out, so no waiting events run in between
    // and nothing can start the search again from inside.
    for (PendingTeamSize = LargestTeamSize; PendingTeamSize >= SmallestTeamSize; --PendingTeamSize) {
        lblHomePreview->setFontSize(PendingTeamSize);
        lblVisitorPreview->setFontSize(PendingTeamSize);
        if (fitsTeamArea(autoSize(*lblHomePreview)) && fitsTeamArea(autoSize(*lblVisitorPreview))) return;
    }
}

void frmOptions::cmdOk_Click() {
    Record& s = m_shared.BoardSettings;
    for (const GridKeyRow& row : KeyRows)
        s.*row.field = keyOf(this->*row.label);
    s.BuzzerFile = PendingBuzzerFile;
    for (const ColorRow& row : ColorRows)
        s.*row.field = (this->*row.preview)->BackColor();
    s.TitleText = txtTitle->text();
    s.HomeText = txtHomeText->text();
    s.VisitorText = txtVisitorText->text();
    s.TeamSize = platform::Decimal(PendingTeamSize);
    s.Fouls = pendingFouls();
    s.ShotClock = tabShotClock->pending();
    ApplyRuleSet(s);
    s.Report.WriteOnClose = chkReportOnClose->isChecked();
    SaveSettings(s);
    accept();
}

} // namespace settings
