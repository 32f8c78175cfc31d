#pragma once

#include "settings/FoulSettings.h"

#include <QList>
#include <QPair>
#include <QRectF>
#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace settings {

/// The options dialog's "Fouls" tab: team fouls with the automatic bonus, and timeouts, each in a
/// frame with its switch, its key (a button with the key beside it), its number and when it starts
/// again; below them the next period's key, in use while a rule set is chosen. Like the rest of the
/// dialog it edits a working copy, which the dialog takes with OK (pending()).
class FoulsTab : public QWidget {
    Q_OBJECT

public:
    /// How the tab has a key chosen: the label that shows the binding, the binding as saved, the
    /// phrase the key capture dialog asks with, and the tab's other key, which is in use for this one
    /// ticked or not; the dialog adds the keys in use elsewhere.
    using ChooseKey = std::function<void(QLabel* label, qint16 saved, const QString& phrase,
                                         const QList<qint16>& alsoInUse)>;

    explicit FoulsTab(ChooseKey chooseKey, QWidget* parent = nullptr);

    /// Shows the settings as they are saved.
    void load(const FoulSettingsRecord& saved);
    /// The settings as the tab shows them now.
    FoulSettingsRecord pending() const;
    /// The tab's bindings of the features ticked here.
    QList<qint16> keysInUse() const;
    /// The controls in the order the Tab key visits them.
    QList<QWidget*> tabOrder() const;
    /// The frames with their design places, in twips from the dialog's tab strip (the dialog places
    /// them once the strip shows where its pages begin).
    const QList<QPair<QWidget*, QRectF>>& designPlaces() const { return m_designPlaces; }

    QCheckBox* chkFouls = nullptr;
    QPushButton* cmdFoulKey = nullptr;
    QLabel* lblFoulKey = nullptr;
    QSpinBox* spnFoulLimit = nullptr;
    QComboBox* cboFoulReset = nullptr;
    QCheckBox* chkTimeouts = nullptr;
    QPushButton* cmdTimeoutKey = nullptr;
    QLabel* lblTimeoutKey = nullptr;
    QSpinBox* spnTimeouts = nullptr;
    QComboBox* cboTimeoutScope = nullptr;
    /// The rule set: none (the limits above), one of the table's, or Custom.
    QComboBox* cboRuleSet = nullptr;
    /// Opens the chosen rule set's values, editable for Custom's.
    QPushButton* cmdRuleValues = nullptr;
    /// The key that moves the game on to the next period, with its caption: active while a rule set
    /// is chosen.
    QLabel* lblNextPeriodCaption = nullptr;
    QPushButton* cmdNextPeriodKey = nullptr;
    QLabel* lblNextPeriodKey = nullptr;

    /// The rule set chosen and the values it plays with (Custom's as edited so far).
    board::RuleSetId ruleSet() const;
    board::RuleValues ruleValues() const;

private:
    /// The simple limits apply only without a rule set; the values only with one.
    void showRuleSetChoice();
    void openRuleValues();

    FoulSettingsRecord m_saved;
    board::RuleValues m_custom;
    QList<QPair<QWidget*, QRectF>> m_designPlaces;
};

} // namespace settings
