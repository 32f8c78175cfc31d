// The options dialog and the key capture dialog through their windows: the design, loading, the
// working copy against the settings file (OK, Cancel, Esc, the close button), the key capture, the
// team-name size, the standard dialogs, and the board around the dialog.

#include "board/frmTallyrun.h"
#include "platform/widgets/StandardControls.h"
#include "platform/widgets/Twips.h"
#include "settings/BoardSettings.h"
#include "settings/ShotClockTab.h"
#include "settings/frmChooseKey.h"
#include "settings/frmOptions.h"
#include "settings/modGrabKeys.h"
#include "support/KeyScript.h"
#include "support/OwnGameBoard.h"
#include "support/ScratchStore.h"
#include "support/WhenModal.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QDeadlineTimer>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTestEventList>
#include <QTimer>
#include <QWindow>

#include <functional>
#include <memory>

using settings::frmChooseKey;
using settings::frmOptions;
using settings::modGrabKeys;

namespace {

// What the tests answer in place of the operator in the colour, file and question dialogs, and
// what those dialogs were asked.
struct Answers {
    std::optional<QColor> color;
    QString file;
    bool yes = true;
    QList<QColor> colorsOffered;
    QStringList filters;
    QStringList questions;

    settings::StandardDialogs dialogs() {
        return {[this](QWidget*, const QColor& initial) {
                    colorsOffered << initial;
                    return color;
                },
                [this](QWidget*, const QString& filter) {
                    filters << filter;
                    return file;
                },
                [this](QWidget*, const QString& text, const QString& title) {
                    questions << title + QStringLiteral(": ") + text;
                    return yes;
                }};
    }
};

// The key capture dialog as a test reads it after each key: R refused (message shown, still
// open), - still open without a message, C closed.
QString pressIn(frmChooseKey* dialog, const QString& script, bool toButton) {
    QString states;
    QWidget* target = toButton ? static_cast<QWidget*>(dialog->cmdCancel) : dialog;
    for (QTestEvent* event : keys(script)) {
        if (!dialog->isVisible()) return states + QStringLiteral(" closed early");
        event->simulate(target);
        states += !dialog->isVisible() ? u'C' : dialog->lblUsed->isVisible() ? u'R' : u'-';
    }
    if (dialog->isVisible()) dialog->reject();
    return states;
}

QString keyLabel(const frmOptions& options, const QString& labelName) {
    const auto* label = options.findChild<QLabel*>(labelName);
    return label ? label->text() : QStringLiteral("no label %1").arg(labelName);
}

} // namespace

class TestOptions : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void design_data();
    void design();
    void opening();
    void loading_data();
    void loading();
    void previewIt_data();
    void previewIt();
    void okWithoutChangesWritesEveryValueUnchanged();
    void cancelWritesNothing_data();
    void cancelWritesNothing();
    void keyCapture_data();
    void keyCapture();
    void keyCaptureComparesWithTheLabels();
    void resets_data();
    void resets();
    void colours_data();
    void colours();
    void buzzerFile_data();
    void buzzerFile();
    void platformDialogs();
    void changesReachTheBoardAndSurviveRestart();
    void boardWhileTheDialogIsOpen();
    void shotClockKeyCapture_data();
    void shotClockKeyCapture();
    void shotClockTabSavesWithOk();
    void reportOnCloseSavesWithOk_data();
    void reportOnCloseSavesWithOk();

private:
    frmOptions& openOptions(QWidget* owner = nullptr);
    /// Presses a key button of the open dialog and, in the key capture dialog, the given keys.
    QString chooseKey(const QString& buttonName, const QString& script, bool toButton = false);
    /// Saves a record of changed settings as a run before this one would have.
    void storeChangedSettings();
    /// Shows the options dialog over the board whenever the board asks for it, as the program does.
    void showOptionsOver(board::frmTallyrun& board);

    ScratchStore m_store;
    modGrabKeys m_shared;
    Answers m_answers;
    std::unique_ptr<QWidget> m_owner;
    std::unique_ptr<frmOptions> m_options;
};

void TestOptions::initTestCase() {
    ScratchStore::usePrivateFolder();
}

void TestOptions::init() {
    m_store.clear();
    m_shared = modGrabKeys();
    settings::LoadSettings(m_shared.BoardSettings);
    m_answers = Answers();
}

void TestOptions::cleanup() {
    m_options.reset(); // before its owner, which would delete it too
    m_owner.reset();
}

frmOptions& TestOptions::openOptions(QWidget* owner) {
    m_options = std::make_unique<frmOptions>(m_shared, owner, m_answers.dialogs());
    m_options->show();
    if (!QTest::qWaitForWindowExposed(m_options.get())) qWarning("the options dialog was not exposed");
    return *m_options;
}

QString TestOptions::chooseKey(const QString& buttonName, const QString& script, bool toButton) {
    QString states = QStringLiteral("not shown");
    whenModal<frmChooseKey>([&](frmChooseKey* dialog) { states = pressIn(dialog, script, toButton); });
    auto* button = m_options->findChild<QPushButton*>(buttonName);
    if (!button) return QStringLiteral("no button %1").arg(buttonName);
    button->click();
    return states;
}

