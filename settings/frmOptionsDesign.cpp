// The options dialog's design: its tabs with the key grid, the colour frames and the text boxes,
// the OK and Cancel buttons and the hidden labels that measure the team names, with their places in
// twips, captions and fonts.

#include "FoulsTab.h"
#include "ShotClockTab.h"
#include "frmOptions.h"
#include "frmOptionsRows.h"
#include "modGrabKeys.h"
#include "platform/widgets/Builders.h"
#include "platform/widgets/StandardControls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace settings {

using namespace optionRows;
using platform::makeButton;
using platform::makePicture;
using platform::makePlainLabel;
using platform::place;
using platform::setSingleBorder;
using platform::setUpDialog;

namespace {

// The key grid: three columns, three rows of a button with its label under it.
constexpr std::array<double, 3> KeyColumns{120, 1920, 3720};
constexpr std::array<double, 3> KeyButtonTops{600, 1320, 2040};
constexpr double KeyLabelOffset = 360;
constexpr double KeyWidth = 1575;

// A hidden label that measures a team name as the board draws it.
platform::Label* makePreview(QWidget* parent, const QRectF& place, const QString& text, const QString& name) {
    platform::Label* preview = platform::makeLabel(parent, {.place = place,
                                                            .caption = text,
                                                            .fontName = QStringLiteral("Arial"),
                                                            .fontSize = 39.75,
                                                            .name = name});
    preview->hide();
    return preview;
}

} // namespace

