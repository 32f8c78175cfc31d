#include "frmTallyrun.h"

#include "Entry.h"
#include "GameClock.h"
#include "NumberDisplay.h"
#include "platform/MediaPlayer.h"
#include "platform/StandardControls.h"
#include "platform/TimeSource.h"
#include "settings/KeyChoice.h"
#include "settings/modGrabKeys.h"

#include <QFileInfo>
#include <QKeyEvent>
#include <QScopedValueRollback>
#include <QTimer>

#include <utility>

namespace board {

namespace FixedKey = settings::FixedKey;
using platform::Decimal;
using MediaCommand = platform::MediaPlayer::MediaCommand;

namespace {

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

frmTallyrun::frmTallyrun(settings::modGrabKeys& shared, QWidget* parent)
    : platform::Form(parent), m_shared(shared) {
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
    // The board's own commands are taken wherever a key enters the board, before any handler.
    installEventFilter(this);
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
    Form_Load();
}

frmTallyrun::~frmTallyrun() {
    // The key sink loses the focus while Qt tears the window down, after this object is gone.
    disconnect(txtKeys, nullptr, this, nullptr);
    terminate();
}

// ---------------------------------------------------------------------------------------------
// Lifecycle

const settings::BoardSettingsRecord& frmTallyrun::boardSettings() const {
    return m_shared.BoardSettings;
}

void frmTallyrun::Form_Load() {
    m_state.ClockSetting = 600;
    Sec2Clock(Decimal(600));
    txtKeys->Move(-1000, -1000, txtKeys->twipsGeometry().width(), txtKeys->twipsGeometry().height());
    UpdateFormColors();
    UpdateLabels();
    m_layout = layout::modStretch::RecordSizes(*this);
    DisplayNumber(NumberSide::Home);
    DisplayNumber(NumberSide::Visitor);
    DisplayNumber(NumberSide::Period);
    const QString& file = boardSettings().BuzzerFile;
    if (!file.isEmpty() && QFileInfo(file).isFile()) {
        mmcBuzzer->setFileName(file);
        mmcBuzzer->Command(MediaCommand::Open);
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
    layout::modStretch::StretchControls(*this, m_layout);
}

void frmTallyrun::Form_Unload() {
    mmcBuzzer->Command(MediaCommand::Close);
}

void frmTallyrun::Form_Terminate() {
    mmcBuzzer->Command(MediaCommand::Close);
}

// ---------------------------------------------------------------------------------------------
// Display

void frmTallyrun::DisplayNumber(NumberSide side) {
    const auto show = [](std::array<LightCell, 3>& cells, int n) {
        const auto captions = scoreCaptions(n);
        for (int i = 0; i < 3; ++i)
            cells[i].setCaption(captions[i]);
    };
    switch (side) {
    case NumberSide::Home:
        show(Home, m_state.HomeScore);
        break;
    case NumberSide::Visitor:
        show(Visitor, m_state.VisitorScore);
        break;
    case NumberSide::Period:
        Period.setCaption(m_state.PeriodNumber);
        break;
    }
}

void frmTallyrun::Sec2Clock(Decimal seconds) {
    const ClockFace face = clockFace(seconds);
    // The cells take only captions that differ from what they show, so a tick within the same
    // second (or tenth) repaints nothing.
    Shape2[0]->setFillColor(face.colon ? boardSettings().BorderColor : boardSettings().LEDBack);
    for (int i = 0; i < 4; ++i)
        Time[i + 1].setCaption(face.time[i]);
    m_shownClock = face;
}

double frmTallyrun::RSize(qint16 size) const {
    return board::RSize(size, OuterWidth(), OuterHeight());
}

void frmTallyrun::UpdateLabels() {
    const auto& s = boardSettings();
    setCaption(QStringLiteral("Tallyrun - ") + s.TitleText);
    lblTitle->setCaption(s.TitleText);
    const qint16 teamSize = settings::teamSizePoints(s);
    lblHome->setCaption(s.HomeText);
    lblHome->setFontSize(float(RSize(teamSize)));
    lblVisitor->setCaption(s.VisitorText);
    lblVisitor->setFontSize(float(RSize(teamSize)));
}

void frmTallyrun::UpdateFormColors() {
    const auto& s = boardSettings();
    // The indicators go dark with the colours applied.
    m_state.Bonus = IndicatorSides::None;
    m_state.Poss = IndicatorSides::None;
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
    const auto& s = boardSettings();
    const auto clearEntry = [this] {
        m_state.EntryMode = EntryMode::None;
        m_state.EntryOp = EntryOp::None;
        m_state.EntryText.clear();
    };
    if (c == s.BonusKey) {
        m_state.EntryMode = EntryMode::Bonus;
    } else if (c == s.PossKey) {
        m_state.EntryMode = EntryMode::Poss;
    } else if (c == FixedKey::Options) {
        showOptions();
    } else if (c == FixedKey::Esc) {
        showStartScreen();
    } else if (c == s.SetClockKey) {
        m_state.EntryMode = EntryMode::SetClock;
        m_state.EntryOp = EntryOp::Equals;
    } else if (c == s.StartStopClockKey) {
        startStopClock();
    } else if (c == s.ResetClockKey) {
        const GameSnapshot before = snapshot();
        resetClock();
        m_history.record(before, snapshot());
    } else if (c == s.PeriodKey) {
        m_state.EntryMode = EntryMode::Period;
        m_state.EntryOp = EntryOp::Equals;
    } else if (c == s.HomeKey) {
        m_state.EntryMode = EntryMode::Home;
    } else if (c == s.VisitorKey) {
        m_state.EntryMode = EntryMode::Visitor;
    } else if (c == s.BuzzerKey) {
        Buzzer();
    } else if (c == FixedKey::Plus) {
        m_state.EntryOp = EntryOp::Plus;
    } else if (c == FixedKey::Minus) {
        m_state.EntryOp = EntryOp::Minus;
    } else if (c == FixedKey::Equals) {
        m_state.EntryOp = EntryOp::Equals;
    } else if (c == FixedKey::Space) {
        clearEntry();
    } else if (c == FixedKey::Enter) {
        const GameSnapshot before = snapshot();
        carryOutEntry();
        m_history.record(before, snapshot());
        clearEntry();
    } else if ((c >= '0' && c <= '9') || c == FixedKey::Period) {
        m_state.EntryText.append(QChar(char16_t(c)));
    }
}

void frmTallyrun::carryOutEntry() {
    if (m_state.EntryOp == EntryOp::None || m_state.EntryMode == EntryMode::None ||
        m_state.EntryText.isEmpty())
        return;
    if (m_state.EntryMode == EntryMode::SetClock) {
        setClock(m_state.EntryText);
        return;
    }
    const EntryNumber x = EntryNumber::read(m_state.EntryText);
    const auto apply = [&](qint16& value, qint16 hi, NumberSide side) {
        const qint16 before = value;
        value = limitTo(DoCalc(value, m_state.EntryOp, x), 0, hi);
        DisplayNumber(side);
        if (value != before) emit gameChanged();
    };
    switch (m_state.EntryMode) {
    case EntryMode::Home:
        apply(m_state.HomeScore, 199, NumberSide::Home);
        break;
    case EntryMode::Visitor:
        apply(m_state.VisitorScore, 199, NumberSide::Visitor);
        break;
    case EntryMode::Period:
        apply(m_state.PeriodNumber, 9, NumberSide::Period);
        break;
    default:
        break;
    }
}

void frmTallyrun::Form_KeyUp(qint16 k, qint16 /*shift*/) {
    const auto& s = boardSettings();
    const GameSnapshot before = snapshot();
    if (m_state.EntryMode == EntryMode::Bonus && !isSameKey(k, s.BonusKey)) {
        switch (k) {
        case ArrowLeft:
            showBonus(IndicatorSides::Home);
            break;
        case ArrowUp:
            showBonus(IndicatorSides::Both);
            break;
        case ArrowRight:
            showBonus(IndicatorSides::Visitor);
            break;
        case ArrowDown:
            showBonus(IndicatorSides::None);
            break;
        default:
            break;
        }
    }
    if (m_state.EntryMode == EntryMode::Poss && !isSameKey(k, s.PossKey)) {
        switch (k) {
        case ArrowLeft:
            showPoss(IndicatorSides::Home);
            break;
        case ArrowRight:
            showPoss(IndicatorSides::Visitor);
            break;
        case ArrowDown:
            showPoss(IndicatorSides::None);
            break;
        default:
            break;
        }
    }
    const GameSnapshot after = snapshot();
    if (after != before) {
        m_history.record(before, after);
        emit gameChanged();
    }
}

// The bonus lights in the score colour, possession in the time colour; a dark indicator takes the
// window's background.
void frmTallyrun::showBonus(IndicatorSides sides) {
    const auto& s = boardSettings();
    const bool home = sides == IndicatorSides::Home || sides == IndicatorSides::Both;
    const bool visitor = sides == IndicatorSides::Visitor || sides == IndicatorSides::Both;
    shpBonusH->setFillColor(home ? s.ScoreColor : s.FormBack);
    shpBonusV->setFillColor(visitor ? s.ScoreColor : s.FormBack);
    m_state.Bonus = sides;
}

void frmTallyrun::showPoss(IndicatorSides sides) {
    const auto& s = boardSettings();
    shpPossH->setFillColor(sides == IndicatorSides::Home ? s.TimeColor : s.FormBack);
    shpPossV->setFillColor(sides == IndicatorSides::Visitor ? s.TimeColor : s.FormBack);
    m_state.Poss = sides;
}

// ---------------------------------------------------------------------------------------------
// The board's own commands: undo, redo, full screen

bool frmTallyrun::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        if (const auto command = boardCommandOf(*static_cast<QKeyEvent*>(event))) {
            // Taken here, press and release alike: the command language never sees these keys.
            if (event->type() == QEvent::KeyPress) runCommand(*command);
            return true;
        }
    }
    return platform::Form::eventFilter(watched, event);
}

void frmTallyrun::runCommand(BoardCommand command) {
    switch (command) {
    case BoardCommand::Undo:
        undo();
        break;
    case BoardCommand::Redo:
        redo();
        break;
    case BoardCommand::ToggleFullScreen:
        toggleFullScreen();
        break;
    }
}

GameSnapshot frmTallyrun::snapshot() const {
    return snapshotOf(m_state, clockRunning());
}

void frmTallyrun::undo() {
    if (const auto game = m_history.undo(snapshot(), clockRunning())) showGame(*game);
}

void frmTallyrun::redo() {
    if (const auto game = m_history.redo(snapshot(), clockRunning())) showGame(*game);
}

void frmTallyrun::restoreGame(const GameSnapshot& game) {
    if (clockRunning()) startStopClock();
    m_history.clear();
    showGame(game);
}

void frmTallyrun::showGame(const GameSnapshot& game) {
    const GameSnapshot now = snapshot();
    if (game == now) return;
    m_state.HomeScore = game.HomeScore;
    DisplayNumber(NumberSide::Home);
    m_state.VisitorScore = game.VisitorScore;
    DisplayNumber(NumberSide::Visitor);
    m_state.PeriodNumber = game.PeriodNumber;
    DisplayNumber(NumberSide::Period);
    if (game.Bonus != now.Bonus) showBonus(game.Bonus);
    if (game.Poss != now.Poss) showPoss(game.Poss);
    if (game.clockDiffers(now) && !clockRunning()) {
        m_state.ClockSetting = game.ClockSetting;
        m_state.UsedBefore = game.ClockUsed;
        m_state.RunElapsed = Decimal(0);
        Sec2Clock(game.timeLeft());
    }
    emit gameChanged();
}

void frmTallyrun::toggleFullScreen() {
    setWindowState(windowState() ^ Qt::WindowFullScreen);
}

void frmTallyrun::showOptions() {
    // Without an options dialog the key does nothing at all; nor while the dialog is already open
    // over the board.
    if (!m_shared.ShowOptionsModal || m_optionsOpen) return;
    m_state.KeepKeyFocus = false;
    {
        const QScopedValueRollback open(m_optionsOpen, true);
        m_shared.ShowOptionsModal(this);
    }
    UpdateFormColors();
    UpdateLabels();
    m_layout = layout::modStretch::RecordSizes(*this);
    takeKeysBack();
    mmcBuzzer->Command(MediaCommand::Close);
    mmcBuzzer->setFileName(boardSettings().BuzzerFile);
    mmcBuzzer->Command(MediaCommand::Open);
    emit gameChanged();
}

void frmTallyrun::showStartScreen() {
    if (!m_shared.ShowStartScreenModal) return;
    m_state.KeepKeyFocus = false;
    m_shared.ShowStartScreenModal(this);
    takeKeysBack();
}

void frmTallyrun::takeKeysBack() {
    m_state.KeepKeyFocus = true;
    // A window manager does not always hand the focus back to the board when the window over it
    // closes, and a board without the focus takes no keys.
    activateWindow();
    txtKeys->setFocus(Qt::OtherFocusReason);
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
    emit gameChanged();
}

void frmTallyrun::tmrClock1_Timer() {
    m_state.RunElapsed = GameClock::measureRun(m_state, platform::MonotonicMs());
    const Decimal remaining = GameClock::remaining(m_state);
    const ClockFace before = m_shownClock;
    if (remaining > Decimal(0)) {
        Sec2Clock(remaining);
        if (m_shownClock != before) emit gameChanged();
        return;
    }
    // The period is over.
    tmrClock1->stop();
    Sec2Clock(Decimal(0));
    m_state.UsedBefore = Decimal(m_state.ClockSetting);
    Buzzer();
    emit gameChanged();
}

void frmTallyrun::resetClock() {
    tmrClock1->stop();
    m_state.UsedBefore = Decimal(0);
    Sec2Clock(Decimal(m_state.ClockSetting));
    emit gameChanged();
}

void frmTallyrun::setClock(const QString& text) {
    const std::optional<qint16> setting = clockSettingFrom(EntryNumber::read(text));
    if (!setting) return;
    m_state.UsedBefore = Decimal(0);
    tmrClock1->stop();
    m_state.ClockSetting = *setting;
    Sec2Clock(Decimal(m_state.ClockSetting));
    emit gameChanged();
}

// ---------------------------------------------------------------------------------------------
// The buzzer

void frmTallyrun::Buzzer() {
    if (!mmcBuzzer->FileName().isEmpty() && !m_state.Buzzing) {
        m_state.Buzzing = true;
        mmcBuzzer->Command(MediaCommand::Play);
    }
}

void frmTallyrun::mmcBuzzer_Done(int /*notifyCode*/) {
    mmcBuzzer->Command(MediaCommand::Stop);
    mmcBuzzer->Command(MediaCommand::Prev);
    m_state.Buzzing = false;
}

} // namespace board
