// The options dialog's fourth tab for team fouls and timeouts: there only while a feature is on,
// loading and saving the fouls section, and the key capture dialog refusing any key already in
// use, old binding or new.

#include "support/ScratchStore.h"
#include "support/WhenModal.h"

#include "settings/BoardSettings.h"
#include "settings/FoulsTab.h"
#include "settings/KeyChoice.h"
#include "settings/frmChooseKey.h"
#include "settings/frmOptions.h"
#include "settings/modGrabKeys.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

#include "settings/RuleValuesForm.h"

using settings::frmChooseKey;
using settings::frmOptions;
using settings::modGrabKeys;

class TestFoulOptions : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { ScratchStore::usePrivateFolder(); }
    void init();
    void cleanupTestCase() { m_store.clear(); }

    void switchedOffTheFourthTabOffersThemAndTheirKeysAreFree();
    void switchedOnTheFourthTabShowsTheSection();
    void switchedOnFromTheDialog();
    void okSavesTheTabAndCancelNothing();
    void keysInUseRule_data();
    void keysInUseRule();
    void keyCaptureRefusesEveryBindingInUse_data();
    void keyCaptureRefusesEveryBindingInUse();
    void ruleSetChoiceFillsTheValuesEditableOnlyForCustom_data();
    void ruleSetChoiceFillsTheValuesEditableOnlyForCustom();
    void customValuesEditedAndSavedWithOk();
    void nextPeriodKeyRowActiveWithARuleSet();
    void nextPeriodKeyCountsAsABinding_data();
    void nextPeriodKeyCountsAsABinding();

private:
    frmOptions& open();
    /// Presses the row's keys in the capture dialog of its button under `ruleSet`.
    void keyCaptureRow(board::RuleSetId ruleSet);

    ScratchStore m_store;
    modGrabKeys m_shared;
    std::unique_ptr<frmOptions> m_options;
};

void TestFoulOptions::init() {
    m_options.reset();
    m_store.clear();
    m_shared = modGrabKeys();
    m_shared.BoardSettings = settings::defaultSettings();
}

frmOptions& TestFoulOptions::open() {
    m_options = std::make_unique<frmOptions>(m_shared);
    m_options->show();
    if (!QTest::qWaitForWindowExposed(m_options.get())) qWarning("the options dialog was not exposed");
    return *m_options;
}

void TestFoulOptions::switchedOffTheFourthTabOffersThemAndTheirKeysAreFree() {
    m_shared.BoardSettings.Fouls.FoulLimit = 3; // set, but off
    frmOptions& options = open();
    QCOMPARE(options.SSTab1->count(), 6);
    QCOMPARE(options.SSTab1->tabText(3), QStringLiteral("Fouls"));
    QVERIFY(!options.tabFouls->chkFouls->isChecked());
    QVERIFY(!options.tabFouls->chkTimeouts->isChecked());
    QCOMPARE(options.tabFouls->spnFoulLimit->value(), 3);
    const settings::PendingKeys grid = options.pendingKeys();
    QCOMPARE(options.keysInUse(), settings::KeysInUse(grid.begin(), grid.end()));
    QCOMPARE(options.pendingFouls(), m_shared.BoardSettings.Fouls);
}

void TestFoulOptions::switchedOnTheFourthTabShowsTheSection() {
    settings::FoulSettingsRecord& f = m_shared.BoardSettings.Fouls;
    f.TimeoutsOn = true;
    f.FoulKey = 'F';
    f.FoulLimit = 7;
    f.FoulReset = settings::FoulReset::EveryHalf;
    f.Timeouts = 3;
    frmOptions& options = open();

    QCOMPARE(options.SSTab1->count(), 6);
    QCOMPARE(options.SSTab1->tabText(3), QStringLiteral("Fouls"));
    QCOMPARE(options.SSTab1->currentIndex(), 0);
    QVERIFY(!options.tabFouls->chkFouls->isChecked());
    QVERIFY(options.tabFouls->chkTimeouts->isChecked());
    QCOMPARE(options.tabFouls->lblFoulKey->text(), QStringLiteral("F"));
    QCOMPARE(options.tabFouls->lblTimeoutKey->text(), QStringLiteral("i"));
    QCOMPARE(options.tabFouls->spnFoulLimit->value(), 7);
    QCOMPARE(options.tabFouls->cboFoulReset->currentIndex(), 1);
    QCOMPARE(options.tabFouls->spnTimeouts->value(), 3);
    QCOMPARE(options.tabFouls->cboTimeoutScope->currentIndex(), 0);
    QCOMPARE(options.pendingFouls(), f);
    // The three tabs before it are those of the dialog without it.
    QCOMPARE(options.SSTab1->tabText(0), QStringLiteral("Keyboard Controls"));
    QCOMPARE(options.SSTab1->tabText(2), QStringLiteral("Text Controls"));
}

