// The shot clock window's design: the light-panel background, the two light cells with the decimal
// point between them and the shot clock's buzzer, with their places in twips.

#include "frmShotClock.h"

#include "platform/core/PropertyBag.h"
#include "platform/media/MediaPlayer.h"
#include "platform/widgets/Builders.h"
#include "platform/widgets/StandardControls.h"

namespace board {

namespace {

// The cells are the board's clock cells; the window's design size is the board's, halved.
const platform::PropertyBag& shotCellDesign() {
    static const platform::PropertyBag bag{
        {"digitc", 9}, {"lightd", 220}, {"spacing", 40}, {"digitw", 4}, {"oncolor", 255}};
    return bag;
}

} // namespace

void frmShotClock::createDesign() {
    using namespace platform;
    setCaption(QStringLiteral("Tallyrun - Shot Clock"));
    setBackColor(0x00404040);
    setOuterSize(4800, 3600);
    ShotBack = listedOn(*this, makePicture(this, {.place = {240, 240, 4200, 2640}, .backColor = 0}));
    const auto cell = [this](double left) {
        Control* c =
            makeLibraryControl(ShotBack, QString::fromLatin1(LightCellClass), {left, 430}, shotCellDesign());
        return c ? LightCell(listedOn(*this, c)) : LightCell();
    };
    Shot[0] = cell(600);
    Shot[1] = cell(2600);
    // The decimal point sits between the cells, level with their bottom row of lights.
    shpPoint = listedOn(*this, makeShape(ShotBack, {.place = {1973, 1955, 255, 255},
                                                    .kind = Shape::Oval,
                                                    .borderWidth = 1,
                                                    .borderStyle = Shape::BorderTransparent,
                                                    .fillStyle = Shape::FillSolid,
                                                    .fillColor = 0}));
    mmcShotBuzzer = new MediaPlayer(this);
    mmcShotBuzzer->setObjectName(QStringLiteral("mmcShotBuzzer"));
    addControl(mmcShotBuzzer);
}

} // namespace board
