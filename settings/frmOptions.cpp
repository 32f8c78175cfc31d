#include "frmOptions.h"

#include "DialogDesign.h"
#include "frmChooseKey.h"
#include "modGrabKeys.h"
#include "platform/widgets/StandardControls.h"
#include "platform/widgets/Twips.h"

#include <QEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>

#include <algorithm>
#include <utility>

namespace settings {

using platform::PictureBox;
using Record = BoardSettingsRecord;

namespace {

// One key button with the label under it, the binding it edits and the phrase the key capture
// dialog asks with; in the order of the grid, row by row.
struct KeyRow {
    QPushButton* frmOptions::*button;
    const char* buttonName;
    const char* caption;
    QLabel* frmOptions::*label;
    const char* labelName;
    qint16 Record::*field;
    const char* phrase;
};

// One colour: its frame, the "Change" button and the preview, and the colour it edits; in the
// order of the frames, row by row.
struct ColorRow {
    const char* frameName;
    const char* frameCaption;
    QPushButton* frmOptions::*button;
    const char* buttonName;
    PictureBox* frmOptions::*preview;
    const char* previewName;
    qint32 Record::*field;
    QPointF place;
};

constexpr std::array<KeyRow, 9> KeyRows{{
    {&frmOptions::cmdStartStopClock, "cmdStartStopClock", "Start / Stop  Clock",
     &frmOptions::lblStartStopClock, "lblStartStopClock", &Record::StartStopClockKey,
     "start / stop the clock"},
    {&frmOptions::cmdSetClock, "cmdSetClock", "Set Clock", &frmOptions::lblSetClock, "lblSetClock",
     &Record::SetClockKey, "set the clock"},
    {&frmOptions::cmdResetClock, "cmdResetClock", "Reset Clock", &frmOptions::lblResetClock, "lblResetClock",
     &Record::ResetClockKey, "reset the clock"},
    {&frmOptions::cmdHome, "cmdHome", "Home", &frmOptions::lblHome, "lblHome", &Record::HomeKey,
     "change the home score"},
    {&frmOptions::cmdPeriod, "cmdPeriod", "Period", &frmOptions::lblPeriod, "lblPeriod", &Record::PeriodKey,
     "change the period"},
    {&frmOptions::cmdVisitor, "cmdVisitor", "Visitor", &frmOptions::lblVisitor, "lblVisitor",
     &Record::VisitorKey, "change the visitor score"},
    {&frmOptions::cmdBonus, "cmdBonus", "Bonus", &frmOptions::lblBonus, "lblBonus", &Record::BonusKey,
     "change the bonus key"},
    {&frmOptions::cmdPoss, "cmdPoss", "Possession", &frmOptions::lblPoss, "lblPoss", &Record::PossKey,
     "change the possession key"},
    {&frmOptions::cmdBuzzer, "cmdBuzzer", "Buzzer", &frmOptions::lblBuzzer, "lblBuzzer", &Record::BuzzerKey,
     "sound the buzzer"},
}};

const std::array<ColorRow, 8> ColorRows{{
    {"fraTimeFore",
     "Time Color:",
     &frmOptions::cmdTimeC,
     "cmdTimeC",
     &frmOptions::picTimeC,
     "picTimeC",
     &Record::TimeColor,
     {120, 600}},
    {"frmHomeColor",
     "Home Color:",
     &frmOptions::cmdHomeC,
     "cmdHomeC",
     &frmOptions::picHomeC,
     "picHomeC",
     &Record::HomeColor,
     {1920, 600}},
    {"frmVisitorColor",
     "Visitor Color:",
     &frmOptions::cmdVisitorC,
     "cmdVisitorC",
     &frmOptions::picVisitorC,
     "picVisitorC",
     &Record::VisitorColor,
     {3720, 600}},
    {"frmScoreColor",
     "Score Color:",
     &frmOptions::cmdScoreC,
     "cmdScoreC",
     &frmOptions::picScoreC,
     "picScoreC",
     &Record::ScoreColor,
     {120, 1560}},
    {"frmPeriodColor",
     "Period Color:",
     &frmOptions::cmdPeriodC,
     "cmdPeriodC",
     &frmOptions::picPeriodC,
     "picPeriodC",
     &Record::PeriodColor,
     {1920, 1560}},
    {"fraLedBack",
     "LED Background:",
     &frmOptions::cmdLEDB,
     "cmdLEDB",
     &frmOptions::picLEDB,
     "picLEDB",
     &Record::LEDBack,
     {3720, 1560}},
    {"frmBackColor",
     "Back Color:",
     &frmOptions::cmdBackC,
     "cmdBackC",
     &frmOptions::picBackC,
     "picBackC",
     &Record::FormBack,
     {1125, 2520}},
    {"frmBorderColor",
     "Border Color:",
     &frmOptions::cmdBorderC,
     "cmdBorderC",
     &frmOptions::picBorderC,
     "picBorderC",
     &Record::BorderColor,
     {2925, 2520}},
}};

// The key grid: three columns, three rows of a button with its label under it.
constexpr std::array<double, 3> KeyColumns{120, 1920, 3720};
constexpr std::array<double, 3> KeyButtonTops{600, 1320, 2040};
constexpr double KeyLabelOffset = 360;
constexpr double KeyWidth = 1575;

// The area the board gives each team name at its design size, and the sizes tried for it.
constexpr double TeamAreaWidth = 3900;
constexpr double TeamAreaHeight = 1100;
constexpr qint16 LargestTeamSize = 60;
constexpr qint16 SmallestTeamSize = 10;
// The preview labels' single-line border, one pixel on each side.
constexpr double PreviewBorder = 2 * platform::TwipsPerPixel;

QString keyText(qint16 code) {
    return QString(QChar(char16_t(code)));
}

qint16 keyOf(const QLabel* label) {
    const QString text = label->text();
    return text.isEmpty() ? qint16(0) : qint16(text.front().unicode());
}

platform::Label* makePreview(QWidget* parent, const QString& name, const QRectF& twips, const QString& text) {
    auto* preview = new platform::Label(parent);
    preview->setObjectName(name);
    preview->Move(twips.x(), twips.y(), twips.width(), twips.height());
    preview->setFontName(QStringLiteral("Arial"));
    preview->setFontSize(39.75);
    preview->setCaption(text);
    preview->hide();
    return preview;
}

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
    Form_Load();
    centreOn(*this, owner);
}

void frmOptions::createDesign() {
    setObjectName(QStringLiteral("frmOptions"));
    setUpDialog(*this, QStringLiteral("Options"), 5745, 4770);

    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    place(*SSTab1, {120, 120, 5535, 4095});
    SSTab1->tabBar()->setExpanding(true);
    SSTab1->setUsesScrollButtons(false);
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
        const KeyRow& row = KeyRows[i];
        const double left = KeyColumns[i % 3];
        const double top = KeyButtonTops[i / 3];
        const QRectF buttonPlace(left, top, KeyWidth, 375);
        const QRectF labelPlace(left, top + KeyLabelOffset, KeyWidth, 255);
        QPushButton* button = makeButton(keysTab, QString::fromLatin1(row.buttonName),
                                         QString::fromUtf8(row.caption), buttonPlace);
        QLabel* label = makeLabel(keysTab, QString::fromLatin1(row.labelName), labelPlace);
        label->setAlignment(Qt::AlignCenter);
        setSingleBorder(*label);
        this->*row.button = button;
        this->*row.label = label;
        onTab(button, buttonPlace);
        onTab(label, labelPlace);
        tabOrder << button;
        connect(button, &QPushButton::clicked, this, [this, i] { chooseKey(i); });
    }
    const QRectF buzzerSoundPlace(1560, 2760, 2295, 375);
    cmdBuzzerSound = makeButton(keysTab, QStringLiteral("cmdBuzzerSound"),
                                QStringLiteral("Change Buzzer Sound..."), buzzerSoundPlace);
    onTab(cmdBuzzerSound, buzzerSoundPlace);
    const QRectF bFilePlace(120, 3120, 5175, 375);
    lblBFile = makeLabel(keysTab, QStringLiteral("lblBFile"), bFilePlace, QStringLiteral("Arial"), 9.75);
    lblBFile->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    setSingleBorder(*lblBFile);
    onTab(lblBFile, bFilePlace);
    const QRectF resetKeysPlace(4080, 3600, 1215, 375);
    cmdResetKeys =
        makeButton(keysTab, QStringLiteral("cmdResetKeys"), QStringLiteral("Reset Keys"), resetKeysPlace);
    onTab(cmdResetKeys, resetKeysPlace);
    tabOrder << cmdBuzzerSound << cmdResetKeys;
    connect(cmdBuzzerSound, &QPushButton::clicked, this, &frmOptions::cmdBuzzerSound_Click);
    connect(cmdResetKeys, &QPushButton::clicked, this, &frmOptions::cmdResetKeys_Click);

