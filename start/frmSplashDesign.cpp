// The start screen's design: its frame, labels, logo, buttons and instructions box with their
// places in twips, captions and fonts.

#include "frmSplash.h"

#include "platform/widgets/Builders.h"
#include "platform/widgets/StandardControls.h"
#include "platform/widgets/Twips.h"

#include <QGroupBox>
#include <QPushButton>
#include <QTimer>

namespace start {

using platform::Label;
using platform::LabelDesign;
using platform::makeButton;
using platform::makeLabel;
using platform::makePicture;

namespace {

// Every label of the start screen: black on the window's background, in Arial at 8.25 points
// unless it is one of the serif labels.
LabelDesign splashLabel(const QRectF& place, const QString& caption, int alignment) {
    return {.place = place,
            .caption = caption,
            .alignment = alignment,
            .foreColor = 0,
            .backStyle = Label::Transparent};
}

LabelDesign serifLabel(const QRectF& place, const QString& caption, double points, int alignment) {
    LabelDesign design = splashLabel(place, caption, alignment);
    design.fontName = QStringLiteral("Times New Roman");
    design.fontSize = points;
    return design;
}

} // namespace

void frmSplash::createDesign() {
    setWindowTitle(QStringLiteral("Tallyrun"));
    setFixedWidth(platform::pixels(DesignWidth));

    // The frame first, so that the logo, the buttons and the text box lie above it.
    frameSplash = new QGroupBox(this);
    frameSplash->setObjectName(QStringLiteral("frameSplash"));
    frameSplash->setFocusPolicy(Qt::NoFocus);
    // An etched line along the frame's own edges: the style's group box would leave room for a title.
    frameSplash->setStyleSheet(QStringLiteral(
        "QGroupBox#frameSplash { border: 2px groove palette(mid); margin: 0px; padding: 0px; }"));

    lblName = makeLabel(frameSplash,
                        serifLabel({653, 240, 4935, 735}, QStringLiteral("Tallyrun"), 27.75, Label::Center));
    lblClick = makeLabel(frameSplash, splashLabel({2520, 960, 1335, 255},
                                                  QStringLiteral("Click to continue."), Label::LeftJustify));
    lblSystem =
        makeLabel(frameSplash, serifLabel({4200, 960, 1455, 375}, systemName(), 15.75, Label::RightJustify));
    lblVersion =
        makeLabel(frameSplash, serifLabel({3480, 1440, 2175, 375}, QString(), 15.75, Label::RightJustify));

    picLogo = makePicture(this, {.place = {720, 1080, 1890, 1890},
                                 .backColor = platform::fromQColor(palette().color(QPalette::Window)),
                                 .focus = Qt::NoFocus});
    picLogo->setAccessibleName(QStringLiteral("Tallyrun logo"));

    cmdInstr = makeButton(this, {}, QStringLiteral("&Instructions"), {3120, 2160, 1215, 375});
    cmdOptions = makeButton(this, {}, QStringLiteral("&Options"), {4680, 2160, 1215, 375});

    setTabOrder(cmdInstr, cmdOptions);

    tmrResize = new QTimer(this);
    tmrResize->setInterval(10);
    tmrResize->setTimerType(Qt::PreciseTimer);
}

void frmSplash::createInstructions() {
    txtInstr = new InstructionsText(this);
    platform::place(*txtInstr, {240, 3240, 5775, 2295});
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
    setTabOrder(cmdOptions, txtInstr);
}

} // namespace start
