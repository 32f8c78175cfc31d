#include "frmSplash.h"

#include "InstructionsBox.h"
#include "assets/LightArt.h"
#include "platform/widgets/Builders.h"
#include "platform/widgets/StandardControls.h"
#include "platform/widgets/Twips.h"
#include "settings/BoardSettings.h"
#include "settings/modGrabKeys.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QGroupBox>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWindow>

namespace start {

using platform::pixels;

// ---------------------------------------------------------------------------------------------
// The instructions box

InstructionsText::InstructionsText(QWidget* parent) : QPlainTextEdit(parent) {}

void InstructionsText::setText(const QString& text) {
    if (text == m_text) return;
    m_text = text;
    // The document takes CR LF as one line break, so no mark shows for the CR.
    setPlainText(text);
}

// ---------------------------------------------------------------------------------------------
// Texts

QString versionText() {
    return QStringLiteral("Version %1.%2.%3")
        .arg(TALLYRUN_VERSION_MAJOR)
        .arg(TALLYRUN_VERSION_MINOR)
        .arg(TALLYRUN_VERSION_PATCH);
}

QString systemName() {
#if defined(Q_OS_WIN)
    return QStringLiteral("Windows");
#elif defined(Q_OS_MACOS)
    return QStringLiteral("macOS");
#elif defined(Q_OS_LINUX)
    return QStringLiteral("Linux");
#elif defined(Q_OS_FREEBSD)
    return QStringLiteral("FreeBSD");
#else
    return QSysInfo::kernelType();
#endif
}

// ---------------------------------------------------------------------------------------------
// Load (the controls are made in frmSplashDesign.cpp)

frmSplash::frmSplash(settings::modGrabKeys& shared, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), m_shared(shared) {
    createDesign();
    connect(cmdInstr, &QPushButton::clicked, this, [this] { cmdInstr_Click(); });
    connect(cmdOptions, &QPushButton::clicked, this, [this] { cmdOptions_Click(); });
    connect(picLogo, &platform::PictureBox::Click, this, [this] { GoScore(); });
    connect(tmrResize, &QTimer::timeout, this, [this] { tmrResize_Timer(); });
    Form_Load();
}

void frmSplash::Form_Load() {
    setWindowHeight(CutHeight);
    // Centred on the main display at the full height, so the window grows into the centre.
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->geometry() : QRect(0, 0, 640, 480);
    const double top = (platform::twips(area.height()) - FullHeight) / 2;
    const double left = (platform::twips(area.width()) - DesignWidth) / 2;
    move(area.x() + pixels(left), area.y() + pixels(top));
    lblVersion->setCaption(versionText());
    settings::LoadSettings(m_shared.BoardSettings, m_shared.Problems);
    InstructionsBox();
    cmdInstr->setFocus(Qt::OtherFocusReason);
}

void frmSplash::InstructionsBox() {
    m_instructions = start::InstructionsBox(m_shared.BoardSettings);
    if (txtInstr) txtInstr->setText(m_instructions);
}

InstructionsText* frmSplash::instructions() {
    if (!txtInstr) {
        createInstructions();
        txtInstr->setText(m_instructions);
        // A child made after its window was shown stays hidden until told.
        if (isVisible()) txtInstr->show();
    }
    return txtInstr;
}

void frmSplash::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    showLogo();
    // Drawn again for the pixel density of whichever screen the window moves to.
    if (QWindow* w = windowHandle())
        connect(w, &QWindow::screenChanged, this, &frmSplash::showLogo, Qt::UniqueConnection);
}

void frmSplash::showLogo() {
    picLogo->setPicture(assets::logoImage(devicePixelRatioF()));
}

// ---------------------------------------------------------------------------------------------
// Height

double frmSplash::WindowHeight() const {
    return m_heightTwips;
}

void frmSplash::setWindowHeight(double twips) {
    m_heightTwips = float(twips);
    resize(width(), pixels(m_heightTwips));
    // The frame runs down the window, a margin short of its bottom.
    platform::place(*frameSplash, QRectF(FrameMargin, 0, 6000, WindowHeight() - FrameMargin));
}

void frmSplash::cmdInstr_Click() {
    instructions();
    m_targetHeight = FullHeight;
    tmrResize->start();
}

void frmSplash::tmrResize_Timer() {
    const double h = WindowHeight();
    if (h >= m_targetHeight) {
        tmrResize->stop();
        return;
    }
    setWindowHeight(h + (m_targetHeight - h) * 0.17 + 1);
}

// ---------------------------------------------------------------------------------------------
// Options and continue

void frmSplash::cmdOptions_Click() {
    emit optionsWanted();
    InstructionsBox();
}

void frmSplash::mouseReleaseEvent(QMouseEvent* event) {
    // Clicks on the frame and the labels reach the window too: neither takes them for itself.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) GoScore();
}

void frmSplash::GoScore() {
    if (m_unloaded) return;
    close();
    emit boardWanted();
}

void frmSplash::closeEvent(QCloseEvent* event) {
    tmrResize->stop();
    event->accept();
    if (!std::exchange(m_unloaded, true)) emit unloaded();
}

// ---------------------------------------------------------------------------------------------
// Showing the window

void frmSplash::ShowFirst() {
    setAttribute(Qt::WA_DeleteOnClose);
    show();
}

void frmSplash::ShowModal() {
    const QPointer<frmSplash> self = this;
    const QPointer<QWidget> owner = parentWidget();
    setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    connect(this, &frmSplash::unloaded, &loop, &QEventLoop::quit);
    show();
    loop.exec();
    delete self;
    if (owner) owner->activateWindow();
}

} // namespace start
