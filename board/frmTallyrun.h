#pragma once

#include "BuzzerPlayer.h"
#include "LightCell.h"
#include "game/Game.h"
#include "layout/modStretch.h"
#include "platform/core/Decimal.h"
#include "platform/widgets/Form.h"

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
struct BoardSettingsRecord;
}

namespace board {

/// The board window: a view of one game in light cells and labels, and the keyboard that runs it.
///
/// It draws the game whenever the game says it changed (DisplayNumber, Sec2Clock, the indicators,
/// and UpdateFormColors and UpdateLabels for the settings), hands every key to the game (Form_KeyPress,
/// Form_KeyUp), keeps the keys for itself through the hidden key sink txtKeys and plays the buzzer
/// when the game asks for it. Its controls and their design geometry are created by the constructor.
///
/// The options key and Esc ask for the windows shown over the board (optionsWanted,
/// startScreenWanted); whoever connects them shows the window and returns when it has closed. The
/// game is handed in and must outlive the board.
class frmTallyrun : public platform::Form {
    Q_OBJECT

public:
    explicit frmTallyrun(Game& game, QWidget* parent = nullptr);
    ~frmTallyrun() override;

    // Display operations.
    void DisplayNumber(NumberSide side);
    void Sec2Clock(platform::Decimal seconds);
    void UpdateLabels();
    double RSize(qint16 size) const;
    /// Applies the colour settings; the indicators go dark, in the game too.
    void UpdateFormColors();

    // Key handlers: the keys go to the game.
    void Form_KeyPress(qint16 keyAscii);
    void Form_KeyUp(qint16 keyCode, qint16 shift);

    Game& game() const { return m_game; }
    const GameState& state() const { return m_game.state(); }
    /// The buzzer's sound: whether it sounds now.
    const BuzzerPlayer& buzzer() const { return *m_buzzer; }
    /// The keyboard's entry being typed.
    const KeyEntry& entry() const { return m_game.entry(); }
    /// While true, the hidden key sink takes the focus back whenever it loses it.
    bool keepKeyFocus() const { return m_keepKeyFocus; }
    bool clockRunning() const { return m_game.clockRunning(); }
    const settings::BoardSettingsRecord& boardSettings() const;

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
    QTimer* tmrClock1 = nullptr; ///< the game's clock timer

    /// The design's outer height, and the height with the extended board below it (the width stays
    /// 9600 twips).
    static constexpr double DesignHeight = 7200;
    static constexpr double ExtendedDesignHeight = 9000;
    /// One team's part of the extended board: its fouls in two cells and its timeouts left in one,
    /// each on a panel under a caption, and its double bonus light, a second bonus light outside
    /// its first. Shown while the feature is on.
    struct TeamExtras {
        platform::Shape* shpDoubleBonus = nullptr;
        platform::Label* lblFouls = nullptr;
        platform::PictureBox* FoulsBack = nullptr;
        std::array<LightCell, 2> Fouls;
        platform::Label* lblTimeouts = nullptr;
        platform::PictureBox* TimeoutsBack = nullptr;
        LightCell Timeouts;
    };
    /// Home, visitor.
    std::array<TeamExtras, 2> Extras;
    /// Whether the board shows its extended part (fouls, timeouts or both are on).
    bool extended() const { return m_extended; }

public slots:
    void tmrClock1_Timer();

signals:
    /// The board has drawn a change of the game or of the settings applied to it: once for each
    /// key, tick or dialog that changed something.
    void gameChanged();
    /// The options key: the options dialog is to be shown over the board, modally, and to have
    /// closed again (OK or Cancel) when the emission returns, so connect it directly. Unconnected, the
    /// key does nothing at all; while the dialog is open it is not emitted again. The board applies
    /// the settings and takes the keys back afterwards.
    void optionsWanted();
    /// Esc: the start screen is to be shown over the board, modally, and to have closed again when
    /// the emission returns (connect it directly). Unconnected, the key does nothing at all.
    void startScreenWanted();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void Form_Activate() override;
    void Form_Resize() override;
    void Form_Unload() override;
    void Form_Terminate() override;

private:
    void createDesign();
    void createExtras();
    void Form_Load();
    void txtKeys_LostFocus();

    /// Draws what the game says has changed.
    void showChange(Game::Parts parts);
    /// The settings as the board shows them: colours, texts, their layout sizes, the buzzer file.
    void applySettings();
    void paintColours();
    /// The clock's cells and colon as the face gives them.
    void drawClock(const ClockFace& face);
    void openBuzzer(const QString& file);
    void showBonus();
    void showPoss();
    /// The extended board: which of its parts show, the counts in their cells.
    void showExtras();
    void showFouls();
    void showTimeouts();
    /// After the settings changed: the board grows or shrinks by the extended part when it comes or
    /// goes, keeping the scale of everything else.
    void extendOrShrink();
    // The options dialog and the start screen over the board.
    void showOptions();
    void showStartScreen();
    /// After a window over the board has closed: the key sink keeps the focus again, and has it.
    void takeKeysBack();

    Game& m_game;
    layout::modStretch::Snapshot m_layout;
    bool m_optionsOpen = false;
    bool m_extended = false;
    bool m_keepKeyFocus = false;
    /// Plays mmcBuzzer; a child of it.
    BuzzerPlayer* m_buzzer = nullptr;
};

} // namespace board
