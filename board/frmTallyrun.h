#pragma once

#include "BoardKeys.h"
#include "GameHistory.h"
#include "GameState.h"
#include "LightCell.h"
#include "NumberDisplay.h"
#include "layout/modStretch.h"
#include "platform/Decimal.h"
#include "platform/Form.h"

#include <array>

class QTimer;

namespace platform {
class Label;
class MediaPlayer;
class PictureBox;
class Shape;
class TextBox;
} // namespace platform

namespace settings {
struct modGrabKeys;
struct BoardSettingsRecord;
} // namespace settings

namespace board {

/// The board window: one basketball game in light cells and labels, run from the keyboard.
///
/// It holds the game state, shows it (DisplayNumber, Sec2Clock, UpdateLabels), interprets keys
/// (Form_KeyPress, Form_KeyUp), runs the game clock (tmrClock1), applies the colour settings
/// (UpdateFormColors), keeps the keys for itself through the hidden key sink txtKeys and plays
/// the buzzer. Its controls and their design geometry are created by the constructor.
///
/// The settings record and the ways to open the options dialog and the start screen come from the
/// shared state handed in, which must outlive the board.
class frmTallyrun : public platform::Form {
    Q_OBJECT

public:
    explicit frmTallyrun(settings::modGrabKeys& shared, QWidget* parent = nullptr);
    ~frmTallyrun() override;

    // Display operations.
    void DisplayNumber(NumberSide side);
    void Sec2Clock(platform::Decimal seconds);
    void UpdateLabels();
    double RSize(qint16 size) const;
    void UpdateFormColors();

    // Key handlers.
    void Form_KeyPress(qint16 keyAscii);
    void Form_KeyUp(qint16 keyCode, qint16 shift);

    const GameState& state() const { return m_state; }
    bool clockRunning() const;
    /// What the clock shows now.
    const ClockFace& shownClock() const { return m_shownClock; }
    const settings::BoardSettingsRecord& boardSettings() const;

    /// The game as undo and a saved game see it.
    GameSnapshot snapshot() const;
    /// Shows a saved game on a board whose clock stands: scores, period, indicators, the clock's
    /// setting and time left, with the clock stopped. The changes so far can no longer be undone.
    void restoreGame(const GameSnapshot& game);

    // Undo and redo of the operator's changes (Ctrl+Z; Ctrl+Shift+Z and Ctrl+Y).
    void undo();
    void redo();
    const GameHistory& history() const { return m_history; }
    /// Full screen on the display the board is on, or back (F11).
    void toggleFullScreen();

    // The design's controls, for the layout and for tests.
    platform::Label* lblTitle = nullptr;
    platform::Shape* Shape1 = nullptr;
    platform::PictureBox* TimeBack = nullptr;
    std::array<LightCell, 5> Time; ///< Time[1] .. Time[4]; there is no Time(0)
    std::array<platform::Shape*, 2> Shape2{};
    platform::Shape* shpBonusH = nullptr;
    platform::Label* lblBonus = nullptr;
    platform::Shape* shpBonusV = nullptr;
    platform::Shape* shpPossH = nullptr;
    platform::Label* lblPoss = nullptr;
    platform::Shape* shpPossV = nullptr;
    platform::PictureBox* HomeBack = nullptr;
    std::array<LightCell, 3> Home;
    platform::PictureBox* VisitorBack = nullptr;
    std::array<LightCell, 3> Visitor;
    platform::Label* lblPeriod = nullptr;
    LightCell Period;
    platform::Label* lblHome = nullptr;
    platform::Label* lblVisitor = nullptr;
    platform::TextBox* txtKeys = nullptr;
    platform::MediaPlayer* mmcBuzzer = nullptr;
    QTimer* tmrClock1 = nullptr;

public slots:
    void tmrClock1_Timer();

signals:
    /// Something of the game the board shows has changed: a score, the period, an indicator, the
    /// clock's time shown, its setting or whether it runs, or the settings applied to the board.
    /// Emitted once for each key, tick or dialog that changed something.
    void gameChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void Form_Activate() override;
    void Form_Resize() override;
    void Form_Unload() override;
    void Form_Terminate() override;

private:
    void createDesign();
    void Form_Load();
    void txtKeys_LostFocus();
    void Buzzer();
    void mmcBuzzer_Done(int notifyCode);

    // The game clock.
    void startStopClock();
    void resetClock();
    void setClock(const QString& text);
    // The options dialog and the start screen over the board.
    void showOptions();
    void showStartScreen();
    /// After a window over the board has closed: the key sink keeps the focus again, and has it.
    void takeKeysBack();
    void carryOutEntry();
    void showBonus(IndicatorSides sides);
    void showPoss(IndicatorSides sides);
    void runCommand(BoardCommand command);
    /// Shows a game; the clock's part only while the clock stands. One gameChanged if anything
    /// changed.
    void showGame(const GameSnapshot& game);

    settings::modGrabKeys& m_shared;
    GameState m_state;
    GameHistory m_history;
    ClockFace m_shownClock;
    layout::modStretch::Snapshot m_layout;
    bool m_optionsOpen = false;
};

} // namespace board
