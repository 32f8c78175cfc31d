// The board window's design: every control with its container, position and size in twips,
// caption, font and light-cell settings. Colours here are only starting values; the window's load
// replaces every colour that shows with the colour settings.

#include "frmTallyrun.h"

#include "platform/core/PropertyBag.h"
#include "platform/media/MediaPlayer.h"
#include "platform/widgets/Builders.h"
#include "platform/widgets/StandardControls.h"
#include "settings/BoardSettings.h"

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
// The smaller cells of the extended board: team fouls and timeouts left.
const PropertyBag& countCellDesign() {
    static const PropertyBag bag{{"digitc", 9}, {"lightd", 100}, {"spacing", 25}, {"digitw", 4}};
    return bag;
}
const PropertyBag& periodCellDesign() {
    static const PropertyBag bag{{"digitc", 9}, {"spacing", 40}, {"digitw", 4}, {"oncolor", 49152}};
    return bag;
}

constexpr OleColor White = 0x00FFFFFF;

// Every label of the board: Arial, white on the window's background.
LabelDesign boardLabel(const QRectF& place, const QString& caption, double points, int alignment,
                       bool wrap = false) {
    return {.place = place,
            .caption = caption,
            .fontName = QStringLiteral("Arial"),
            .fontSize = points,
            .alignment = alignment,
            .wordWrap = wrap,
            .foreColor = White,
            .backStyle = Label::Transparent};
}

// Every shape of the board: white, with a solid border or none, filled or not.
ShapeDesign boardShape(const QRectF& place, int kind, qint16 borderWidth, bool filled, bool bordered = true) {
    return {.place = place,
            .kind = kind,
            .borderWidth = borderWidth,
            .borderStyle = bordered ? Shape::BorderSolid : Shape::BorderTransparent,
            .borderColor = White,
            .fillStyle = filled ? Shape::FillSolid : Shape::FillTransparent,
            .fillColor = White};
}

// The black panels that hold the light cells.
PictureDesign panel(const QRectF& place) {
    return {.place = place, .backColor = 0};
}

} // namespace

void frmTallyrun::createDesign() {
    setCaption(QStringLiteral("Tallyrun"));
    setBackColor(0x00404040);
    m_extended = m_game.settings().Fouls.extended();
    setOuterSize(9600, m_extended ? ExtendedDesignHeight : DesignHeight);
    const auto label = [this](const LabelDesign& design) { return listedOn(*this, makeLabel(this, design)); };
    const auto shape = [this](QWidget* parent, const ShapeDesign& design) {
        return listedOn(*this, makeShape(parent, design));
    };
    const auto picture = [this](const PictureDesign& design) {
        return listedOn(*this, makePicture(this, design));
    };
    // A light cell sizes itself from its lights; only its place comes from the design.
    const auto cell = [this](QWidget* parent, double left, double top, const PropertyBag& design) {
        Control* c = makeLibraryControl(parent, QString::fromLatin1(LightCellClass), {left, top}, design);
        return c ? LightCell(listedOn(*this, c)) : LightCell();
    };

    lblTitle = label(boardLabel({240, 120, 9015, 615}, QStringLiteral("Home"), 27.75, Label::Center));
    Shape1 = shape(this, boardShape({1133, 840, 7215, 2205}, Shape::RoundedRectangle, 7, false));

    TimeBack = picture(panel({1553, 960, 6375, 1980}));
    Time[1] = cell(TimeBack, 240, 90, scoreCellDesign());
    Time[2] = cell(TimeBack, 1680, 90, scoreCellDesign());
    Shape2[0] = shape(TimeBack, boardShape({3000, 240, 255, 255}, Shape::Oval, 1, true, false));
    Shape2[1] = shape(TimeBack, boardShape({3000, 1680, 255, 255}, Shape::Oval, 1, true, false));
    Time[3] = cell(TimeBack, 3600, 90, scoreCellDesign());
    Time[4] = cell(TimeBack, 5040, 90, scoreCellDesign());

    shpBonusH = shape(this, boardShape({2880, 3240, 735, 375}, Shape::Oval, 4, true));
    lblBonus = label(boardLabel({3840, 3120, 1875, 600}, QStringLiteral("BONUS"), 21.75, Label::Center));
    shpBonusV = shape(this, boardShape({5880, 3240, 735, 375}, Shape::Oval, 4, true));
    shpPossH = shape(this, boardShape({3600, 3840, 495, 375}, Shape::Circle, 4, true));
    lblPoss = label(boardLabel({4080, 3770, 1335, 495}, QStringLiteral("POSS"), 20.25, Label::Center));
    shpPossV = shape(this, boardShape({5400, 3840, 495, 375}, Shape::Circle, 4, true));

    // The hundreds cell starts 600 twips left of its panel: only its rightmost column, all a
    // hundreds digit of 1 ever lights, lies inside.
    HomeBack = picture(panel({240, 3720, 3375, 2055}));
    Home[0] = cell(HomeBack, -600, 120, scoreCellDesign());
    Home[1] = cell(HomeBack, 720, 120, scoreCellDesign());
    Home[2] = cell(HomeBack, 2040, 120, scoreCellDesign());
    VisitorBack = picture(panel({5880, 3720, 3375, 2055}));
    Visitor[0] = cell(VisitorBack, -600, 120, scoreCellDesign());
    Visitor[1] = cell(VisitorBack, 720, 120, scoreCellDesign());
    Visitor[2] = cell(VisitorBack, 2040, 120, scoreCellDesign());

    lblPeriod =
        label(boardLabel({3720, 4320, 2055, 615}, QStringLiteral("PERIOD"), 26.25, Label::LeftJustify));
    Period = cell(this, 4290, 4920, periodCellDesign());

    lblHome = label(boardLabel({120, 5760, 3855, 1095}, QStringLiteral("HOME"), 48, Label::Center, true));
    lblVisitor =
        label(boardLabel({5520, 5760, 3855, 1095}, QStringLiteral("VISITOR"), 48, Label::Center, true));

    createExtras();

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
    m_buzzer = new BuzzerPlayer(*mmcBuzzer);

    // The clock's timer is the game's tick source: the board names it and lists it among its
    // controls, as the design does.
    tmrClock1 = &m_game.clockTimer();
    tmrClock1->setObjectName(QStringLiteral("tmrClock1"));
    addControl(tmrClock1);
}