void TestFoulOptions::switchedOnFromTheDialog() {
    // OK with the features left off writes the 22 values of the dialog without them, and no more.
    frmOptions& options = open();
    options.cmdOk->click();
    QCOMPARE(m_store.valuesOnDisk().size(), 22);
    QVERIFY(!m_store.valuesOnDisk().contains(QStringLiteral("FoulSettings/FoulsOn")));

    frmOptions& again = open();
    again.SSTab1->setCurrentIndex(3);
    again.tabFouls->chkFouls->click();
    again.cmdOk->click();
    QCOMPARE(m_store.valuesOnDisk().value(QStringLiteral("FoulSettings/FoulsOn")), QStringLiteral("1"));
    QVERIFY(m_shared.BoardSettings.Fouls.FoulsOn);
    QVERIFY(!m_shared.BoardSettings.Fouls.TimeoutsOn);
}

void TestFoulOptions::okSavesTheTabAndCancelNothing() {
    m_shared.BoardSettings.Fouls.FoulsOn = true;
    frmOptions& options = open();
    options.tabFouls->chkTimeouts->setChecked(true);
    options.tabFouls->spnFoulLimit->setValue(4);
    options.tabFouls->cboTimeoutScope->setCurrentIndex(1);
    options.cmdCancel->click();
    QVERIFY(!m_store.exists());
    QVERIFY(!m_shared.BoardSettings.Fouls.TimeoutsOn);

    frmOptions& again = open();
    again.tabFouls->chkFouls->setChecked(false);
    again.tabFouls->chkTimeouts->setChecked(true);
    again.tabFouls->spnTimeouts->setValue(2);
    again.tabFouls->cboFoulReset->setCurrentIndex(1);
    again.cmdOk->click();

    const QMap<QString, QString> values = m_store.valuesOnDisk();
    QCOMPARE(values.value("FoulSettings/FoulsOn"), QStringLiteral("0"));
    QCOMPARE(values.value("FoulSettings/TimeoutsOn"), QStringLiteral("1"));
    QCOMPARE(values.value("FoulSettings/Timeouts"), QStringLiteral("2"));
    QCOMPARE(values.value("FoulSettings/FoulReset"), QStringLiteral("half"));
    QCOMPARE(values.value("KeySettings/HomeKey"), QStringLiteral("104"));
    QVERIFY(m_shared.BoardSettings.Fouls.TimeoutsOn);
    settings::BoardSettingsRecord loaded;
    settings::LoadSettings(loaded);
    QCOMPARE(loaded, m_shared.BoardSettings);
}

void TestFoulOptions::keysInUseRule_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("current");
    QTest::addColumn<bool>("free");
    const auto row = [](const char* name, char key, char current, bool free) {
        QTest::newRow(name) << int(key) << int(current) << free;
    };
    row("an old binding", 'h', 'f', false);
    row("a new binding", 'i', 'h', false);
    row("the action's own saved key", 'f', 'f', true);
    row("a key no binding uses", 'x', 'h', true);
    row("a key the board keeps", 'o', 'f', false);
}

void TestFoulOptions::keysInUseRule() {
    QFETCH(int, key);
    QFETCH(int, current);
    QFETCH(bool, free);
    const settings::KeysInUse inUse{'s', 't', 'r', 'h', 'p', 'v', 'u', 'n', 'b', 'f', 'i'};
    QCOMPARE(settings::KeyIsFree(qint16(key), qint16(current), inUse), free);
}

void TestFoulOptions::keyCaptureRefusesEveryBindingInUse_data() {
    QTest::addColumn<bool>("featuresOn");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("label");
    // keys: pressed one after another; the last one is taken, closes the dialog and shows in the label.
    QTest::newRow("off: f is free for the home score") << false << "cmdHome"
                                                       << "f"
                                                       << "lblHome";
    QTest::newRow("on: f is the foul key, refused for home") << true << "cmdHome"
                                                             << "fix"
                                                             << "lblHome";
    QTest::newRow("on: an old binding refused for the foul key") << true << "cmdFoulKey"
                                                                 << "hvx"
                                                                 << "lblFoulKey";
    QTest::newRow("on: the timeout key refused for the foul key") << true << "cmdFoulKey"
                                                                  << "ig"
                                                                  << "lblFoulKey";
    QTest::newRow("on: the foul key keeps its own") << true << "cmdFoulKey"
                                                    << "f"
                                                    << "lblFoulKey";
    QTest::newRow("on: the foul key refused for timeouts") << true << "cmdTimeoutKey"
                                                           << "fj"
                                                           << "lblTimeoutKey";
}