void TestOptions::showOptionsOver(board::frmTallyrun& board) {
    connect(
        &board, &board::frmTallyrun::optionsWanted, this,
        [this, &board] {
            frmOptions options(m_shared, &board, m_answers.dialogs());
            options.exec();
        },
        Qt::DirectConnection);
}

void TestOptions::storeChangedSettings() {
    settings::BoardSettingsRecord saved = m_shared.BoardSettings;
    saved.HomeKey = 'j';
    saved.LEDBack = 0x102030;
    saved.TitleText = QStringLiteral("Cup Final");
    saved.VisitorText = QStringLiteral("Rovers");
    saved.TeamSize = platform::Decimal(40);
    settings::SaveSettings(saved);
    settings::LoadSettings(m_shared.BoardSettings);
}

// ---------------------------------------------------------------------------------------------

void TestOptions::design_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRectF>("place"); // in twips of the dialog's inner area

    // Controls on a tab stand relative to the tab strip at 120, 120.
    const auto onTab = [](const char* name, double l, double t, double w, double h) {
        QTest::newRow(name) << QString::fromLatin1(name) << QRectF(120 + l, 120 + t, w, h);
    };
    QTest::newRow("SSTab1") << QStringLiteral("SSTab1") << QRectF(120, 120, 5535, 4095);
    QTest::newRow("cmdOk") << QStringLiteral("cmdOk") << QRectF(1680, 4320, 1080, 375);
    QTest::newRow("cmdCancel") << QStringLiteral("cmdCancel") << QRectF(2880, 4320, 1080, 375);
    onTab("cmdStartStopClock", 120, 600, 1575, 375);
    onTab("lblResetClock", 3720, 960, 1575, 255);
    onTab("cmdPeriod", 1920, 1320, 1575, 375);
    onTab("lblBuzzer", 3720, 2400, 1575, 255);
    onTab("cmdBuzzerSound", 1560, 2760, 2295, 375);
    onTab("lblBFile", 120, 3120, 5175, 375);
    onTab("cmdResetKeys", 4080, 3600, 1215, 375);
    onTab("fraLedBack", 3720, 1560, 1695, 735);
    onTab("picLEDB", 3720 + 120, 1560 + 240, 615, 375);
    onTab("cmdLEDB", 3720 + 840, 1560 + 240, 735, 375);
    onTab("frmBorderColor", 2925, 2520, 1695, 735);
    onTab("cmdResetColors", 4080, 3600, 1215, 375);
    onTab("Frame2", 360, 2640, 4815, 975);
    onTab("txtVisitorText", 360 + 120, 2640 + 360, 4575, 495);
}

void TestOptions::design() {
    QFETCH(QString, name);
    QFETCH(QRectF, place);
    frmOptions& options = openOptions();
    auto* control = options.findChild<QWidget*>(name);
    QVERIFY(control);
    const QRect onDialog(control->mapTo(&options, QPoint()), control->size());
    // Each edge within a pixel of the design: the tab strip's page origin is whole pixels.
    const QRect expected = platform::pixelRect(place);
    QVERIFY2(std::abs(onDialog.left() - expected.left()) <= 1 &&
                 std::abs(onDialog.top() - expected.top()) <= 1 &&
                 std::abs(onDialog.width() - expected.width()) <= 1 &&
                 std::abs(onDialog.height() - expected.height()) <= 1,
             qPrintable(QStringLiteral("at %1,%2 %3x%4, expected %5,%6 %7x%8")
                            .arg(onDialog.x())
                            .arg(onDialog.y())
                            .arg(onDialog.width())
                            .arg(onDialog.height())
                            .arg(expected.x())
                            .arg(expected.y())
                            .arg(expected.width())
                            .arg(expected.height())));
}