// The extended board: a row below the team names with each team's fouls (two cells) and timeouts
// left (one cell), the fouls nearer the middle, and with the fouls a second bonus light outside each
// bonus light, for the double bonus: two lights lit on a side read as two shots across a hall. Made
// with every board and hidden while neither feature is on, so that the layout scales it with the
// rest whenever it shows.
void frmTallyrun::createExtras() {
    const auto label = [this](const LabelDesign& design) { return listedOn(*this, makeLabel(this, design)); };
    const auto picture = [this](const PictureDesign& design) {
        return listedOn(*this, makePicture(this, design));
    };
    const auto cell = [this](QWidget* parent, double left, double top) {
        Control* c =
            makeLibraryControl(parent, QString::fromLatin1(LightCellClass), {left, top}, countCellDesign());
        return c ? LightCell(listedOn(*this, c)) : LightCell();
    };
    constexpr double CaptionTop = 6900;
    constexpr double PanelTop = 7290;
    constexpr double PanelHeight = 1200;
    constexpr double CellTop = 50;
    // Places on the home side, the fouls under the score; the visitor's mirror them about the middle.
    constexpr double FoulsLeft = 2280;
    constexpr double FoulsWidth = 1335;
    constexpr double TimeoutsLeft = 600;
    constexpr double TimeoutsWidth = 835;
    constexpr double CaptionWidth = 1800;
    // Each in the bonus light's row and of its size, a light's width and a gap further out than it.
    constexpr std::array<double, 2> DoubleBonusLeft{2880 - 735 - 120, 5880 + 735 + 120};
    for (int side = 0; side < 2; ++side) {
        const auto at = [side](double left, double width) { return side == 0 ? left : 9600 - left - width; };
        const auto caption = [&](double panelLeft, double panelWidth, const QString& text) {
            const double left = panelLeft + (panelWidth - CaptionWidth) / 2;
            return label(boardLabel({at(left, CaptionWidth), CaptionTop, CaptionWidth, 390}, text, 15.75,
                                    Label::Center));
        };
        TeamExtras& x = Extras[side];
        x.shpDoubleBonus = listedOn(*this, makeShape(this, boardShape({DoubleBonusLeft[side], 3240, 735, 375},
                                                                      Shape::Oval, 4, true)));
        x.lblFouls = caption(FoulsLeft, FoulsWidth, QStringLiteral("FOULS"));
        x.FoulsBack = picture(panel({at(FoulsLeft, FoulsWidth), PanelTop, FoulsWidth, PanelHeight}));
        x.Fouls[0] = cell(x.FoulsBack, 120, CellTop);
        x.Fouls[1] = cell(x.FoulsBack, 740, CellTop);
        x.lblTimeouts = caption(TimeoutsLeft, TimeoutsWidth, QStringLiteral("TIMEOUTS"));
        x.TimeoutsBack =
            picture(panel({at(TimeoutsLeft, TimeoutsWidth), PanelTop, TimeoutsWidth, PanelHeight}));
        x.Timeouts = cell(x.TimeoutsBack, 180, CellTop);
    }
}

} // namespace board