void frmOptions::createDesign() {
    setObjectName(QStringLiteral("frmOptions"));
    setUpDialog(*this, QStringLiteral("Options"), 5745, 4770);

    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    place(*SSTab1, {120, 120, 5535, 4095});
    SSTab1->tabBar()->setExpanding(true);
    // Six tabs don't fit the dialog's width at their full names: arrows at the end of the row bring
    // the others into sight, rather than a tab being cut off out of reach.
    SSTab1->setUsesScrollButtons(true);
    auto* keysTab = new QWidget;
    auto* colorsTab = new QWidget;
    auto* textsTab = new QWidget;
    SSTab1->addTab(keysTab, QStringLiteral("Keyboard Controls"));
    SSTab1->addTab(colorsTab, QStringLiteral("Color Controls"));
    SSTab1->addTab(textsTab, QStringLiteral("Text Controls"));
    const auto onTab = [this](QWidget* widget, const QRectF& twips) {
        m_onTabs.append({widget, twips});
        return widget;
    };
    QList<QWidget*> tabOrder;

    // Keyboard Controls.
    for (std::size_t i = 0; i < KeyRows.size(); ++i) {
        const double left = KeyColumns[i % 3];
        const double top = KeyButtonTops[i / 3];
        const QRectF buttonPlace(left, top, KeyWidth, 375);
        const QRectF labelPlace(left, top + KeyLabelOffset, KeyWidth, 255);
        const auto [button, label] = KeyRows[i].build(*this, keysTab);
        place(*button, buttonPlace);
        place(*label, labelPlace);
        onTab(button, buttonPlace);
        onTab(label, labelPlace);
        tabOrder << button;
    }
    const QRectF buzzerSoundPlace(1560, 2760, 2295, 375);
    cmdBuzzerSound = makeButton(keysTab, QStringLiteral("cmdBuzzerSound"),
                                QStringLiteral("Change Buzzer Sound..."), buzzerSoundPlace);
    onTab(cmdBuzzerSound, buzzerSoundPlace);
    const QRectF bFilePlace(120, 3120, 5175, 375);
    lblBFile = makePlainLabel(keysTab, QStringLiteral("lblBFile"), bFilePlace, QStringLiteral("Arial"), 9.75);
    lblBFile->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    setSingleBorder(*lblBFile);
    onTab(lblBFile, bFilePlace);
    const QRectF resetKeysPlace(4080, 3600, 1215, 375);
    cmdResetKeys =
        makeButton(keysTab, QStringLiteral("cmdResetKeys"), QStringLiteral("Reset Keys"), resetKeysPlace);
    onTab(cmdResetKeys, resetKeysPlace);
    tabOrder << cmdBuzzerSound << cmdResetKeys;

    // Color Controls.
    for (const ColorRow& row : ColorRows) {
        const QRectF framePlace(row.place, QSizeF(1695, 735));
        auto* frame = new QGroupBox(QString::fromUtf8(row.frameCaption), colorsTab);
        frame->setObjectName(QString::fromLatin1(row.frameName));
        place(*frame, framePlace);
        onTab(frame, framePlace);
        PictureBox* preview = makePicture(frame, {.place = {120, 240, 615, 375},
                                                  .borderStyle = 1,
                                                  .focus = Qt::NoFocus,
                                                  .name = QString::fromLatin1(row.previewName)});
        QPushButton* button = makeButton(frame, QString::fromLatin1(row.buttonName), QStringLiteral("Change"),
                                         {840, 240, 735, 375});
        this->*row.preview = preview;
        this->*row.button = button;
        tabOrder << button;
    }
    const QRectF resetColorsPlace(4080, 3600, 1215, 375);
    cmdResetColors = makeButton(colorsTab, QStringLiteral("cmdResetColors"), QStringLiteral("Reset Colors"),
                                resetColorsPlace);
    onTab(cmdResetColors, resetColorsPlace);
    tabOrder << cmdResetColors;

    // Text Controls.
    struct TextRow {
        const char* frameName;
        const char* caption;
        double top;
        QLineEdit* frmOptions::*box;
        const char* boxName;
        const char* initial;
        int longest;
    };
    static constexpr std::array<TextRow, 3> TextRows{{
        {"fraTitle", "Title:", 480, &frmOptions::txtTitle, "txtTitle", "Home", 40},
        {"Frame1", "Home Name:", 1560, &frmOptions::txtHomeText, "txtHomeText", "Home", 20},
        {"Frame2", "Visitor Name:", 2640, &frmOptions::txtVisitorText, "txtVisitorText", "Visitor", 20},
    }};
    for (const TextRow& row : TextRows) {
        const QRectF framePlace(360, row.top, 4815, 975);
        auto* frame = new QGroupBox(QString::fromUtf8(row.caption), textsTab);
        frame->setObjectName(QString::fromLatin1(row.frameName));
        frame->setFont(platform::designFont(QStringLiteral("Arial"), 14.25, *frame));
        place(*frame, framePlace);
        onTab(frame, framePlace);
        auto* box = new QLineEdit(QString::fromUtf8(row.initial), frame);
        box->setObjectName(QString::fromLatin1(row.boxName));
        box->setFont(platform::designFont(QStringLiteral("Arial"), 15.75, *box));
        box->setAlignment(Qt::AlignCenter);
        box->setMaxLength(row.longest);
        place(*box, {120, 360, 4575, 495});
        this->*row.box = box;
        tabOrder << box;
    }

    cmdOk = makeButton(this, QStringLiteral("cmdOk"), QStringLiteral("&Ok"), {1680, 4320, 1080, 375});
    cmdOk->setDefault(true);
    cmdCancel =
        makeButton(this, QStringLiteral("cmdCancel"), QStringLiteral("&Cancel"), {2880, 4320, 1080, 375});
    tabOrder << cmdOk << cmdCancel;
    // The fourth tab's controls come last in the chain, so that the first three tabs and the
    // buttons keep the order they have always had.
    tabFouls =
        new FoulsTab([this](QLabel* label, qint16 saved, const QString& phrase, const KeysInUse& alsoInUse) {
            chooseKeyFor(label, saved, phrase, alsoInUse);
        });
    // A short title: the three tabs before it leave little room in the strip.
    const int foulsIndex = SSTab1->addTab(tabFouls, QStringLiteral("Fouls"));
    SSTab1->setTabToolTip(foulsIndex, QStringLiteral("Team fouls and timeouts"));
    m_onTabs += tabFouls->designPlaces();
    tabOrder << tabFouls->tabOrder();
    // The fifth: the shot clock.
    tabShotClock = new ShotClockTab(
        [this](QLabel* label, qint16 saved, const QString& phrase, const KeysInUse& alsoInUse) {
            chooseKeyFor(label, saved, phrase, alsoInUse);
        },
        [this] { return m_dialogs.chooseOpenFile(this, QStringLiteral("Sounds *.wav (*.wav)")); });
    SSTab1->addTab(tabShotClock, QStringLiteral("Shot Clock"));
    // The sixth: the game's report.
    auto* reportTab = new QWidget;
    reportTab->setObjectName(QStringLiteral("tabReport"));
    auto* reportLayout = new QVBoxLayout(reportTab);
    chkReportOnClose = new QCheckBox(
        QStringLiteral("&Write the game's report when the board closes\nor a fresh game starts"), reportTab);
    chkReportOnClose->setObjectName(QStringLiteral("chkReportOnClose"));
    reportLayout->addWidget(chkReportOnClose);
    auto* reportFolder = new QLabel(
        QStringLiteral("The report (PDF, CSV and JSON) goes into the folder Documents/Tallyrun."), reportTab);
    reportFolder->setWordWrap(true);
    reportLayout->addWidget(reportFolder);
    reportLayout->addStretch(1);
    // Alt+R and Alt+W reach the box from anywhere in the dialog.
    SSTab1->addTab(reportTab, QStringLiteral("&Report"));

    lblHomePreview =
        makePreview(this, {120, 4080, 2175, 960}, QStringLiteral("Home"), QStringLiteral("lblHomePreview"));
    lblVisitorPreview = makePreview(this, {1680, 4080, 2250, 960}, QStringLiteral("Visitor"),
                                    QStringLiteral("lblVisitorPreview"));

    for (qsizetype i = 1; i < tabOrder.size(); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);
    SSTab1->setCurrentIndex(0);
}

} // namespace settings
