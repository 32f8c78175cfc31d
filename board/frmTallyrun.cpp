#include "frmTallyrun.h"

#include "BoardKeys.h"
#include "BoardScale.h"
#include "BuzzerPlayer.h"
#include "game/FoulRules.h"
#include "game/NumberDisplay.h"
#include "platform/media/MediaPlayer.h"
#include "platform/widgets/StandardControls.h"
#include "settings/BoardSettings.h"

#include <QApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QScopedValueRollback>
#include <QTimer>

#include <cmath>

namespace board {

using platform::Decimal;
using MediaCommand = platform::MediaPlayer::MediaCommand;

frmTallyrun::frmTallyrun(Game& game, QWidget* parent) : platform::Form(parent), m_game(game) {
    createDesign();
    connect(txtKeys, &platform::TextBox::KeyPress, this, [this](qint16 k) { Form_KeyPress(k); });
    connect(txtKeys, &platform::TextBox::KeyUp, this, [this](qint16 k, qint16& s) { Form_KeyUp(k, s); });
    connect(txtKeys, &platform::TextBox::LostFocus, this, [this] { txtKeys_LostFocus(); });
    for (platform::PictureBox* panel : {TimeBack, HomeBack, VisitorBack, Extras[0].FoulsBack,
                                        Extras[0].TimeoutsBack, Extras[1].FoulsBack, Extras[1].TimeoutsBack})
        connect(panel, &platform::Control::KeyPress, this, [this](qint16 k) { Form_KeyPress(k); });
    connect(this, &platform::Form::KeyPress, this, [this](qint16 k) { Form_KeyPress(k); });
    connect(this, &platform::Form::KeyUp, this, [this](qint16 k, qint16& s) { Form_KeyUp(k, s); });
    connect(&m_game, &Game::changed, this, &frmTallyrun::showChange);
    connect(&m_game, &Game::optionsRequested, this, &frmTallyrun::showOptions);
    connect(&m_game, &Game::startScreenRequested, this, &frmTallyrun::showStartScreen);
    connect(&m_game, &Game::buzzerRequested, m_buzzer, &BuzzerPlayer::play);
    connect(&m_game, &Game::refused, this, [] { QApplication::beep(); });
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
    return m_game.settings();
}

void frmTallyrun::Form_Load() {
    txtKeys->Move(-1000, -1000, txtKeys->twipsGeometry().width(), txtKeys->twipsGeometry().height());
    paintColours();
    UpdateLabels();
    m_layout = layout::modStretch::RecordSizes(*this);
    DisplayNumber(NumberSide::Home);
    DisplayNumber(NumberSide::Visitor);
    DisplayNumber(NumberSide::Period);
    showExtras();
    const QString& file = boardSettings().BuzzerFile;
    if (!file.isEmpty() && QFileInfo(file).isFile()) openBuzzer(file);
}

void frmTallyrun::Form_Activate() {
    m_keepKeyFocus = true;
    txtKeys->setFocus(Qt::ActiveWindowFocusReason);
}

void frmTallyrun::txtKeys_LostFocus() {
    if (m_keepKeyFocus) txtKeys->setFocus(Qt::OtherFocusReason);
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
// Drawing the game

void frmTallyrun::showChange(Game::Parts parts) {
    if (parts & Game::Settings) applySettings();
    if (parts & Game::HomeScore) DisplayNumber(NumberSide::Home);
    if (parts & Game::VisitorScore) DisplayNumber(NumberSide::Visitor);
    if (parts & Game::Period) DisplayNumber(NumberSide::Period);
    if (parts & Game::Bonus) showBonus();
    if (parts & Game::Possession) showPoss();
    if (parts & Game::ClockTime) drawClock(m_game.shownClock());
    if (parts & Game::TeamFoulCounts) showFouls();
    if (parts & Game::Timeouts) showTimeouts();
    emit gameChanged();
}

void frmTallyrun::DisplayNumber(NumberSide side) {
    const auto show = [](std::array<LightCell, 3>& cells, int n) {
        const auto captions = scoreCaptions(n);
        for (int i = 0; i < 3; ++i)
            cells[i].setCaption(captions[i]);
    };
    switch (side) {
    case NumberSide::Home:
        show(Home, state().HomeScore);
        break;
    case NumberSide::Visitor:
        show(Visitor, state().VisitorScore);
        break;
    case NumberSide::Period:
        Period.setCaption(state().PeriodNumber);
        break;
    }
}

void frmTallyrun::Sec2Clock(Decimal seconds) {
    drawClock(clockFace(seconds));
}

void frmTallyrun::drawClock(const ClockFace& face) {
    // The cells take only captions that differ from what they show, so a tick within the same
    // second (or tenth) repaints nothing.
    Shape2[0]->setFillColor(face.colon ? boardSettings().BorderColor : boardSettings().LEDBack);
    for (int i = 0; i < 4; ++i)
        Time[i + 1].setCaption(face.time[i]);
}

double frmTallyrun::RSize(qint16 size) const {
    // Sized for the board above the extended part, which keeps the design's proportions.
    const double height = m_extended ? OuterHeight() * DesignHeight / ExtendedDesignHeight : OuterHeight();
    return board::RSize(size, OuterWidth(), height);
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
    // The game turns the indicators off and tells of the settings; the board then draws them.
    m_game.settingsApplied();
}

void frmTallyrun::applySettings() {
    paintColours();
    UpdateLabels();
    m_layout = layout::modStretch::RecordSizes(*this);
    extendOrShrink();
    showExtras();
    mmcBuzzer->Command(MediaCommand::Close);
    openBuzzer(boardSettings().BuzzerFile);
}

void frmTallyrun::paintColours() {
    const auto& s = boardSettings();
    lblTitle->setForeColor(s.BorderColor);
    const auto paintCell = [&](LightCell& cell, platform::OleColor lit) {
        cell.setBackColor(s.LEDBack);
        cell.setUnlitColor(s.LEDBack);
        cell.setLitColor(lit);
    };
    for (int i = 1; i <= 4; ++i)
        paintCell(Time[i], s.TimeColor);
    TimeBack->setBackColor(s.LEDBack);
    lblBonus->setForeColor(s.BorderColor);
    lblPoss->setForeColor(s.BorderColor);
    for (LightCell& cell : Home)
        paintCell(cell, s.ScoreColor);
    HomeBack->setBackColor(s.LEDBack);
    for (LightCell& cell : Visitor)
        paintCell(cell, s.ScoreColor);
    VisitorBack->setBackColor(s.LEDBack);
    paintCell(Period, s.PeriodColor);
    Shape1->setBorderColor(s.BorderColor);
    Shape2[1]->setFillColor(s.BorderColor);
    lblPeriod->setForeColor(s.BorderColor);
    lblHome->setForeColor(s.HomeColor);
    lblVisitor->setForeColor(s.VisitorColor);
    setBackColor(s.FormBack);
    for (TeamExtras& x : Extras) {
        for (LightCell& cell : x.Fouls)
            paintCell(cell, s.TimeColor);
        paintCell(x.Timeouts, s.PeriodColor);
        x.FoulsBack->setBackColor(s.LEDBack);
        x.TimeoutsBack->setBackColor(s.LEDBack);
        x.lblFouls->setForeColor(s.BorderColor);
        x.lblTimeouts->setForeColor(s.BorderColor);
    }
    for (platform::Shape* indicator :
         {shpBonusH, shpBonusV, shpPossH, shpPossV, Extras[0].shpDoubleBonus, Extras[1].shpDoubleBonus})
        indicator->setBorderColor(s.LEDBack);
    showBonus();
    showPoss();
    drawClock(m_game.shownClock());
}

// The bonus lights in the score colour, possession in the time colour; a dark indicator takes the
// window's background.
void frmTallyrun::showBonus() {
    const auto& s = boardSettings();
    const auto light = [&](platform::Shape* home, platform::Shape* visitor, IndicatorSides sides) {
        home->setFillColor(sides == IndicatorSides::Home || sides == IndicatorSides::Both ? s.ScoreColor
                                                                                          : s.FormBack);
        visitor->setFillColor(sides == IndicatorSides::Visitor || sides == IndicatorSides::Both ? s.ScoreColor
                                                                                                : s.FormBack);
    };
    light(shpBonusH, shpBonusV, state().Bonus);
    light(Extras[0].shpDoubleBonus, Extras[1].shpDoubleBonus, state().DoubleBonus);
}

void frmTallyrun::showPoss() {
    const auto& s = boardSettings();
    const IndicatorSides sides = state().Poss;
    shpPossH->setFillColor(sides == IndicatorSides::Home ? s.TimeColor : s.FormBack);
    shpPossV->setFillColor(sides == IndicatorSides::Visitor ? s.TimeColor : s.FormBack);
}

// ---------------------------------------------------------------------------------------------
// The extended board

void frmTallyrun::showExtras() {
    const auto& f = boardSettings().Fouls;
    for (TeamExtras& x : Extras) {
        for (QWidget* part : {static_cast<QWidget*>(x.lblFouls), static_cast<QWidget*>(x.FoulsBack),
                              static_cast<QWidget*>(x.shpDoubleBonus)})
            part->setVisible(f.FoulsOn);
        for (QWidget* part : {static_cast<QWidget*>(x.lblTimeouts), static_cast<QWidget*>(x.TimeoutsBack)})
            part->setVisible(f.TimeoutsOn);
    }
    showFouls();
    showTimeouts();
}

void frmTallyrun::showFouls() {
    for (const TeamSide side : {TeamSide::Home, TeamSide::Visitor}) {
        // The tens and units of the score's cells: no leading zero, 0 as a single 0.
        const auto captions = scoreCaptions(state().Fouls.fouls(side));
        TeamExtras& x = Extras[side == TeamSide::Home ? 0 : 1];
        x.Fouls[0].setCaption(captions[1]);
        x.Fouls[1].setCaption(captions[2]);
    }
}

void frmTallyrun::showTimeouts() {
    for (const TeamSide side : {TeamSide::Home, TeamSide::Visitor})
        Extras[side == TeamSide::Home ? 0 : 1].Timeouts.setCaption(
            m_game.fouls().timeoutsLeft(state(), side));
}

void frmTallyrun::extendOrShrink() {
    const bool on = boardSettings().Fouls.extended();
    if (on == m_extended) return;
    // The snapshot just taken holds every control where it is now, the extended part included
    // (hidden, it was scaled with the rest all along); only the window's height changes, by that
    // part, so that everything keeps its scale.
    const double from = m_extended ? ExtendedDesignHeight : DesignHeight;
    const double to = on ? ExtendedDesignHeight : DesignHeight;
    m_extended = on;
    m_layout.DesignHeight = qint32(std::lround(m_layout.DesignHeight * to / from));
    if (!(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
        setOuterSize(OuterWidth(), m_layout.DesignHeight);
    Form_Resize();
}

// ---------------------------------------------------------------------------------------------
// Keys

void frmTallyrun::Form_KeyPress(qint16 keyAscii) {
    m_game.keyPress(keyAscii);
}

void frmTallyrun::Form_KeyUp(qint16 keyCode, qint16 /*shift*/) {
    m_game.keyUp(keyCode);
}

void frmTallyrun::tmrClock1_Timer() {
    m_game.tick();
}

bool frmTallyrun::eventFilter(QObject* watched, QEvent* event) {
    // The board's own commands are taken here: the command language never sees these keys.
    if (takeBoardCommand(*event, m_game, *this)) return true;
    return platform::Form::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------------
// Windows over the board

void frmTallyrun::showOptions() {
    // Without an options dialog the key does nothing at all; nor while the dialog is already open
    // over the board.
    if (!isSignalConnected(QMetaMethod::fromSignal(&frmTallyrun::optionsWanted)) || m_optionsOpen) return;
    m_keepKeyFocus = false;
    {
        const QScopedValueRollback open(m_optionsOpen, true);
        emit optionsWanted();
    }
    UpdateFormColors();
    takeKeysBack();
}

void frmTallyrun::showStartScreen() {
    if (!isSignalConnected(QMetaMethod::fromSignal(&frmTallyrun::startScreenWanted))) return;
    m_keepKeyFocus = false;
    emit startScreenWanted();
    takeKeysBack();
}

void frmTallyrun::takeKeysBack() {
    m_keepKeyFocus = true;
    // A window manager does not always hand the focus back to the board when the window over it
    // closes, and a board without the focus takes no keys.
    activateWindow();
    txtKeys->setFocus(Qt::OtherFocusReason);
}

// ---------------------------------------------------------------------------------------------
// The buzzer

void frmTallyrun::openBuzzer(const QString& file) {
    m_buzzer->open(file);
}

} // namespace board