void TestOptions::opening() {
    m_owner = std::make_unique<QWidget>();
    QWidget& owner = *m_owner;
    owner.setGeometry(300, 200, 900, 700);
    owner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner));
    frmOptions& options = openOptions(&owner);
    QCOMPARE(options.windowTitle(), QStringLiteral("Options"));
    QCOMPARE(options.size(), QSize(platform::pixels(5745), platform::pixels(4770)));
    QVERIFY(std::abs(options.geometry().center().x() - owner.geometry().center().x()) <= 1);
    QVERIFY(std::abs(options.geometry().center().y() - owner.geometry().center().y()) <= 1);
    QCOMPARE(options.SSTab1->currentIndex(), 0);
    QCOMPARE(options.SSTab1->tabText(0), QStringLiteral("Keyboard Controls"));
    QCOMPARE(options.SSTab1->tabText(1), QStringLiteral("Color Controls"));
    QCOMPARE(options.SSTab1->tabText(2), QStringLiteral("Text Controls"));
    QVERIFY(options.cmdOk->isDefault());
    QCOMPARE(options.cmdOk->text(), QStringLiteral("&Ok"));
    QCOMPARE(options.cmdCancel->text(), QStringLiteral("&Cancel"));
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), options.cmdOk, WindowManagerTimeout);

    const QStringList order{
        "cmdStartStopClock", "cmdSetClock", "cmdResetClock",  "cmdHome",     "cmdPeriod",
        "cmdVisitor",        "cmdBonus",    "cmdPoss",        "cmdBuzzer",   "cmdBuzzerSound",
        "cmdResetKeys",      "cmdTimeC",    "cmdHomeC",       "cmdVisitorC", "cmdScoreC",
        "cmdPeriodC",        "cmdLEDB",     "cmdBackC",       "cmdBorderC",  "cmdResetColors",
        "txtTitle",          "txtHomeText", "txtVisitorText", "cmdOk",       "cmdCancel"};
    // The focus chain, read from the first button round to it again, with the controls that take
    // the focus; labels and frames may stand in between, and the tab strip follows the last.
    QStringList chain;
    QWidget* first = options.cmdStartStopClock;
    for (QWidget* w = first; chain.isEmpty() || w != first; w = w->nextInFocusChain())
        if (w->focusPolicy() & Qt::TabFocus) chain << w->objectName();
    QVERIFY(chain.size() >= order.size());
    QCOMPARE(chain.first(order.size()).join(u' '), order.join(u' '));

    // Each showing starts again on the keyboard tab, from the record.
    options.SSTab1->setCurrentIndex(2);
    options.txtTitle->setText(QStringLiteral("Edited"));
    options.cmdCancel->click();
    frmOptions& again = openOptions(&owner);
    QCOMPARE(again.SSTab1->currentIndex(), 0);
    QCOMPARE(again.txtTitle->text(), QStringLiteral("Home"));
}

void TestOptions::loading_data() {
    QTest::addColumn<QString>("homeText");
    QTest::addColumn<QString>("buzzerFile");
    QTest::addColumn<bool>("sizeWorkedOut");
    QTest::addColumn<QString>("fileCaption");

    QTest::newRow("default names keep the saved size") << "Home"
                                                       << "/x/buzzer.wav" << false << "/x/buzzer.wav";
    QTest::newRow("another name works the size out") << "Lakers"
                                                     << "/x/buzzer.wav" << true << "/x/buzzer.wav";
    QTest::newRow("no buzzer file") << "Home"
                                    << "" << false << "[No File Selected]";
}

void TestOptions::loading() {
    QFETCH(QString, homeText);
    QFETCH(QString, buzzerFile);
    QFETCH(bool, sizeWorkedOut);
    QFETCH(QString, fileCaption);
    settings::BoardSettingsRecord& s = m_shared.BoardSettings;
    s.HomeText = homeText;
    s.BuzzerFile = buzzerFile;
    s.TeamSize = platform::Decimal::parse(QStringLiteral("30.5")).value(); // rounds to 30
    s.PossKey = 'N';
    s.PeriodColor = 0x123456;

    frmOptions& options = openOptions();
    QCOMPARE(options.lblPoss->text(), QStringLiteral("N"));
    QCOMPARE(options.lblHome->text(), QStringLiteral("h"));
    QCOMPARE(options.picPeriodC->BackColor(), 0x123456);
    QCOMPARE(options.picTimeC->BackColor(), 255);
    QCOMPARE(options.txtHomeText->text(), homeText);
    QCOMPARE(options.lblHomePreview->Caption(), homeText);
    QCOMPARE(options.lblBFile->text(), fileCaption);
    QCOMPARE(options.PendingBuzzerFile, buzzerFile);
    if (sizeWorkedOut) {
        const qint16 loaded = options.PendingTeamSize;
        options.PreviewIt();
        QCOMPARE(loaded, options.PendingTeamSize);
        QVERIFY(loaded != 30);
    } else {
        QCOMPARE(options.PendingTeamSize, qint16(30));
    }
}

void TestOptions::previewIt_data() {
    QTest::addColumn<QString>("homeText");
    QTest::addColumn<QString>("visitorText");
    QTest::addColumn<QString>("lowerThan"); // the visitor name of a row whose size must be larger
    QTest::addColumn<int>("expected");      // 0: the largest that fits, whatever it is

    QTest::newRow("short names") << "Home"
                                 << "Guests" << QString() << 0;
    QTest::newRow("one letter each") << "A"
                                     << "B" << QString() << 0;
    QTest::newRow("long visitor name lowers both") << "Home"
                                                   << "Wolverines Academy"
                                                   << "Guests" << 0;
    QTest::newRow("too long even at 10 points") << QString(20, u'@') << "Guests" << QString() << 9;
}