namespace {

// Clicks the key button `button` and presses `keys` one after another in the key capture dialog:
// for each, "R" when it was refused, "C" when it was taken and closed the dialog.
QString pressInKeyCapture(frmOptions& options, const QString& button, const QString& keys) {
    QString refusals;
    whenModal<frmChooseKey>([&](frmChooseKey* dialog) {
        for (const QChar key : keys) {
            if (!dialog->isVisible()) break;
            QTest::keyClick(dialog, key.toLatin1());
            refusals += dialog->isVisible() && dialog->lblUsed->isVisible() ? u'R' : u'C';
        }
        if (dialog->isVisible()) dialog->reject();
    });
    options.findChild<QPushButton*>(button)->click();
    return refusals;
}

} // namespace

void TestFoulOptions::keyCaptureRefusesEveryBindingInUse() {
    keyCaptureRow(board::RuleSetId::None);
}

void TestFoulOptions::keyCaptureRow(board::RuleSetId ruleSet) {
    QFETCH(bool, featuresOn);
    QFETCH(QString, button);
    QFETCH(QString, keys);
    QFETCH(QString, label);
    m_shared.BoardSettings.Fouls.FoulsOn = featuresOn;
    m_shared.BoardSettings.Fouls.TimeoutsOn = featuresOn;
    m_shared.BoardSettings.Fouls.RuleSet = ruleSet;
    frmOptions& options = open();
    QVERIFY(options.findChild<QPushButton*>(button));
    const QString refusals = pressInKeyCapture(options, button, keys);

    // Every key but the last is refused; the last is taken.
    QCOMPARE(refusals, QString(keys.size() - 1, u'R') + u'C');
    QCOMPARE(options.findChild<QLabel*>(label)->text(), keys.right(1));
}

namespace {

// Opens the rule values dialog with the tab's button: the dialog once it shows.
void openRuleValues(settings::FoulsTab& tab, QDialog*& dialog) {
    tab.cmdRuleValues->click();
    QTRY_VERIFY_WITH_TIMEOUT(
        (dialog = tab.findChild<QDialog*>(QStringLiteral("dlgRuleValues"))) && dialog->isVisible(), 20000);
}

} // namespace

void TestFoulOptions::ruleSetChoiceFillsTheValuesEditableOnlyForCustom_data() {
    QTest::addColumn<int>("ruleSet");
    for (const board::RuleSetRow& row : board::RuleSetTable())
        QTest::newRow(row.title) << int(row.id);
}

void TestFoulOptions::ruleSetChoiceFillsTheValuesEditableOnlyForCustom() {
    QFETCH(int, ruleSet);
    const auto id = board::RuleSetId(ruleSet);
    m_shared.BoardSettings.Fouls.FoulsOn = true;
    frmOptions& options = open();
    settings::FoulsTab& tab = *options.tabFouls;
    QCOMPARE(tab.cboRuleSet->currentText(), QStringLiteral("No rule set"));
    QVERIFY(tab.spnFoulLimit->isEnabled());
    QVERIFY(!tab.cmdRuleValues->isEnabled());

    tab.cboRuleSet->setCurrentIndex(tab.cboRuleSet->findData(ruleSet));
    QVERIFY(!tab.spnFoulLimit->isEnabled());
    QVERIFY(!tab.cboTimeoutScope->isEnabled());
    QCOMPARE(options.pendingFouls().RuleSet, id);
    QVERIFY(options.pendingFouls().rules());

    QDialog* dialog = nullptr;
    openRuleValues(tab, dialog);
    if (QTest::currentTestFailed()) return;
    auto* form = dialog->findChild<settings::RuleValuesForm*>();
    QVERIFY(form);
    QVERIFY(form->values() == (id == board::RuleSetId::Custom ? m_shared.BoardSettings.Fouls.Custom
                                                              : board::RuleSetRowOf(id)->values));
    for (QWidget* editor : form->editors())
        QCOMPARE(editor->isEnabled(), id == board::RuleSetId::Custom);
    dialog->reject();
}

