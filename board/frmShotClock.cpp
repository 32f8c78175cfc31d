#include "frmShotClock.h"

#include "BoardKeys.h"
#include "BuzzerPlayer.h"
#include "platform/media/MediaPlayer.h"
#include "platform/widgets/StandardControls.h"
#include "settings/BoardSettings.h"

#include <QCloseEvent>

namespace board {

using MediaCommand = platform::MediaPlayer::MediaCommand;

frmShotClock::frmShotClock(Game& game, QWidget* parent) : platform::Form(parent), m_game(game) {
    setWindowFlag(Qt::Window);
    // Shown beside the board, it leaves the keyboard with the board.
    setAttribute(Qt::WA_ShowWithoutActivating);
    createDesign();
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &platform::Form::KeyPress, this, [this](qint16 k) { m_game.keyPress(k); });
    connect(this, &platform::Form::KeyUp, this, [this](qint16 k, qint16&) { m_game.keyUp(k); });
    connect(ShotBack, &platform::Control::KeyPress, this, [this](qint16 k) { m_game.keyPress(k); });
    connect(&m_game, &Game::changed, this, &frmShotClock::showChange);
    connect(&m_game, &Game::shotClockBuzzerRequested, this,
            [this] { mmcShotBuzzer->Command(MediaCommand::Play); });
    rewindWhenDone(*mmcShotBuzzer);
    installEventFilter(this);
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
    m_layout = layout::modStretch::RecordSizes(*this);
    applySettings();
    drawShotClock();
}

frmShotClock::~frmShotClock() {
    mmcShotBuzzer->Command(MediaCommand::Close);
    terminate();
}

void frmShotClock::showChange(Game::Parts parts) {
    if (parts & Game::Settings) applySettings();
    if (parts & (Game::ShotClockShown | Game::Settings)) {
        drawShotClock();
        emit shotClockChanged();
    }
}

void frmShotClock::applySettings() {
    const settings::BoardSettingsRecord& s = m_game.settings();
    setBackColor(s.FormBack);
    ShotBack->setBackColor(s.LEDBack);
    for (LightCell& cell : Shot) {
        cell.setBackColor(s.LEDBack);
        cell.setUnlitColor(s.LEDBack);
        cell.setLitColor(s.TimeColor);
    }
    const QString file = settings::shotClockBuzzerPath(s.ShotClock);
    if (m_game.shotClockOn() && file != m_buzzerFile) {
        mmcShotBuzzer->Command(MediaCommand::Close);
        mmcShotBuzzer->setFileName(file);
        mmcShotBuzzer->Command(MediaCommand::Open);
        m_buzzerFile = file;
    }
    if (m_followsSettings) setVisible(m_game.shotClockOn());
}

void frmShotClock::showIfOn() {
    m_followsSettings = true;
    setVisible(m_game.shotClockOn());
}

void frmShotClock::drawShotClock() {
    const ShotClockFace face = m_game.shownShotClock();
    const settings::BoardSettingsRecord& s = m_game.settings();
    for (std::size_t i = 0; i < Shot.size(); ++i)
        Shot[i].setCaption(face.digits[i]);
    shpPoint->setFillColor(face.point ? s.TimeColor : s.LEDBack);
}

void frmShotClock::Form_Resize() {
    layout::modStretch::StretchControls(*this, m_layout);
}

void frmShotClock::closeEvent(QCloseEvent* event) {
    // Only hidden: the shot clock goes on, and comes back when it is switched on again.
    event->ignore();
    hide();
}

bool frmShotClock::eventFilter(QObject* watched, QEvent* event) {
    // The board's own commands act here as on the board, F11 on this window.
    if (takeBoardCommand(*event, m_game, *this)) return true;
    return platform::Form::eventFilter(watched, event);
}

} // namespace board