    // Color Controls.
    for (const ColorRow& row : ColorRows) {
        const QRectF framePlace(row.place, QSizeF(1695, 735));
        auto* frame = new QGroupBox(QString::fromUtf8(row.frameCaption), colorsTab);
        frame->setObjectName(QString::fromLatin1(row.frameName));
        place(*frame, framePlace);
        onTab(frame, framePlace);
        auto* preview = new PictureBox(frame);
        preview->setObjectName(QString::fromLatin1(row.previewName));
        preview->Move(120, 240, 615, 375);
        preview->setBorderStyle(1);
        preview->setFocusPolicy(Qt::NoFocus);
        QPushButton* button = makeButton(frame, QString::fromLatin1(row.buttonName), QStringLiteral("Change"),
                                         {840, 240, 735, 375});
        this->*row.preview = preview;
        this->*row.button = button;
        tabOrder << button;
        connect(button, &QPushButton::clicked, this, [this, preview] { chooseColor(preview); });
    }
    const QRectF resetColorsPlace(4080, 3600, 1215, 375);
    cmdResetColors = makeButton(colorsTab, QStringLiteral("cmdResetColors"), QStringLiteral("Reset Colors"),
                                resetColorsPlace);
    onTab(cmdResetColors, resetColorsPlace);
    tabOrder << cmdResetColors;
    connect(cmdResetColors, &QPushButton::clicked, this, &frmOptions::cmdResetColors_Click);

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
    connect(txtHomeText, &QLineEdit::textChanged, this, &frmOptions::txtHomeText_Change);
    connect(txtVisitorText, &QLineEdit::textChanged, this, &frmOptions::txtVisitorText_Change);