void TestFoulOptions::customValuesEditedAndSavedWithOk() {
    m_shared.BoardSettings.Fouls.FoulsOn = true;
    frmOptions& options = open();
    settings::FoulsTab& tab = *options.tabFouls;
    tab.cboRuleSet->setCurrentIndex(tab.cboRuleSet->findData(int(board::RuleSetId::Custom)));
    QDialog* dialog = nullptr;
    openRuleValues(tab, dialog);
    if (QTest::currentTestFailed()) return;
    auto* form = dialog->findChild<settings::RuleValuesForm*>();
    auto* periods = qobject_cast<QSpinBox*>(form->editors().first());
    QVERIFY(periods);
    periods->setValue(2);
    dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    QCOMPARE(options.pendingFouls().Custom.Periods, qint16(2));

    options.cmdOk->click();
    QCOMPARE(m_shared.BoardSettings.Fouls.RuleSet, board::RuleSetId::Custom);
    QCOMPARE(m_shared.BoardSettings.Fouls.Custom.Periods, qint16(2));
    settings::BoardSettingsRecord loaded;
    settings::LoadSettings(loaded);
    QCOMPARE(loaded.Fouls.RuleSet, board::RuleSetId::Custom);
    QCOMPARE(loaded.Fouls.Custom.Periods, qint16(2));
}

void TestFoulOptions::nextPeriodKeyRowActiveWithARuleSet() {
    m_shared.BoardSettings.Fouls.NextPeriodKey = 'N';
    frmOptions& options = open();
    settings::FoulsTab& tab = *options.tabFouls;
    QCOMPARE(tab.lblNextPeriodKey->text(), QStringLiteral("N"));
    QVERIFY(!tab.cmdNextPeriodKey->isEnabled());
    // Without a rule set its key is free for the grid, as before it had a row.
    QVERIFY(!options.keysInUse().contains('N'));

    tab.cboRuleSet->setCurrentIndex(tab.cboRuleSet->findData(int(board::RuleSetId::Nfhs)));
    QVERIFY(tab.cmdNextPeriodKey->isEnabled());
    QVERIFY(options.keysInUse().contains('N'));
    whenModal<frmChooseKey>([](frmChooseKey* dialog) { QTest::keyClick(dialog, 'z'); });
    tab.cmdNextPeriodKey->click();
    QCOMPARE(tab.lblNextPeriodKey->text(), QStringLiteral("z"));
    // The binding shown now is the one in use, not the one saved.
    QVERIFY(options.keysInUse().contains('z'));
    QVERIFY(!options.keysInUse().contains('N'));
    QCOMPARE(options.pendingFouls().NextPeriodKey, qint16('z'));

    options.cmdOk->click();
    QCOMPARE(m_shared.BoardSettings.Fouls.NextPeriodKey, qint16('z'));
    QCOMPARE(m_store.valuesOnDisk().value(QStringLiteral("FoulSettings/NextPeriodKey")),
             QStringLiteral("122"));
}

void TestFoulOptions::nextPeriodKeyCountsAsABinding_data() {
    QTest::addColumn<bool>("ruleSet");
    QTest::addColumn<bool>("featuresOn");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("label");
    // keys: pressed one after another; the last one is taken, closes the dialog and shows in the label.
    const auto row = [](const char* name, bool ruleSet, bool featuresOn, const char* button, const char* keys,
                        const char* label) {
        QTest::newRow(name) << ruleSet << featuresOn << QString::fromLatin1(button)
                            << QString::fromLatin1(keys) << QString::fromLatin1(label);
    };
    row("no rule set: a is free for the home score", false, true, "cmdHome", "a", "lblHome");
    row("no rule set: a is free for the foul key", false, true, "cmdFoulKey", "a", "lblFoulKey");
    row("rule set: a refused for the home score", true, false, "cmdHome", "ax", "lblHome");
    row("rule set: a refused for the foul key", true, true, "cmdFoulKey", "ag", "lblFoulKey");
    row("rule set: a refused for a shot clock key", true, false, "cmdShotHorn", "az", "lblShotHorn");
    row("rule set: the next period key refuses an old binding", true, false, "cmdNextPeriodKey", "hsz",
        "lblNextPeriodKey");
    row("rule set: the next period key refuses the fouls' keys, ticked or not", true, false,
        "cmdNextPeriodKey", "fiz", "lblNextPeriodKey");
    row("rule set: the next period key refuses a key the board keeps", true, true, "cmdNextPeriodKey", "o=z",
        "lblNextPeriodKey");
    row("rule set: the next period key keeps its own", true, true, "cmdNextPeriodKey", "a",
        "lblNextPeriodKey");
}

void TestFoulOptions::nextPeriodKeyCountsAsABinding() {
    QFETCH(bool, ruleSet);
    keyCaptureRow(ruleSet ? board::RuleSetId::Fiba : board::RuleSetId::None);
}

QTEST_MAIN(TestFoulOptions)
#include "tst_fouloptions.moc"