void TestOptions::previewIt() {
    QFETCH(QString, homeText);
    QFETCH(QString, visitorText);
    QFETCH(QString, lowerThan);
    QFETCH(int, expected);
    frmOptions& options = openOptions();
    const auto sizeFor = [&](const QString& home, const QString& visitor) {
        options.txtHomeText->setText(home);
        options.txtVisitorText->setText(visitor);
        return options.PendingTeamSize;
    };
    const qint16 size = sizeFor(homeText, visitorText);

    // The board's own label: both names inside 3900 x 1100 twips at the size found, not at one more.
    platform::Label boardLabel;
    boardLabel.setFontName(QStringLiteral("Arial"));
    const auto fitsAt = [&](int points) {
        for (const QString& name : {homeText, visitorText}) {
            boardLabel.setCaption(name);
            boardLabel.setFontSize(points);
            const QSizeF bordered = boardLabel.captionExtent() + QSizeF(30, 30);
            if (bordered.width() >= 3900 || bordered.height() >= 1100) return false;
        }
        return true;
    };
    if (expected) {
        QCOMPARE(size, qint16(expected));
    } else {
        QVERIFY(size >= 10 && size <= 60);
        QVERIFY(fitsAt(size));
        if (size < 60) QVERIFY(!fitsAt(size + 1));
    }
    if (!lowerThan.isEmpty()) QVERIFY(size < sizeFor(homeText, lowerThan));

    // OK saves the size last worked out.
    sizeFor(homeText, visitorText);
    options.cmdOk->click();
    QCOMPARE(m_store.valuesOnDisk().value(QStringLiteral("TextSettings/TeamSize")), QString::number(size));
}

void TestOptions::okWithoutChangesWritesEveryValueUnchanged() {
    const settings::BoardSettingsRecord before = m_shared.BoardSettings;
    QVERIFY(!m_store.exists());
    frmOptions& options = openOptions();
    QTest::keyClick(&options, Qt::Key_Return); // the default button
    QVERIFY(!options.isVisible());
    QCOMPARE(options.result(), int(QDialog::Accepted));
    QCOMPARE(m_shared.BoardSettings, before);

    QMap<QString, QString> expected{
        {"KeySettings/StartStopClockKey", "115"}, {"KeySettings/SetClockKey", "116"},
        {"KeySettings/ResetClockKey", "114"},     {"KeySettings/PeriodKey", "112"},
        {"KeySettings/HomeKey", "104"},           {"KeySettings/VisitorKey", "118"},
        {"KeySettings/BuzzerKey", "98"},          {"KeySettings/BonusKey", "117"},
        {"KeySettings/PossKey", "110"},           {"KeySettings/BuzzerFile", before.BuzzerFile},
        {"ColorSettings/TimeColor", "255"},       {"ColorSettings/LEDBack", "0"},
        {"ColorSettings/ScoreColor", "33023"},    {"ColorSettings/PeriodColor", "49152"},
        {"ColorSettings/FormBack", "4210752"},    {"ColorSettings/BorderColor", "16777215"},
        {"ColorSettings/HomeColor", "16777215"},  {"ColorSettings/VisitorColor", "16777215"},
        {"TextSettings/TitleText", "Home"},       {"TextSettings/HomeText", "Home"},
        {"TextSettings/VisitorText", "Visitor"},  {"TextSettings/TeamSize", "48"}};
    QCOMPARE(m_store.valuesOnDisk(), expected);
}

void TestOptions::cancelWritesNothing_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("Cancel button") << "cancel";
    QTest::newRow("Esc") << "esc";
    QTest::newRow("close button") << "close";
}

void TestOptions::cancelWritesNothing() {
    QFETCH(QString, how);
    storeChangedSettings();
    const QByteArray before = m_store.bytes();
    const settings::BoardSettingsRecord record = m_shared.BoardSettings;
    QTemporaryDir folder;
    const QString sound = folder.filePath(QStringLiteral("horn.wav"));
    QFile(sound).open(QIODevice::WriteOnly);
    m_answers.color = QColor(10, 20, 30);
    m_answers.file = sound;

    frmOptions& options = openOptions();
    QCOMPARE(chooseKey(QStringLiteral("cmdHome"), QStringLiteral("x")), QStringLiteral("C"));
    options.cmdResetColors->click();
    options.cmdScoreC->click();
    options.cmdBuzzerSound->click();
    options.txtTitle->setText(QStringLiteral("Changed"));
    options.txtVisitorText->setText(QStringLiteral("A much longer name"));
    QCOMPARE(options.lblHome->text(), QStringLiteral("x"));
    QCOMPARE(options.PendingBuzzerFile, sound);

    if (how == u"cancel")
        QTest::mouseClick(options.cmdCancel, Qt::LeftButton);
    else if (how == u"esc")
        QTest::keyClick(&options, Qt::Key_Escape);
    else
        QVERIFY(options.close());
    QVERIFY(!options.isVisible());
    QCOMPARE(options.result(), int(QDialog::Rejected));
    QCOMPARE(m_shared.BoardSettings, record);
    QCOMPARE(m_store.bytes(), before);
}

