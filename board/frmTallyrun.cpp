#include "frmTallyrun.h"

#include "Entry.h"
#include "GameClock.h"
#include "NumberDisplay.h"
#include "app/modGrabKeys.h"
#include "layout/modStretch.h"
#include "platform/MediaPlayer.h"
#include "platform/StandardControls.h"
#include "platform/TimeSource.h"

#include <QFileInfo>
#include <QTimer>

namespace board {

using modGrabKeys::BoardSettings;
using platform::Decimal;

namespace {

// Character codes of the fixed keys.
constexpr qint16 KeyEnter = 13;
constexpr qint16 KeyEsc = 27;
constexpr qint16 KeySpace = 32;
constexpr qint16 KeyPlus = 43;
constexpr qint16 KeyMinus = 45;
constexpr qint16 KeyPeriod = 46;
constexpr qint16 KeyEquals = 61;
constexpr qint16 KeyOptions = 111; // "o", lower case only
// Key codes of the arrows in the release handler.
constexpr qint16 ArrowLeft = 37;
constexpr qint16 ArrowUp = 38;
constexpr qint16 ArrowRight = 39;
constexpr qint16 ArrowDown = 40;

// Whether a released key is the given binding itself, compared as upper-cased characters.
bool isSameKey(qint16 keyCode, qint16 binding) {
    const auto upper = [](qint16 code) { return QChar(char16_t(quint8(code))).toUpper(); };
    return upper(keyCode) == upper(binding);
}

} // namespace

frmTallyrun::frmTallyrun(QWidget* parent) : platform::Form(parent) {
    createDesign();
    connect(txtKeys, &platform::TextBox::KeyPress, this, [this](qint16 k) { Form_KeyPress(k); });
    connect(txtKeys, &platform::TextBox::KeyUp, this, [this](qint16 k, qint16& s) { Form_KeyUp(k, s); });
    connect(txtKeys, &platform::TextBox::LostFocus, this, [this] { txtKeys_LostFocus(); });
    for (platform::PictureBox* panel : {TimeBack, HomeBack, VisitorBack})
        connect(panel, &platform::Control::KeyPress, this, [this](qint16 k) { Form_KeyPress(k); });
    connect(this, &platform::Form::KeyPress, this, [this](qint16 k) { Form_KeyPress(k); });
    connect(this, &platform::Form::KeyUp, this, [this](qint16 k, qint16& s) { Form_KeyUp(k, s); });
    connect(tmrClock1, &QTimer::timeout, this, &frmTallyrun::tmrClock1_Timer);
    connect(mmcBuzzer, &platform::MediaPlayer::Done, this, [this](int code) { mmcBuzzer_Done(code); });
    Form_Load();
}

frmTallyrun::~frmTallyrun() {
    terminate();
}

// ---------------------------------------------------------------------------------------------
// Lifecycle

void frmTallyrun::Form_Load() {
    m_state.ClockSetting = 600;
    Sec2Clock(Decimal(600));
    txtKeys->Move(-1000, -1000, txtKeys->twipsGeometry().width(), txtKeys->twipsGeometry().height());
    UpdateFormColors();
    UpdateLabels();
    layout::modStretch::RecordSizes(*this);
    DisplayNumber(QStringLiteral("Home"));
    DisplayNumber(QStringLiteral("Visitor"));
    DisplayNumber(QStringLiteral("Period"));
    const QString& file = BoardSettings.BuzzerFile;
    if (!file.isEmpty() && QFileInfo(file).isFile()) {
        mmcBuzzer->setFileName(file);
        mmcBuzzer->Command(QStringLiteral("Open"));
    }
}

void frmTallyrun::Form_Activate() {
    m_state.KeepKeyFocus = true;
    txtKeys->setFocus(Qt::ActiveWindowFocusReason);
}

void frmTallyrun::txtKeys_LostFocus() {
    if (m_state.KeepKeyFocus) txtKeys->setFocus(Qt::OtherFocusReason);
}

void frmTallyrun::Form_Resize() {
    layout::modStretch::StretchControls(*this);
}

void frmTallyrun::Form_Unload() {
    mmcBuzzer->Command(QStringLiteral("Close"));
}

void frmTallyrun::Form_Terminate() {
    mmcBuzzer->Command(QStringLiteral("Close"));
}

// ---------------------------------------------------------------------------------------------
// Display

void frmTallyrun::DisplayNumber(const QString& side) {
    if (side == u"Period") {
        Period.setCaption(m_state.PeriodNumber);
        return;
    }
    std::array<LightCell, 3>* cells = nullptr;
    int n = 0;
    if (side == u"Home") {
        cells = &Home;
        n = m_state.HomeScore;
    } else if (side == u"Visitor") {
        cells = &Visitor;
        n = m_state.VisitorScore;
    } else {
        return;
    }
    const auto captions = scoreCaptions(n);
    for (int i = 0; i < 3; ++i)
        (*cells)[i].setCaption(captions[i]);
}

void frmTallyrun::Sec2Clock(Decimal seconds) {
    const ClockFace face = clockFace(seconds);
    Shape2[0]->setFillColor(face.colon ? BoardSettings.BorderColor : BoardSettings.LEDBack);
    for (int i = 0; i < 4; ++i)
        Time[i + 1].setCaption(face.time[i]);
}

double frmTallyrun::RSize(qint16 size) const {
    return board::RSize(size, OuterWidth(), OuterHeight());
}

void frmTallyrun::UpdateLabels() {
    setCaption(QStringLiteral("Tallyrun - ") + BoardSettings.TitleText);
    lblTitle->setCaption(BoardSettings.TitleText);
    const qint16 teamSize = settings::teamSizePoints(BoardSettings);
    lblHome->setCaption(BoardSettings.HomeText);
    lblHome->setFontSize(float(RSize(teamSize)));
    lblVisitor->setCaption(BoardSettings.VisitorText);
    lblVisitor->setFontSize(float(RSize(teamSize)));
}

void frmTallyrun::UpdateFormColors() {
    const auto& s = BoardSettings;
    lblTitle->setForeColor(s.BorderColor);
    for (int i = 1; i <= 4; ++i) {
        Time[i].setBackColor(s.LEDBack);
        Time[i].setUnlitColor(s.LEDBack);
        Time[i].setLitColor(s.TimeColor);
    }
    TimeBack->setBackColor(s.LEDBack);
    lblBonus->setForeColor(s.BorderColor);
    shpBonusH->setFillColor(s.FormBack);
    shpBonusV->setFillColor(s.FormBack);
    lblPoss->setForeColor(s.BorderColor);
    shpPossH->setFillColor(s.FormBack);
    shpPossV->setFillColor(s.FormBack);
    for (LightCell& cell : Home) {
        cell.setBackColor(s.LEDBack);
        cell.setUnlitColor(s.LEDBack);
        cell.setLitColor(s.ScoreColor);
    }
    HomeBack->setBackColor(s.LEDBack);
    for (LightCell& cell : Visitor) {
        cell.setBackColor(s.LEDBack);
        cell.setUnlitColor(s.LEDBack);
        cell.setLitColor(s.ScoreColor);
    }
    VisitorBack->setBackColor(s.LEDBack);
    Period.setBackColor(s.LEDBack);
    Period.setUnlitColor(s.LEDBack);
    Period.setLitColor(s.PeriodColor);
    Shape1->setBorderColor(s.BorderColor);
    Shape2[0]->setFillColor(s.BorderColor);
    Shape2[1]->setFillColor(s.BorderColor);
    lblPeriod->setForeColor(s.BorderColor);
    lblHome->setForeColor(s.HomeColor);
    lblVisitor->setForeColor(s.VisitorColor);
    setBackColor(s.FormBack);
    for (platform::Shape* indicator : {shpBonusH, shpBonusV, shpPossH, shpPossV})
        indicator->setBorderColor(s.LEDBack);
}

// ---------------------------------------------------------------------------------------------
// Keys

void frmTallyrun::Form_KeyPress(qint16 c) {
    // Compared in this order; the first match acts, which settles every clash between bindings
    // and fixed keys.
    const auto& s = BoardSettings;
    if (c == s.BonusKey) {
        m_state.EntryMode = QStringLiteral("Bonus");
    } else if (c == s.PossKey) {
        m_state.EntryMode = QStringLiteral("Poss");
    } else if (c == KeyOptions) {
        showOptions();
    } else if (c == KeyEsc) {
        showStartScreen();
    } else if (c == s.SetClockKey) {
        m_state.EntryMode = QStringLiteral("SetClock");
        m_state.EntryOp = QStringLiteral("=");
    } else if (c == s.StartStopClockKey) {
        startStopClock();
    } else if (c == s.ResetClockKey) {
        resetClock();
    } else if (c == s.PeriodKey) {
        m_state.EntryMode = QStringLiteral("Period");
        m_state.EntryOp = QStringLiteral("=");
    } else if (c == s.HomeKey) {
        m_state.EntryMode = QStringLiteral("Home");
    } else if (c == s.VisitorKey) {
        m_state.EntryMode = QStringLiteral("Visitor");
    } else if (c == s.BuzzerKey) {
        Buzzer();
    } else if (c == KeyPlus) {
        m_state.EntryOp = QStringLiteral("+");
    } else if (c == KeyMinus) {
        m_state.EntryOp = QStringLiteral("-");
    } else if (c == KeyEquals) {
        m_state.EntryOp = QStringLiteral("=");
    } else if (c == KeySpace) {
        m_state.EntryMode.clear();
        m_state.EntryOp.clear();
        m_state.EntryText.clear();
    } else if (c == KeyEnter) {
        carryOutEntry();
        m_state.EntryMode.clear();
        m_state.EntryOp.clear();
        m_state.EntryText.clear();
    } else if ((c >= '0' && c <= '9') || c == KeyPeriod) {
        m_state.EntryText.append(QChar(char16_t(c)));
    }
}

void frmTallyrun::carryOutEntry() {
    if (m_state.EntryOp.isEmpty() || m_state.EntryMode.isEmpty() || m_state.EntryText.isEmpty()) return;
    const QString& mode = m_state.EntryMode;
    if (mode == u"SetClock") {
        setClock(m_state.EntryText);
        return;
    }
    const EntryNumber x = EntryNumber::read(m_state.EntryText);
    if (mode == u"Home") {
        m_state.HomeScore = limitTo(DoCalc(m_state.HomeScore, m_state.EntryOp, x), 0, 199);
        DisplayNumber(QStringLiteral("Home"));
    } else if (mode == u"Visitor") {
        m_state.VisitorScore = limitTo(DoCalc(m_state.VisitorScore, m_state.EntryOp, x), 0, 199);
        DisplayNumber(QStringLiteral("Visitor"));
    } else if (mode == u"Period") {
        m_state.PeriodNumber = limitTo(DoCalc(m_state.PeriodNumber, m_state.EntryOp, x), 0, 9);
        DisplayNumber(QStringLiteral("Period"));
    }
}

void frmTallyrun::Form_KeyUp(qint16 k, qint16 /*shift*/) {
    const auto& s = BoardSettings;
    const qint32 lit = s.ScoreColor;
    const qint32 off = s.FormBack;
    if (m_state.EntryMode == u"Bonus" && !isSameKey(k, s.BonusKey)) {
        switch (k) {
        case ArrowLeft:
            shpBonusH->setFillColor(lit);
            shpBonusV->setFillColor(off);
            break;
        case ArrowUp:
            shpBonusH->setFillColor(lit);
            shpBonusV->setFillColor(lit);
            break;
        case ArrowRight:
            shpBonusH->setFillColor(off);
            shpBonusV->setFillColor(lit);
            break;
        case ArrowDown:
            shpBonusH->setFillColor(off);
            shpBonusV->setFillColor(off);
            break;
        default:
            break;
        }
    }
    if (m_state.EntryMode == u"Poss" && !isSameKey(k, s.PossKey)) {
        switch (k) {
        case ArrowLeft:
            shpPossH->setFillColor(s.TimeColor);
            shpPossV->setFillColor(off);
            break;
        case ArrowRight:
            shpPossH->setFillColor(off);
            shpPossV->setFillColor(s.TimeColor);
            break;
        case ArrowDown:
            shpPossH->setFillColor(off);
            shpPossV->setFillColor(off);
            break;
        default:
            break;
        }
    }
}

void frmTallyrun::showOptions() {
    // Until the program installs its options dialog the key does nothing at all.
    if (!modGrabKeys::ShowOptionsModal) return;
    m_state.KeepKeyFocus = false;
    modGrabKeys::ShowOptionsModal();
    UpdateFormColors();
    UpdateLabels();
    layout::modStretch::RecordSizes(*this);
    m_state.KeepKeyFocus = true;
    mmcBuzzer->Command(QStringLiteral("Close"));
    mmcBuzzer->setFileName(BoardSettings.BuzzerFile);
    mmcBuzzer->Command(QStringLiteral("Open"));
}

void frmTallyrun::showStartScreen() {
    if (!modGrabKeys::ShowStartScreenModal) return;
    m_state.KeepKeyFocus = false;
    modGrabKeys::ShowStartScreenModal();
    m_state.KeepKeyFocus = true;
}

// ---------------------------------------------------------------------------------------------
// The game clock

bool frmTallyrun::clockRunning() const {
    return tmrClock1->isActive();
}

void frmTallyrun::startStopClock() {
    if (!tmrClock1->isActive()) {
        tmrClock1->start();
        GameClock::beginRun(m_state, platform::GetLocalTime(), platform::MonotonicMs());
    } else {
        tmrClock1->stop();
        m_state.UsedBefore += m_state.RunElapsed;
    }
}

void frmTallyrun::tmrClock1_Timer() {
    m_state.RunElapsed = GameClock::measureRun(m_state, platform::MonotonicMs());
    const Decimal remaining = GameClock::remaining(m_state);
    if (remaining > Decimal(0)) {
        Sec2Clock(remaining);
        return;
    }
    // The period is over.
    tmrClock1->stop();
    Sec2Clock(Decimal(0));
    m_state.UsedBefore = Decimal(m_state.ClockSetting);
    Buzzer();
}

void frmTallyrun::resetClock() {
    tmrClock1->stop();
    m_state.UsedBefore = Decimal(0);
    Sec2Clock(Decimal(m_state.ClockSetting));
}

void frmTallyrun::setClock(const QString& text) {
    const std::optional<qint16> setting = clockSettingFrom(EntryNumber::read(text));
    if (!setting) return;
    m_state.UsedBefore = Decimal(0);
    tmrClock1->stop();
    m_state.ClockSetting = *setting;
    Sec2Clock(Decimal(m_state.ClockSetting));
}

// ---------------------------------------------------------------------------------------------
// The buzzer

void frmTallyrun::Buzzer() {
    if (!mmcBuzzer->FileName().isEmpty() && !m_state.Buzzing) {
        m_state.Buzzing = true;
        mmcBuzzer->Command(QStringLiteral("Play"));
    }
}

void frmTallyrun::mmcBuzzer_Done(int /*notifyCode*/) {
    mmcBuzzer->Command(QStringLiteral("Stop"));
    mmcBuzzer->Command(QStringLiteral("Prev"));
    m_state.Buzzing = false;
}

} // namespace board
