#include "frmPairing.h"

#include "PairingCode.h"

#include <QFontDatabase>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace control {

namespace {
/// The code's side in logical pixels, about what a phone's camera reads from an arm's length away.
constexpr int CodeSide = 264;
} // namespace

frmPairing::frmPairing(const QString& address, QWidget* parent)
    // A dialog is kept above the board it belongs to; shown without taking the board's keys.
    : QWidget(parent, Qt::Dialog), m_address(address) {
    setWindowTitle(QStringLiteral("Tallyrun - Control"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setObjectName(QStringLiteral("frmPairing"));

    auto* intro = new QLabel(QStringLiteral("Open this address on the phone or laptop that runs the game, "
                                            "or scan the code:"),
                             this);
    intro->setWordWrap(true);

    m_code = new QLabel(this);
    m_code->setObjectName(QStringLiteral("picCode"));
    m_code->setAlignment(Qt::AlignCenter);
    if (const auto code = qrCodeFor(address.toUtf8())) {
        // Whole pixels a module keep the code sharp; the screen's density is taken into account.
        const qreal ratio = devicePixelRatioF();
        const int modules = code->size + 8;
        const int moduleSize = std::max(1, int(CodeSide * ratio) / modules);
        QPixmap picture = QPixmap::fromImage(qrImage(*code, moduleSize));
        picture.setDevicePixelRatio(ratio);
        m_code->setPixmap(picture);
    }

    // The address as text to select and copy: broken anywhere, since a token has no spaces.
    auto* text = new QPlainTextEdit(address, this);
    text->setObjectName(QStringLiteral("txtAddress"));
    text->setReadOnly(true);
    text->setFrameShape(QFrame::NoFrame);
    text->setFocusPolicy(Qt::NoFocus);
    text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    text->setWordWrapMode(QTextOption::WrapAnywhere);
    text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    text->viewport()->setAutoFillBackground(false);
    text->setFixedHeight(text->fontMetrics().lineSpacing() * 3 + 2 * int(text->document()->documentMargin()));

    auto* warning = new QLabel(QStringLiteral("Anyone who has this address can run the board. "
                                              "A new one is made at every start."),
                               this);
    warning->setWordWrap(true);

    auto* close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("cmdClose"));
    close->setFocusPolicy(Qt::NoFocus);
    connect(close, &QPushButton::clicked, this, &QWidget::close);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addWidget(m_code);
    layout->addWidget(text);
    layout->addWidget(warning);
    layout->addWidget(close, 0, Qt::AlignRight);
    setFixedWidth(CodeSide + 2 * 24);
}

} // namespace control
