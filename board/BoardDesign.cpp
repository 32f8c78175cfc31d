// The board window's design: every control with its container, position and size in twips,
// caption, font and light-cell settings. Colours here are only starting values; the window's load
// replaces every colour that shows with the colour settings.

#include "frmTallyrun.h"

#include "platform/core/PropertyBag.h"
#include "platform/media/MediaPlayer.h"
#include "platform/widgets/ControlRuntime.h"
#include "platform/widgets/StandardControls.h"

#include <QTimer>

namespace board {

using namespace platform;

namespace {

// The stored properties of the clock and score cells, and of the period cell (whose light
// diameter is the control's default).
const PropertyBag& scoreCellDesign() {
    static const PropertyBag bag{
        {"digitc", 9}, {"lightd", 220}, {"spacing", 40}, {"digitw", 4}, {"oncolor", 33023}};
    return bag;
}
const PropertyBag& periodCellDesign() {
    static const PropertyBag bag{{"digitc", 9}, {"spacing", 40}, {"digitw", 4}, {"oncolor", 49152}};
    return bag;
}

Label* makeLabel(Form* form, QWidget* parent, const QRectF& g, const QString& caption, double points,
                 int alignment, bool wrap = false) {
    auto* l = new Label(parent);
    l->Move(g.x(), g.y(), g.width(), g.height());
    l->setCaption(caption);
    l->setFontName(QStringLiteral("Arial"));
    l->setFontSize(points);
    l->setAlignment(alignment);
    l->setWordWrap(wrap);
    l->setBackStyle(Label::Transparent);
    l->setForeColor(0x00FFFFFF);
    form->addControl(l);
    return l;
}

Shape* makeShape(Form* form, QWidget* parent, const QRectF& g, int kind, int borderWidth, bool filled,
                 bool bordered = true) {
    auto* s = new Shape(parent);
    s->Move(g.x(), g.y(), g.width(), g.height());
    s->setShapeKind(kind);
    s->setBorderWidth(qint16(borderWidth));
    s->setBorderStyle(bordered ? Shape::BorderSolid : Shape::BorderTransparent);
    s->setBorderColor(0x00FFFFFF);
    s->setFillStyle(filled ? Shape::FillSolid : Shape::FillTransparent);
    s->setFillColor(0x00FFFFFF);
    form->addControl(s);
    return s;
}

PictureBox* makePanel(Form* form, const QRectF& g) {
    auto* p = new PictureBox(form);
    p->Move(g.x(), g.y(), g.width(), g.height());
    p->setBackColor(0);
    form->addControl(p);
    return p;
}

LightCell makeCell(Form* form, QWidget* parent, double left, double top, const PropertyBag& design) {
    Control* c = ControlHost::instance().CreateControl(LightCellClass, parent, &design);
    if (!c) return {};
    // The cell sizes itself from its lights; only its place comes from the design.
    c->setLeft(left);
    c->setTop(top);
    form->addControl(c);
    return LightCell(c);
}

} // namespace

void frmTallyrun::createDesign() {
    setCaption(QStringLiteral("Tallyrun"));
    setBackColor(0x00404040);
    setOuterSize(9600, 7200);

    lblTitle = makeLabel(this, this, {240, 120, 9015, 615}, QStringLiteral("Home"), 27.75, Label::Center);
    Shape1 = makeShape(this, this, {1133, 840, 7215, 2205}, Shape::RoundedRectangle, 7, false);

    TimeBack = makePanel(this, {1553, 960, 6375, 1980});
    Time[1] = makeCell(this, TimeBack, 240, 90, scoreCellDesign());
    Time[2] = makeCell(this, TimeBack, 1680, 90, scoreCellDesign());
    Shape2[0] = makeShape(this, TimeBack, {3000, 240, 255, 255}, Shape::Oval, 1, true, false);
    Shape2[1] = makeShape(this, TimeBack, {3000, 1680, 255, 255}, Shape::Oval, 1, true, false);
    Time[3] = makeCell(this, TimeBack, 3600, 90, scoreCellDesign());
    Time[4] = makeCell(this, TimeBack, 5040, 90, scoreCellDesign());

    shpBonusH = makeShape(this, this, {2880, 3240, 735, 375}, Shape::Oval, 4, true);
    lblBonus = makeLabel(this, this, {3840, 3120, 1875, 600}, QStringLiteral("BONUS"), 21.75, Label::Center);
    shpBonusV = makeShape(this, this, {5880, 3240, 735, 375}, Shape::Oval, 4, true);
    shpPossH = makeShape(this, this, {3600, 3840, 495, 375}, Shape::Circle, 4, true);
    lblPoss = makeLabel(this, this, {4080, 3770, 1335, 495}, QStringLiteral("POSS"), 20.25, Label::Center);
    shpPossV = makeShape(this, this, {5400, 3840, 495, 375}, Shape::Circle, 4, true);

    // The hundreds cell starts 600 twips left of its panel: only its rightmost column, all a
    // hundreds digit of 1 ever lights, lies inside.
    HomeBack = makePanel(this, {240, 3720, 3375, 2055});
    Home[0] = makeCell(this, HomeBack, -600, 120, scoreCellDesign());
    Home[1] = makeCell(this, HomeBack, 720, 120, scoreCellDesign());
    Home[2] = makeCell(this, HomeBack, 2040, 120, scoreCellDesign());
    VisitorBack = makePanel(this, {5880, 3720, 3375, 2055});
    Visitor[0] = makeCell(this, VisitorBack, -600, 120, scoreCellDesign());
    Visitor[1] = makeCell(this, VisitorBack, 720, 120, scoreCellDesign());
    Visitor[2] = makeCell(this, VisitorBack, 2040, 120, scoreCellDesign());

    lblPeriod =
        makeLabel(this, this, {3720, 4320, 2055, 615}, QStringLiteral("PERIOD"), 26.25, Label::LeftJustify);
    Period = makeCell(this, this, 4290, 4920, periodCellDesign());

    lblHome = makeLabel(this, this, {120, 5760, 3855, 1095}, QStringLiteral("HOME"), 48, Label::Center, true);
    lblVisitor =
        makeLabel(this, this, {5520, 5760, 3855, 1095}, QStringLiteral("VISITOR"), 48, Label::Center, true);

    txtKeys = new TextBox(this);
    txtKeys->Move(360, 3000, 615, 495);
    txtKeys->setText(QStringLiteral("Text1"));
    txtKeys->setFocusPolicy(Qt::ClickFocus); // not a tab stop
    // Nothing is ever typed into the key sink: read-only, it has no blinking cursor to wake the
    // program twice a second while the board stands.
    txtKeys->setReadOnly(true);
    addControl(txtKeys);

    mmcBuzzer = new MediaPlayer(this);
    mmcBuzzer->setObjectName(QStringLiteral("mmcBuzzer"));
    addControl(mmcBuzzer);

    // The clock's timer is the game's: the board lists it among its controls, as the design does.
    tmrClock1 = &m_game.clockTimer();
    addControl(tmrClock1);
}

} // namespace board