void TestOptions::keyCapture_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("prompt");
    QTest::addColumn<QString>("script");
    QTest::addColumn<bool>("toButton");
    QTest::addColumn<QString>("states");
    QTest::addColumn<QString>("label");

    const QString home = QStringLiteral("Press the key you would like to change the home score.");
    for (const bool toButton : {false, true}) {
        const auto row = [toButton](const char* name) {
            return &QTest::newRow(
                qPrintable(QString::fromLatin1(name) + (toButton ? " (button)" : " (window)")));
        };
        *row("own saved key shown by its label") << "cmdHome" << home << "h" << toButton << "C"
                                                 << "h";
        *row("another label's key, then a free key") << "cmdHome" << home << "vx" << toButton << "RC"
                                                     << "x";
        *row("reserved keys, then a digit") << "cmdHome" << home << "o+-=. {ENTER}5" << toButton << "RRRRRRRC"
                                            << "5";
        *row("upper case is another key") << "cmdHome" << home << "H" << toButton << "C"
                                          << "H";
        *row("Esc after a refusal returns nothing") << "cmdHome" << home << "v{ESC}" << toButton << "RC"
                                                    << "h";
        *row("keys the board never receives as characters, then a free key")
            << "cmdHome" << home << "{TAB}{BACKTAB}x" << toButton << "RRC"
            << "x";
        *row("keys without a character")
            << "cmdHome" << home << "{LEFT}{F2}{SHIFT}{ESC}" << toButton << "---C"
            << "h";
    }
    QTest::newRow("start / stop prompt") << "cmdStartStopClock"
                                         << "Press the key you would like to start / stop the clock."
                                         << "{ESC}" << false << "C"
                                         << "s";
    QTest::newRow("possession prompt") << "cmdPoss"
                                       << "Press the key you would like to change the possession key."
                                       << "q" << false << "C"
                                       << "q";
}

void TestOptions::keyCapture() {
    QFETCH(QString, button);
    QFETCH(QString, prompt);
    QFETCH(QString, script);
    QFETCH(bool, toButton);
    QFETCH(QString, states);
    QFETCH(QString, label);
    const QByteArray storeBefore = m_store.bytes();
    frmOptions& options = openOptions();
    QString shownPrompt;
    bool usedHiddenAtFirst = false;
    whenModal<frmChooseKey>([&](frmChooseKey* dialog) {
        shownPrompt = dialog->lblChoose->text();
        usedHiddenAtFirst = !dialog->lblUsed->isVisible();
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Choose Key"));
        QCOMPARE(dialog->size(), QSize(platform::pixels(4680), platform::pixels(2625)));
        QCOMPARE(dialog->geometry().center(), options.geometry().center());
        QVERIFY(dialog->cmdCancel->isDefault());
        QCOMPARE(pressIn(dialog, script, toButton), states);
    });
    options.findChild<QPushButton*>(button)->click();
    QCOMPARE(shownPrompt, prompt);
    QVERIFY(usedHiddenAtFirst);
    const QString labelName = QString(button).replace(0, 3, QStringLiteral("lbl"));
    QCOMPARE(keyLabel(options, labelName), label);
    // The choice lives in the dialog until OK: neither the record nor the store has changed.
    QCOMPARE(m_shared.BoardSettings.HomeKey, qint16('h'));
    QCOMPARE(m_store.bytes(), storeBefore);
}

void TestOptions::keyCaptureComparesWithTheLabels() {
    frmOptions& options = openOptions();
    QCOMPARE(chooseKey(QStringLiteral("cmdHome"), QStringLiteral("x")), QStringLiteral("C"));
    // The home label shows x now, the saved home key is still h.
    QCOMPARE(chooseKey(QStringLiteral("cmdHome"), QStringLiteral("xh")), QStringLiteral("RC"));
    QCOMPARE(options.lblHome->text(), QStringLiteral("h"));
    // A key freed in this dialog is free for another action at once.
    QCOMPARE(chooseKey(QStringLiteral("cmdVisitor"), QStringLiteral("j")), QStringLiteral("C"));
    QCOMPARE(chooseKey(QStringLiteral("cmdPeriod"), QStringLiteral("v")), QStringLiteral("C"));
    QCOMPARE(options.lblPeriod->text(), QStringLiteral("v"));
    // The button passes keys on however the dialog was opened.
    QCOMPARE(chooseKey(QStringLiteral("cmdBonus"), QStringLiteral(" 1"), true), QStringLiteral("RC"));
    QCOMPARE(options.lblBonus->text(), QStringLiteral("1"));
}

void TestOptions::resets_data() {
    QTest::addColumn<bool>("yes");
    QTest::newRow("answered Yes") << true;
    QTest::newRow("answered No") << false;
}

void TestOptions::resets() {
    QFETCH(bool, yes);
    storeChangedSettings();
    const settings::BoardSettingsRecord record = m_shared.BoardSettings;
    m_answers.yes = yes;
    frmOptions& options = openOptions();
    QCOMPARE(chooseKey(QStringLiteral("cmdBuzzer"), QStringLiteral("z")), QStringLiteral("C"));
    m_answers.color = QColor(1, 2, 3);
    options.cmdTimeC->click();

    options.cmdResetKeys->click();
    options.cmdResetColors->click();
    QCOMPARE(m_answers.questions,
             QStringList({QStringLiteral("Reset Keys: Are you sure you want to reset the keys?"),
                          QStringLiteral("Reset Colors: Are you sure you want to reset the colors?")}));
    QString shownKeys;
    for (const qint16 key : options.pendingKeys())
        shownKeys += QChar(key);
    QCOMPARE(shownKeys, yes ? QStringLiteral("strhpvunb") : QStringLiteral("strjpvunz"));
    QCOMPARE(options.picTimeC->BackColor(), yes ? 255 : platform::rgb(1, 2, 3));
    QCOMPARE(options.picLEDB->BackColor(), yes ? 0 : 0x102030);
    QCOMPARE(options.picScoreC->BackColor(), 33023);
    QCOMPARE(options.picBackC->BackColor(), 4210752);
    // The buzzer file is not a key: it stays.
    QCOMPARE(options.PendingBuzzerFile, record.BuzzerFile);
    QCOMPARE(m_shared.BoardSettings, record);

    options.cmdCancel->click();
    QCOMPARE(m_shared.BoardSettings, record);
}