    cmdOk = makeButton(this, QStringLiteral("cmdOk"), QStringLiteral("&Ok"), {1680, 4320, 1080, 375});
    cmdOk->setDefault(true);
    cmdCancel =
        makeButton(this, QStringLiteral("cmdCancel"), QStringLiteral("&Cancel"), {2880, 4320, 1080, 375});
    tabOrder << cmdOk << cmdCancel;
    connect(cmdOk, &QPushButton::clicked, this, &frmOptions::cmdOk_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

    lblHomePreview =
        makePreview(this, QStringLiteral("lblHomePreview"), {120, 4080, 2175, 960}, QStringLiteral("Home"));
    lblVisitorPreview = makePreview(this, QStringLiteral("lblVisitorPreview"), {1680, 4080, 2250, 960},
                                    QStringLiteral("Visitor"));

    for (qsizetype i = 1; i < tabOrder.size(); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);
    SSTab1->setCurrentIndex(0);
}

void frmOptions::Form_Load() {
    const Record& s = m_shared.BoardSettings;
    for (const ColorRow& row : ColorRows)
        (this->*row.preview)->setBackColor(s.*row.field);
    for (const KeyRow& row : KeyRows)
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
}

PendingKeys frmOptions::pendingKeys() const {
    PendingKeys keys{};
    for (std::size_t i = 0; i < KeyRows.size(); ++i)
        keys[i] = keyOf(this->*KeyRows[i].label);
    return keys;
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
        place(*widget, twips, origin);
}

void frmOptions::chooseKey(std::size_t index) {
    const KeyRow& row = KeyRows[index];
    m_shared.KeyAction = QString::fromUtf8(row.phrase);
    // The binding as saved, not as the label may show it after an earlier change in this dialog.
    m_shared.KeyCurrent = m_shared.BoardSettings.*row.field;
    {
        frmChooseKey dialog(m_shared, pendingKeys(), this);
        dialog.exec();
    }
    if (m_shared.ChosenKey != 0) (this->*row.label)->setText(keyText(m_shared.ChosenKey));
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
    for (const KeyRow& row : KeyRows)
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
    for (const KeyRow& row : KeyRows)
        s.*row.field = keyOf(this->*row.label);
    s.BuzzerFile = PendingBuzzerFile;
    for (const ColorRow& row : ColorRows)
        s.*row.field = (this->*row.preview)->BackColor();
    s.TitleText = txtTitle->text();
    s.HomeText = txtHomeText->text();
    s.VisitorText = txtVisitorText->text();
    s.TeamSize = platform::Decimal(PendingTeamSize);
    SaveSettings(s);
    accept();
}

} // namespace settings
