#include "FoulsTab.h"

#include "KeyChoice.h"
#include "KeyLabels.h"
#include "KeyRow.h"
#include "RuleValuesForm.h"
#include "platform/widgets/Builders.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <array>
#include <utility>

namespace settings {

namespace {

using FoulKeyRow = KeyRow<FoulsTab, FoulSettingsRecord>;

// One frame of the tab: its switch, its key, its number and its choice of when it starts again.
struct Frame {
    const char* frameName;
    const char* frameCaption;
    double top;
    QCheckBox* FoulsTab::*check;
    const char* checkName;
    const char* checkCaption;
    FoulKeyRow key;
    QSpinBox* FoulsTab::*spin;
    const char* spinName;
    const char* spinCaption;
    int spinLargest;
    QComboBox* FoulsTab::*combo;
    const char* comboName;
    const char* comboCaption;
    const char* choices[2];
};

constexpr std::array<Frame, 2> Frames{{
    {"fraFouls",
     "Team Fouls",
     450,
     &FoulsTab::chkFouls,
     "chkFouls",
     "Count team fouls",
     {&FoulsTab::cmdFoulKey, "cmdFoulKey", "Team Foul", &FoulsTab::lblFoulKey, "lblFoulKey",
      &FoulSettingsRecord::FoulKey, "add a team foul"},
     &FoulsTab::spnFoulLimit,
     "spnFoulLimit",
     "Bonus from foul:",
     MostFouls,
     &FoulsTab::cboFoulReset,
     "cboFoulReset",
     "Fouls start again:",
     {"every period", "every half"}},
    {"fraTimeouts",
     "Timeouts",
     2010,
     &FoulsTab::chkTimeouts,
     "chkTimeouts",
     "Count timeouts",
     {&FoulsTab::cmdTimeoutKey, "cmdTimeoutKey", "Timeout", &FoulsTab::lblTimeoutKey, "lblTimeoutKey",
      &FoulSettingsRecord::TimeoutKey, "take a timeout"},
     &FoulsTab::spnTimeouts,
     "spnTimeouts",
     "Timeouts per team:",
     MostTimeouts,
     &FoulsTab::cboTimeoutScope,
     "cboTimeoutScope",
     "Counted for:",
     {"the game", "each half"}},
}};

constexpr FoulKeyRow NextPeriodRow{
    &FoulsTab::cmdNextPeriodKey, "cmdNextPeriodKey", "Next Period",
    &FoulsTab::lblNextPeriodKey, "lblNextPeriodKey", &FoulSettingsRecord::NextPeriodKey,
    "move on to the next period"};

} // namespace

FoulsTab::FoulsTab(ChooseKey chooseKey, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("tabFouls"));
    using platform::place;
    const auto named = [](QWidget* widget, const char* name, const QRectF& twips) {
        widget->setObjectName(QString::fromLatin1(name));
        place(*widget, twips);
    };
    for (std::size_t i = 0; i < Frames.size(); ++i) {
        const Frame& row = Frames[i];
        const QRectF framePlace(120, row.top, 5295, 1500);
        auto* frame = new QGroupBox(QString::fromUtf8(row.frameCaption), this);
        frame->setObjectName(QString::fromLatin1(row.frameName));
        place(*frame, framePlace);
        m_designPlaces.append({frame, framePlace});
        auto* check = new QCheckBox(QString::fromUtf8(row.checkCaption), frame);
        named(check, row.checkName, {120, 270, 2520, 375});
        const KeyRowControls key = row.key.build(*this, frame);
        place(*key.button, {2760, 270, 1575, 375});
        place(*key.label, {4440, 270, 735, 375});
        auto* spin = new QSpinBox(frame);
        named(spin, row.spinName, {2760, 660, 975, 375});
        spin->setRange(1, row.spinLargest);
        platform::makePlainLabel(frame, {}, {120, 720, 2520, 300})
            ->setText(QString::fromUtf8(row.spinCaption));
        auto* combo = new QComboBox(frame);
        named(combo, row.comboName, {2760, 1050, 2415, 375});
        for (const char* choice : row.choices)
            combo->addItem(QString::fromUtf8(choice));
        platform::makePlainLabel(frame, {}, {120, 1110, 2520, 300})
            ->setText(QString::fromUtf8(row.comboCaption));
        this->*row.check = check;
        this->*row.spin = spin;
        this->*row.combo = combo;
        // The two keys count against each other, ticked or not.
        const FoulKeyRow& other = Frames[1 - i].key;
        connect(key.button, &QPushButton::clicked, this, [this, chooseKey, row, other, label = key.label] {
            chooseKey(label, m_saved.*row.key.field, QString::fromUtf8(row.key.phrase),
                      {keyOf(this->*other.label)});
        });
    }
    // The next period's key below the frames, in use only under a rule set. It counts against both
    // keys above, ticked or not, as they count against each other.
    const KeyRowControls next = NextPeriodRow.build(*this, this);
    for (const auto& [widget, twips] : {std::pair<QWidget*, QRectF>{next.button, {2880, 3600, 1575, 375}},
                                        std::pair<QWidget*, QRectF>{next.label, {4560, 3600, 735, 375}}}) {
        place(*widget, twips);
        m_designPlaces.append({widget, twips});
    }
    lblNextPeriodCaption =
        platform::makePlainLabel(this, QStringLiteral("lblNextPeriodCaption"), {240, 3660, 2520, 300});
    lblNextPeriodCaption->setText(QStringLiteral("With a rule set:"));
    m_designPlaces.append({lblNextPeriodCaption, QRectF(240, 3660, 2520, 300)});
    connect(next.button, &QPushButton::clicked, this, [this, chooseKey, label = next.label] {
        chooseKey(label, m_saved.*NextPeriodRow.field, QString::fromUtf8(NextPeriodRow.phrase),
                  {keyOf(lblFoulKey), keyOf(lblTimeoutKey)});
    });
    // The rule set beside the fouls' limit, its values beside the timeouts' number.
    cboRuleSet = new QComboBox(chkFouls->parentWidget());
    named(cboRuleSet, "cboRuleSet", {3855, 660, 1320, 375});
    cboRuleSet->addItem(QStringLiteral("No rule set"), int(board::RuleSetId::None));
    for (const board::RuleSetRow& row : board::RuleSetTable())
        cboRuleSet->addItem(QString::fromUtf8(row.title), int(row.id));
    cboRuleSet->setToolTip(QStringLiteral("The rules the game is played under: periods, fouls, timeouts "
                                          "and the shot clock. No rule set keeps the limits of this tab."));
    cmdRuleValues = new QPushButton(QStringLiteral("Rule values..."), chkTimeouts->parentWidget());
    named(cmdRuleValues, "cmdRuleValues", {3855, 660, 1320, 375});
    connect(cboRuleSet, &QComboBox::currentIndexChanged, this, [this] { showRuleSetChoice(); });
    connect(cmdRuleValues, &QPushButton::clicked, this, [this] { openRuleValues(); });
    showRuleSetChoice();
}