void TestOptions::colours_data() {
    QTest::addColumn<qint32>("saved");
    QTest::addColumn<std::optional<QColor>>("answer");
    QTest::addColumn<qint32>("result");

    const qint32 buttonFace = qint32(0x8000000F);
    QTest::newRow("a new colour") << qint32(255) << std::optional(QColor(0, 0, 255))
                                  << platform::rgb(0, 0, 255);
    QTest::newRow("cancelled") << qint32(255) << std::optional<QColor>() << qint32(255);
    QTest::newRow("system colour, dialog confirmed unchanged")
        << buttonFace << std::optional(platform::toQColor(buttonFace)) << buttonFace;
    QTest::newRow("system colour, cancelled") << buttonFace << std::optional<QColor>() << buttonFace;
    QTest::newRow("system colour replaced")
        << buttonFace << std::optional(QColor(1, 2, 3)) << platform::rgb(1, 2, 3);
}

void TestOptions::colours() {
    QFETCH(qint32, saved);
    QFETCH(std::optional<QColor>, answer);
    QFETCH(qint32, result);
    m_shared.BoardSettings.HomeColor = saved;
    m_answers.color = answer;
    frmOptions& options = openOptions();
    options.cmdHomeC->click();
    QCOMPARE(m_answers.colorsOffered, QList<QColor>{platform::toQColor(saved)});
    QCOMPARE(options.picHomeC->BackColor(), result);
    options.cmdOk->click();
    QCOMPARE(m_shared.BoardSettings.HomeColor, result);
    QCOMPARE(m_store.valuesOnDisk().value(QStringLiteral("ColorSettings/HomeColor")),
             QString::number(result));
}

void TestOptions::buzzerFile_data() {
    QTest::addColumn<QString>("chosen"); // relative to a scratch folder; empty: no choice
    QTest::addColumn<bool>("taken");
    QTest::newRow("existing file") << "horn.wav" << true;
    QTest::newRow("missing file") << "gone.wav" << false;
    QTest::newRow("a folder") << "." << false;
    QTest::newRow("cancelled") << "" << false;
}

void TestOptions::buzzerFile() {
    QFETCH(QString, chosen);
    QFETCH(bool, taken);
    QTemporaryDir folder;
    QFile(folder.filePath(QStringLiteral("horn.wav"))).open(QIODevice::WriteOnly);
    m_answers.file = chosen.isEmpty() ? QString() : folder.filePath(chosen);
    const QString before = m_shared.BoardSettings.BuzzerFile;
    frmOptions& options = openOptions();
    const QString captionBefore = options.lblBFile->text();
    options.cmdBuzzerSound->click();
    QCOMPARE(m_answers.filters, QStringList{QStringLiteral("Sounds *.wav (*.wav)")});
    QCOMPARE(options.PendingBuzzerFile, taken ? m_answers.file : before);
    QCOMPARE(options.lblBFile->text(), taken ? settings::BuzzerFileCaption(m_answers.file) : captionBefore);
    options.cmdOk->click();
    QCOMPARE(m_shared.BoardSettings.BuzzerFile, taken ? m_answers.file : before);
}

void TestOptions::platformDialogs() {
    // The real standard dialogs, answered by closing them the way an operator would.
    const settings::StandardDialogs dialogs = settings::platformDialogs();
    QWidget owner;
    owner.show();

    whenModal<QMessageBox>([](QMessageBox* box) {
        QCOMPARE(box->text(), QStringLiteral("Are you sure?"));
        QCOMPARE(box->windowTitle(), QStringLiteral("Reset Keys"));
        QCOMPARE(box->icon(), QMessageBox::Question);
        QCOMPARE(box->standardButtons(), QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(box->defaultButton(), box->button(QMessageBox::Yes));
        box->button(QMessageBox::No)->click();
    });
    QVERIFY(!dialogs.askYesNo(&owner, QStringLiteral("Are you sure?"), QStringLiteral("Reset Keys")));
    whenModal<QMessageBox>([](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Return); });
    QVERIFY(dialogs.askYesNo(&owner, QStringLiteral("Are you sure?"), QStringLiteral("Reset Keys")));

    whenModal<QColorDialog>([](QColorDialog* dialog) {
        QCOMPARE(dialog->currentColor(), QColor(255, 128, 0));
        dialog->reject();
    });
    QCOMPARE(dialogs.chooseColor(&owner, QColor(255, 128, 0)), std::optional<QColor>());
    whenModal<QColorDialog>([](QColorDialog* dialog) {
        dialog->setCurrentColor(QColor(0, 192, 0));
        dialog->accept();
    });
    QCOMPARE(dialogs.chooseColor(&owner, QColor(255, 128, 0)), std::optional(QColor(0, 192, 0)));

    whenModal<QFileDialog>([](QFileDialog* dialog) {
        QCOMPARE(dialog->nameFilters(), QStringList{QStringLiteral("Sounds *.wav (*.wav)")});
        dialog->reject();
    });
    QCOMPARE(dialogs.chooseOpenFile(&owner, QStringLiteral("Sounds *.wav (*.wav)")), QString());
}

