#pragma once

#include <QPlainTextEdit>
#include <QWidget>

class QGroupBox;
class QPushButton;
class QTimer;

namespace platform {
class Label;
class PictureBox;
} // namespace platform

namespace settings {
struct modGrabKeys;
}

namespace start {

/// The start screen's instructions box: several lines, wrapped at its width, with a vertical scroll
/// bar. Text holds the text exactly as it was set, CR LF line breaks included; the box shows (and
/// reports to assistive technology) the same lines without any mark for the line breaks.
class InstructionsText : public QPlainTextEdit {
    Q_OBJECT
    Q_PROPERTY(QString Text READ Text WRITE setText)

public:
    explicit InstructionsText(QWidget* parent = nullptr);
    QString Text() const { return m_text; }
    void setText(const QString& text);

private:
    QString m_text;
};

/// The start screen: the program's name, version, system and logo, a button that grows the window
/// to show the instructions for the current key bindings, and a button for the options.
///
/// Each instance is one load of the window: the constructor sizes and centres it, shows the version,
/// loads the settings into the shared state and builds the instructions' text. The box that shows
/// them is made when first wanted (the Instructions button, or instructions()): until then it would
/// lie below the window's bottom edge anyway, and any scroll area, such as the box, makes Qt run every
/// event of the program through its gesture recognisers for as long as the program runs. A click on the
/// window, its frame, a label or the logo continues (GoScore): the window closes and asks for the board
/// (boardWanted). The Options button asks for the options dialog (optionsWanted) and shows the
/// bindings as the dialog left them. The window has no command that ends the program; closing it
/// through the window system closes it like GoScore, without asking for the board.
class frmSplash : public QWidget {
    Q_OBJECT

public:
    static constexpr int DesignWidth = 6240;
    static constexpr int FullHeight = 5880;
    static constexpr int CutHeight = 3240;
    static constexpr int FrameMargin = 120;

    explicit frmSplash(settings::modGrabKeys& shared, QWidget* parent = nullptr);

    /// Shows the start screen as the program's first window, on its own; it deletes itself when
    /// closed.
    void ShowFirst();
    /// Shows the start screen modally over its parent, the window that asked for it; returns when it
    /// has closed, with the parent active again. The start screen is deleted by then.
    void ShowModal();

    /// Closes the start screen and asks for the board.
    void GoScore();
    /// Rebuilds the instructions' text from the current key bindings (shown by txtInstr once made).
    void InstructionsBox();
    /// The instructions box, txtInstr, made at the first call and holding the current text.
    InstructionsText* instructions();

    /// The window's height in twips as last set. The window takes it in whole pixels, and a window
    /// system may apply it a little later (X does).
    double WindowHeight() const;
    qint16 TargetHeight() const { return m_targetHeight; }

    QGroupBox* frameSplash = nullptr;
    platform::Label* lblName = nullptr;
    platform::Label* lblClick = nullptr;
    platform::Label* lblSystem = nullptr;
    platform::Label* lblVersion = nullptr;
    platform::PictureBox* picLogo = nullptr;
    QPushButton* cmdInstr = nullptr;
    QPushButton* cmdOptions = nullptr;
    InstructionsText* txtInstr = nullptr; ///< null until instructions() has made it
    QTimer* tmrResize = nullptr;

signals:
    /// The window has closed, by GoScore or through the window system.
    void unloaded();
    /// The operator continues to the board: the window has closed and the board is to be shown.
    void boardWanted();
    /// The Options button: the options dialog is to be shown over this window, modally, and to have
    /// closed again when the emission returns (connect it directly).
    void optionsWanted();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void createDesign();
    void createInstructions();
    void Form_Load();
    void cmdInstr_Click();
    void cmdOptions_Click();
    void tmrResize_Timer();
    void setWindowHeight(double twips);
    void showLogo();

    settings::modGrabKeys& m_shared;
    QString m_instructions; ///< the text txtInstr shows
    qint16 m_targetHeight = 0;
    // The height last set, kept in twips: read back from whole pixels it would lose the small last
    // steps of the growth to rounding and never reach the full height; read back from a window
    // system that applies sizes later, it would make the growth stutter.
    float m_heightTwips = 0;
    bool m_unloaded = false;
};

/// The version caption: "Version " and the program's major, minor and revision numbers.
QString versionText();
/// The name of the operating system the program runs on, e.g. "Linux".
QString systemName();

} // namespace start
