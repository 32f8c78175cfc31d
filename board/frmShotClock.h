#pragma once

#include "LightCell.h"
#include "game/Game.h"
#include "layout/modStretch.h"
#include "platform/widgets/Form.h"

#include <array>

namespace platform {
class MediaPlayer;
class PictureBox;
class Shape;
} // namespace platform

namespace board {

/// The shot clock's own window, "Tallyrun - Shot Clock": a view of the game's shot clock in two light
/// cells with a decimal point between them, scaled with the window as the board is, and the shot
/// clock's buzzer. It shows itself while the shot clock is on and hides while it is off.
///
/// It takes no keys of its own: every key typed into it goes to the game, as the board's key sink
/// hands them on; the board's own commands (undo, redo, a fresh game) act on the game too, and F11
/// switches this window's full screen. Closing it hides it until the shot clock is switched on again.
/// The game is handed in and must outlive the window.
class frmShotClock : public platform::Form {
    Q_OBJECT

public:
    /// A window of its own, also with a parent (the board, so that it goes when the board goes).
    /// It shows itself only from the first showIfOn() on.
    explicit frmShotClock(Game& game, QWidget* parent = nullptr);
    ~frmShotClock() override;

    /// Shows the window while the shot clock is on, hides it while it is off; again at every change
    /// of the settings from now on.
    void showIfOn();

    // The design's controls, for the layout and for tests.
    platform::PictureBox* ShotBack = nullptr;
    std::array<LightCell, 2> Shot; ///< tens and units (or units and tenths)
    platform::Shape* shpPoint = nullptr;
    platform::MediaPlayer* mmcShotBuzzer = nullptr;

signals:
    /// The window has drawn a change of the shot clock or of its settings.
    void shotClockChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void Form_Resize() override;
    void closeEvent(QCloseEvent* event) override;

private:
    void createDesign();
    void showChange(Game::Parts parts);
    /// Colours, the buzzer file, and whether the window shows at all (once it follows the settings).
    void applySettings();
    void drawShotClock();

    Game& m_game;
    layout::modStretch::Snapshot m_layout;
    /// The buzzer file now open (so that an unchanged file is not opened again).
    QString m_buzzerFile;
    bool m_followsSettings = false;
};

} // namespace board