void TestOptions::changesReachTheBoardAndSurviveRestart() {
    if (QGuiApplication::platformName() == u"offscreen")
        QSKIP("the board gets its keys back from the window manager; run on a real X server");
    m_answers.color = QColor(0, 0, 255);
    OwnGameBoard board(m_shared);
    showOptionsOver(board);
    board.show();
    board.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&board, WindowManagerTimeout));
    QTRY_VERIFY_WITH_TIMEOUT(board.txtKeys->hasFocus(), WindowManagerTimeout);
    QSignalSpy changed(&board, &board::frmTallyrun::gameChanged);

    whenModal<frmOptions>([&](frmOptions* options) {
        QCOMPARE(options->parentWidget(), &board);
        QCOMPARE(options->geometry().center(), board.geometry().center());
        whenModal<frmChooseKey>([](frmChooseKey* dialog) { QTest::keyClick(dialog, 'x'); });
        options->cmdHome->click();
        options->cmdHomeC->click();
        options->txtTitle->setText(QStringLiteral("Cup Final"));
        options->txtHomeText->setText(QStringLiteral("Lakers"));
        QTest::mouseClick(options->cmdOk, Qt::LeftButton);
    });
    QTest::keyClick(QApplication::focusWidget(), 'o');

    // Colours, texts and the team-name size applied as the dialog closed.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(board.windowTitle(), QStringLiteral("Tallyrun - Cup Final"));
    QCOMPARE(board.lblTitle->Caption(), QStringLiteral("Cup Final"));
    QCOMPARE(board.lblHome->Caption(), QStringLiteral("Lakers"));
    QCOMPARE(board.lblHome->ForeColor(), platform::rgb(0, 0, 255));
    QCOMPARE(board.lblHome->FontSize(), board.RSize(settings::teamSizePoints(m_shared.BoardSettings)));
    QVERIFY(settings::teamSizePoints(m_shared.BoardSettings) != 48);
    // The keys are the board's again, and the new home key works.
    QTRY_VERIFY_WITH_TIMEOUT(board.txtKeys->hasFocus(), WindowManagerTimeout);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("x+3"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(board.state().HomeScore, qint16(3));

    // The next start reads what was saved.
    modGrabKeys restarted;
    settings::LoadSettings(restarted.BoardSettings);
    QCOMPARE(restarted.BoardSettings, m_shared.BoardSettings);
    QCOMPARE(restarted.BoardSettings.HomeKey, qint16('x'));
    OwnGameBoard nextBoard(restarted);
    QCOMPARE(nextBoard.lblHome->Caption(), QStringLiteral("Lakers"));
    QCOMPARE(nextBoard.lblHome->ForeColor(), platform::rgb(0, 0, 255));
}

void TestOptions::boardWhileTheDialogIsOpen() {
    if (QGuiApplication::platformName() == u"offscreen")
        QSKIP("the board gets its keys back from the window manager; run on a real X server");
    int shown = 0;
    OwnGameBoard board(m_shared);
    connect(&board, &board::frmTallyrun::optionsWanted, this, [&] { ++shown; });
    showOptionsOver(board);
    board.show();
    board.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&board, WindowManagerTimeout));
    QTRY_VERIFY_WITH_TIMEOUT(board.txtKeys->hasFocus(), WindowManagerTimeout);
    QTest::keyClick(board.txtKeys, 's'); // the clock runs
    QVERIFY(board.clockRunning());

    int optionsWindows = 0;
    whenModal<frmOptions>([&](frmOptions* options) {
        const board::ClockFace atOpening = board.game().shownClock();
        // The clock goes on under the dialog.
        QTRY_VERIFY_WITH_TIMEOUT(board.game().shownClock() != atOpening, WindowManagerTimeout);
        QVERIFY(board.clockRunning());
        // "o" again, even delivered straight to the board, does nothing: no second dialog, and
        // nothing of the board is applied again.
        board.Form_KeyPress('o');
        QTest::keyClick(board.txtKeys, 'o');
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<frmOptions*>(w)) ++optionsWindows;
        QVERIFY(!board.keepKeyFocus());
        QTest::keyClick(options, Qt::Key_Escape);
    });
    QTest::keyClick(board.txtKeys, 'o');
    QCOMPARE(shown, 1);
    QCOMPARE(optionsWindows, 1);
    QVERIFY(board.clockRunning());
    QVERIFY(board.keepKeyFocus());
    QTRY_VERIFY_WITH_TIMEOUT(board.txtKeys->hasFocus(), WindowManagerTimeout);
    QVERIFY(board.game().shownClock() != board::clockFace(platform::Decimal(600)));
}