board::RuleSetId FoulsTab::ruleSet() const {
    return board::RuleSetId(cboRuleSet->currentData().toInt());
}

board::RuleValues FoulsTab::ruleValues() const {
    const board::RuleSetRow* row = board::RuleSetRowOf(ruleSet());
    return ruleSet() == board::RuleSetId::Custom || !row ? m_custom : row->values;
}

void FoulsTab::showRuleSetChoice() {
    const bool simple = ruleSet() == board::RuleSetId::None;
    for (QWidget* control : {static_cast<QWidget*>(spnFoulLimit), static_cast<QWidget*>(cboFoulReset),
                             static_cast<QWidget*>(spnTimeouts), static_cast<QWidget*>(cboTimeoutScope)})
        control->setEnabled(simple);
    cmdRuleValues->setEnabled(!simple);
    for (QWidget* control : {static_cast<QWidget*>(cmdNextPeriodKey), static_cast<QWidget*>(lblNextPeriodKey),
                             static_cast<QWidget*>(lblNextPeriodCaption)})
        control->setEnabled(!simple);
}

void FoulsTab::openRuleValues() {
    auto* dialog = new QDialog(this);
    dialog->setObjectName(QStringLiteral("dlgRuleValues"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(cboRuleSet->currentText());
    auto* layout = new QVBoxLayout(dialog);
    auto* form = new RuleValuesForm(dialog);
    const bool custom = ruleSet() == board::RuleSetId::Custom;
    form->load(ruleValues(), custom);
    layout->addWidget(form);
    auto* buttons = new QDialogButtonBox(
        custom ? QDialogButtonBox::Ok | QDialogButtonBox::Cancel : QDialogButtonBox::Close, dialog);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    connect(dialog, &QDialog::accepted, this, [this, form, custom] {
        if (custom) m_custom = form->values();
    });
    dialog->open();
}

void FoulsTab::load(const FoulSettingsRecord& saved) {
    m_saved = saved;
    chkFouls->setChecked(saved.FoulsOn);
    lblFoulKey->setText(keyText(saved.FoulKey));
    spnFoulLimit->setValue(saved.FoulLimit);
    cboFoulReset->setCurrentIndex(saved.FoulReset == FoulReset::EveryHalf ? 1 : 0);
    chkTimeouts->setChecked(saved.TimeoutsOn);
    lblTimeoutKey->setText(keyText(saved.TimeoutKey));
    lblNextPeriodKey->setText(keyText(saved.NextPeriodKey));
    spnTimeouts->setValue(saved.Timeouts);
    cboTimeoutScope->setCurrentIndex(saved.TimeoutScope == TimeoutScope::PerHalf ? 1 : 0);
    m_custom = saved.Custom;
    cboRuleSet->setCurrentIndex(std::max(0, cboRuleSet->findData(int(saved.RuleSet))));
    showRuleSetChoice();
}

FoulSettingsRecord FoulsTab::pending() const {
    FoulSettingsRecord f = m_saved;
    f.FoulsOn = chkFouls->isChecked();
    f.FoulKey = keyOf(lblFoulKey);
    f.FoulLimit = qint16(spnFoulLimit->value());
    f.FoulReset = cboFoulReset->currentIndex() == 1 ? FoulReset::EveryHalf : FoulReset::EveryPeriod;
    f.TimeoutsOn = chkTimeouts->isChecked();
    f.TimeoutKey = keyOf(lblTimeoutKey);
    f.NextPeriodKey = keyOf(lblNextPeriodKey);
    f.Timeouts = qint16(spnTimeouts->value());
    f.TimeoutScope = cboTimeoutScope->currentIndex() == 1 ? TimeoutScope::PerHalf : TimeoutScope::PerGame;
    f.RuleSet = ruleSet();
    f.Custom = m_custom;
    return f;
}

QList<qint16> FoulsTab::keysInUse() const {
    // A feature's binding is in use while the feature is ticked: switched off, its key is free for
    // the board's other commands, as it was before the feature existed.
    QList<qint16> keys;
    if (chkFouls->isChecked()) keys << keyOf(lblFoulKey);
    if (chkTimeouts->isChecked()) keys << keyOf(lblTimeoutKey);
    // The next period's key is in use while a rule set is chosen.
    if (ruleSet() != board::RuleSetId::None) keys << keyOf(lblNextPeriodKey);
    return keys;
}

QList<QWidget*> FoulsTab::tabOrder() const {
    return {chkFouls,      cmdFoulKey,  spnFoulLimit,  cboRuleSet,      cboFoulReset,    chkTimeouts,
            cmdTimeoutKey, spnTimeouts, cmdRuleValues, cboTimeoutScope, cmdNextPeriodKey};
}

} // namespace settings
