#include "frmSplash.h"

#include "InstructionsBox.h"
#include "assets/LightArt.h"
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

using platform::Label;
using platform::pixelRect;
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
// Design and load

namespace {

Label* makeLabel(QWidget* parent, const QRectF& g, const QString& caption, int alignment) {
    auto* l = new Label(parent);
    l->Move(g.x(), g.y(), g.width(), g.height());
    l->setCaption(caption);
    l->setAlignment(alignment);
    l->setBackStyle(Label::Transparent);
    l->setForeColor(0);
    return l;
}

Label* makeSerifLabel(QWidget* parent, const QRectF& g, const QString& caption, double points,
                      int alignment) {
    Label* l = makeLabel(parent, g, caption, alignment);
    l->setFontName(QStringLiteral("Times New Roman"));
    l->setFontSize(points);
    return l;
}

} // namespace

frmSplash::frmSplash(settings::modGrabKeys& shared, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), m_shared(shared) {
    createDesign();
    connect(cmdInstr, &QPushButton::clicked, this, [this] { cmdInstr_Click(); });
    connect(cmdOptions, &QPushButton::clicked, this, [this] { cmdOptions_Click(); });
    connect(picLogo, &platform::PictureBox::Click, this, [this] { GoScore(); });
    connect(tmrResize, &QTimer::timeout, this, [this] { tmrResize_Timer(); });
    Form_Load();
}

void frmSplash::createDesign() {
    setWindowTitle(QStringLiteral("Tallyrun"));
    setFixedWidth(pixels(DesignWidth));

    // The frame first, so that the logo, the buttons and the text box lie above it.
    frameSplash = new QGroupBox(this);
    frameSplash->setObjectName(QStringLiteral("frameSplash"));
    frameSplash->setFocusPolicy(Qt::NoFocus);
    // An etched line along the frame's own edges: the style's group box would leave room for a title.
    frameSplash->setStyleSheet(QStringLiteral(
        "QGroupBox#frameSplash { border: 2px groove palette(mid); margin: 0px; padding: 0px; }"));

    lblName = makeSerifLabel(frameSplash, QRectF(653, 240, 4935, 735), QStringLiteral("Tallyrun"), 27.75,
                             Label::Center);
    lblClick = makeLabel(frameSplash, QRectF(2520, 960, 1335, 255), QStringLiteral("Click to continue."),
                         Label::LeftJustify);
    lblSystem =
        makeSerifLabel(frameSplash, QRectF(4200, 960, 1455, 375), systemName(), 15.75, Label::RightJustify);
    lblVersion =
        makeSerifLabel(frameSplash, QRectF(3480, 1440, 2175, 375), QString(), 15.75, Label::RightJustify);

    picLogo = new platform::PictureBox(this);
    picLogo->Move(720, 1080, 1890, 1890);
    picLogo->setFocusPolicy(Qt::NoFocus);
    picLogo->setBackColor(platform::fromQColor(palette().color(QPalette::Window)));
    picLogo->setAccessibleName(QStringLiteral("Tallyrun logo"));

    cmdInstr = new QPushButton(QStringLiteral("&Instructions"), this);
    cmdInstr->setGeometry(pixelRect(QRectF(3120, 2160, 1215, 375)));
    cmdOptions = new QPushButton(QStringLiteral("&Options"), this);
    cmdOptions->setGeometry(pixelRect(QRectF(4680, 2160, 1215, 375)));

    txtInstr = new InstructionsText(this);
    txtInstr->setGeometry(pixelRect(QRectF(240, 3240, 5775, 2295)));
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(qRound(platform::pointsToPixels(9.75)));
    txtInstr->setFont(font);
    txtInstr->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtInstr->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    txtInstr->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // The text is rebuilt from the bindings whenever the window loads, so edits would only be lost.
    txtInstr->setReadOnly(true);
    txtInstr->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    txtInstr->setAccessibleName(QStringLiteral("Instructions"));

    setTabOrder(cmdInstr, cmdOptions);
    setTabOrder(cmdOptions, txtInstr);

    tmrResize = new QTimer(this);
    tmrResize->setInterval(10);
    tmrResize->setTimerType(Qt::PreciseTimer);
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
    settings::LoadSettings(m_shared.BoardSettings);
    InstructionsBox();
    cmdInstr->setFocus(Qt::OtherFocusReason);
}

void frmSplash::InstructionsBox() {
    txtInstr->setText(start::InstructionsBox(m_shared.BoardSettings));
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
    frameSplash->setGeometry(pixelRect(QRectF(FrameMargin, 0, 6000, WindowHeight() - FrameMargin)));
}

void frmSplash::cmdInstr_Click() {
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
    if (m_shared.ShowOptionsModal) m_shared.ShowOptionsModal(this);
    InstructionsBox();
}

void frmSplash::mouseReleaseEvent(QMouseEvent* event) {
    // Clicks on the frame and the labels reach the window too: neither takes them for itself.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) GoScore();
}

void frmSplash::GoScore() {
    if (m_unloaded) return;
    close();
    if (m_shared.ShowBoard) m_shared.ShowBoard();
}

void frmSplash::closeEvent(QCloseEvent* event) {
    tmrResize->stop();
    event->accept();
    if (!std::exchange(m_unloaded, true)) emit unloaded();
}

// ---------------------------------------------------------------------------------------------
// Showing the window

frmSplash* frmSplash::ShowFirst(settings::modGrabKeys& shared) {
    auto* splash = new frmSplash(shared);
    splash->setAttribute(Qt::WA_DeleteOnClose);
    splash->show();
    return splash;
}

void frmSplash::ShowModal(settings::modGrabKeys& shared, QWidget* owner) {
    QPointer<frmSplash> splash = new frmSplash(shared, owner);
    splash->setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    connect(splash, &frmSplash::unloaded, &loop, &QEventLoop::quit);
    splash->show();
    loop.exec();
    delete splash;
    if (owner) owner->activateWindow();
}

} // namespace start