// The shot clock's keys are in use for every binding while its box is checked, and for one another
// always; the nine bindings are in use for the shot clock's keys. Off, nothing changes for the nine.
void TestOptions::shotClockKeyCapture_data() {
    QTest::addColumn<bool>("on");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("states");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("shows");

    QTest::newRow("off: its keys are free for the nine") << false << "cmdHome"
                                                         << "c"
                                                         << "C"
                                                         << "lblHome"
                                                         << "c";
    QTest::newRow("on: its keys are taken") << true << "cmdHome"
                                            << "cxlh"
                                            << "RRRC"
                                            << "lblHome"
                                            << "h";
    QTest::newRow("the nine are taken for it") << true << "cmdShotFull"
                                               << "hsoC"
                                               << "RRRC"
                                               << "lblShotFull"
                                               << "C";
    QTest::newRow("off: its own keys still count") << false << "cmdShotDark"
                                                   << "xcL"
                                                   << "RRC"
                                                   << "lblShotDark"
                                                   << "L";
    QTest::newRow("its saved key is free") << true << "cmdShotShort"
                                           << "x"
                                           << "C"
                                           << "lblShotShort"
                                           << "x";
}

void TestOptions::shotClockKeyCapture() {
    QFETCH(bool, on);
    QFETCH(QString, button);
    QFETCH(QString, script);
    QFETCH(QString, states);
    QFETCH(QString, label);
    QFETCH(QString, shows);
    frmOptions& options = openOptions();
    options.tabShotClock->chkShotClock->setChecked(on);
    QCOMPARE(chooseKey(button, script), states);
    QCOMPARE(keyLabel(options, label), shows);
}

void TestOptions::shotClockTabSavesWithOk() {
    frmOptions& options = openOptions();
    QCOMPARE(options.SSTab1->tabText(4), QStringLiteral("Shot Clock"));
    settings::ShotClockTab& tab = *options.tabShotClock;
    QVERIFY(!tab.chkShotClock->isChecked());
    tab.chkShotClock->setChecked(true);
    tab.spnFullPeriod->setValue(30);
    tab.spnShortPeriod->setValue(31); // no longer than the full period
    QCOMPARE(tab.spnShortPeriod->value(), 30);
    tab.spnShortPeriod->setValue(20);
    tab.chkTenths->setChecked(false);
    options.cmdOk->click();
    settings::ShotClockSettings expected;
    expected.Enabled = true;
    expected.FullPeriod = 30;
    expected.ShortPeriod = 20;
    expected.TenthsBelowFive = false;
    QVERIFY(m_shared.BoardSettings.ShotClock == expected);
    QCOMPARE(m_store.valuesOnDisk().value(QStringLiteral("ShotClockSettings/FullPeriod")),
             QStringLiteral("30"));
    // Shown again from the record.
    frmOptions& again = openOptions();
    QCOMPARE(again.tabShotClock->spnShortPeriod->value(), 20);
    QVERIFY(again.tabShotClock->chkShotClock->isChecked());
}

void TestOptions::reportOnCloseSavesWithOk_data() {
    QTest::addColumn<QByteArray>("section"); // the report's section stored before, if any
    QTest::addColumn<bool>("shown");
    QTest::addColumn<bool>("ticked");
    QTest::addColumn<QString>("stored"); // after OK; empty: not in the file

    QTest::newRow("ticked, never stored") << QByteArray() << false << true << QStringLiteral("true");
    QTest::newRow("unticked, stored on")
        << QByteArrayLiteral("[Report]\nWriteOnClose=true\n") << true << false << QStringLiteral("false");
    QTest::newRow("ticked, stored off")
        << QByteArrayLiteral("[Report]\nWriteOnClose=false\n") << false << true << QStringLiteral("true");
    QTest::newRow("hand-edited nonsense, unticked")
        << QByteArrayLiteral("[Report]\nWriteOnClose=maybe\n") << false << false << QStringLiteral("false");
    QTest::newRow("off, never stored") << QByteArray() << false << false << QString();
}

void TestOptions::reportOnCloseSavesWithOk() {
    QFETCH(QByteArray, section);
    QFETCH(bool, shown);
    QFETCH(bool, ticked);
    QFETCH(QString, stored);
    settings::SaveSettings(m_shared.BoardSettings);
    if (!section.isEmpty()) m_store.writeBytes(m_store.bytes() + section);
    settings::LoadSettings(m_shared.BoardSettings);
    const QByteArray before = m_store.bytes();

    frmOptions& options = openOptions();
    QCOMPARE(options.SSTab1->tabText(5), QStringLiteral("&Report"));
    QCOMPARE(options.chkReportOnClose->isChecked(), shown);
    options.chkReportOnClose->setChecked(ticked);
    options.cmdOk->click();
    QCOMPARE(m_shared.BoardSettings.Report.WriteOnClose, ticked);
    if (stored.isEmpty())
        QCOMPARE(m_store.bytes(), before);
    else
        QCOMPARE(m_store.valuesOnDisk().value(QStringLiteral("Report/WriteOnClose")), stored);
    QCOMPARE(openOptions().chkReportOnClose->isChecked(), ticked);
}

QTEST_MAIN(TestOptions)
#include "tst_frmOptions.moc"
