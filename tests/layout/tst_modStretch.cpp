// Proportional layout on a small test window that holds one control of every kind.

#include "layout/modStretch.h"
#include "platform/core/Dispatch.h"
#include "platform/core/PropertyBag.h"
#include "platform/widgets/ControlRuntime.h"
#include "platform/widgets/Form.h"
#include "platform/widgets/StandardControls.h"

#include <QTest>
#include <QTimer>

using layout::modStretch::RecordSizes;
using layout::modStretch::StretchControls;
using platform::Form;

// A button: a control of a kind the layout does not know, with the container's properties.
class Button : public platform::Control {
    Q_OBJECT
    Q_CLASSINFO("Kind", "CommandButton")

public:
    using platform::Control::Control;
};

namespace {

double prop(QObject* o, const char* name) {
    return platform::Dispatch::GetProperty(o, QLatin1String(name)).value.toDouble();
}

// A window at the board's design size with a label, a shape, a panel holding a light cell, a
// seven-segment digit and the kinds the layout leaves alone.
struct TestWindow {
    Form form;
    platform::Label* label = nullptr;
    platform::Shape* shape = nullptr;
    platform::Shape* tiny = nullptr;
    platform::PictureBox* panel = nullptr;
    platform::Control* cell = nullptr;
    platform::Control* digit = nullptr;
    platform::TextBox* text = nullptr;
    Button* button = nullptr;
    QTimer* timer = nullptr;
    layout::modStretch::Snapshot snap;

    TestWindow() {
        form.setOuterSize(9600, 7200);
        label = new platform::Label(&form);
        label->Move(240, 120, 9015, 615);
        label->setFontSize(27.75);
        form.addControl(label);
        shape = new platform::Shape(&form);
        shape->Move(0, 0, 735, 375); // at the window's corner: left and top stay 0
        shape->setBorderWidth(4);
        form.addControl(shape);
        tiny = new platform::Shape(&form);
        tiny->Move(30, 30, 1, 1);
        form.addControl(tiny);
        panel = new platform::PictureBox(&form);
        panel->Move(240, 3720, 3375, 2055);
        form.addControl(panel);
        const platform::PropertyBag cellDesign{{"lightd", 220}, {"spacing", 40}, {"digitw", 4}};
        cell = platform::ControlHost::instance().CreateControl("Glowcell.LED", panel, &cellDesign);
        cell->setLeft(-600);
        cell->setTop(120);
        form.addControl(cell);
        digit = platform::ControlHost::instance().CreateControl("Glowcell.ledlines", &form);
        digit->setLeft(6000);
        digit->setTop(3000);
        form.addControl(digit);
        text = new platform::TextBox(&form);
        text->Move(360, 3000, 615, 495);
        form.addControl(text);
        button = new Button(&form);
        button->Move(4680, 2160, 1215, 375);
        form.addControl(button);
        timer = new QTimer(&form);
        form.addControl(timer);
    }

    void resizeOuter(double w, double h) {
        form.setOuterSize(w, h);
        StretchControls(form, snap);
    }

    void record() { snap = RecordSizes(form); }

    // Everything the layout may touch, for before/after comparisons.
    QString geometry() const {
        QStringList parts;
        for (QObject* o :
             {static_cast<QObject*>(label), static_cast<QObject*>(shape), static_cast<QObject*>(panel),
              static_cast<QObject*>(cell), static_cast<QObject*>(digit)}) {
            QStringList p;
            for (const char* name : {"Left", "Top", "Width", "Height", "FontSize", "BorderWidth",
                                     "LightDiameter", "LightSpacing", "BufferArea", "Size"}) {
                const auto r = platform::Dispatch::GetProperty(o, QLatin1String(name));
                if (r.ok()) p << QStringLiteral("%1=%2").arg(QLatin1String(name)).arg(r.value.toDouble());
            }
            parts << p.join(u',');
        }
        return parts.join(u" | ");
    }
};

} // namespace

class TestStretch : public QObject {
    Q_OBJECT

private slots:
    void recordsKnownKindsInOrder();
    void backToTheSnapshotSize();
    void manyResizesDoNotDrift();
    void workedExampleAtOneAndAHalf();
    void scales_data();
    void scales();
    void wideOnlyLeavesFontsAndLights();
    void valuesBelowOneBecomeOne();
    void minimisedWindowIsLeftAlone();
    void unknownKindsKeepTheirPlace();
    void largeDisplayDoesNotOverflow();
    void emptyWindow();
};

void TestStretch::recordsKnownKindsInOrder() {
    TestWindow w;
    w.record();
    const auto& s = w.snap;
    QCOMPARE(s.DesignWidth, 9600);
    QCOMPARE(s.DesignHeight, 7200);
    QCOMPARE(s.ControlSizes.size(), w.form.Controls().size() + 1);
    // label, shape, tiny, panel, cell, digit; then empty slots for the text box, button, timer.
    QCOMPARE(s.ControlSizes[0].Ctl.data(), w.label);
    QCOMPARE(s.ControlSizes[0].FontSize, 28); // 27.75 rounded
    QCOMPARE(s.ControlSizes[0].Width, 9015);
    QCOMPARE(s.ControlSizes[1].BorderWidth, 4);
    QCOMPARE(s.ControlSizes[4].Ctl.data(), w.cell);
    QCOMPARE(s.ControlSizes[4].LightDiameter, 220);
    QCOMPARE(s.ControlSizes[4].LightSpacing, 40);
    QCOMPARE(s.ControlSizes[4].Width, 0); // a cell sizes itself
    QCOMPARE(s.ControlSizes[4].Left, -600);
    QCOMPARE(s.ControlSizes[5].Size, 75);
    QCOMPARE(s.ControlSizes[5].BufferArea, 10);
    for (qsizetype i = 6; i < s.ControlSizes.size(); ++i) {
        QVERIFY(s.ControlSizes[i].Ctl.isNull());
        QCOMPARE(s.ControlSizes[i].Left, 0);
    }
}

void TestStretch::backToTheSnapshotSize() {
    TestWindow w;
    w.record();
    w.resizeOuter(9600, 7200);
    const QString atDesign = w.geometry();
    w.resizeOuter(14400, 9000);
    QVERIFY(w.geometry() != atDesign);
    w.resizeOuter(9600, 7200);
    QCOMPARE(w.geometry(), atDesign);
    QCOMPARE(w.label->twipsGeometry(), QRectF(240, 120, 9015, 615));
}

void TestStretch::manyResizesDoNotDrift() {
    TestWindow w;
    w.record();
    w.resizeOuter(12345, 8765);
    const QString once = w.geometry();
    for (int i = 0; i < 25; ++i)
        w.resizeOuter(6000 + 613 * i, 5000 + 411 * i);
    w.resizeOuter(12345, 8765);
    QCOMPARE(w.geometry(), once);
}

void TestStretch::workedExampleAtOneAndAHalf() {
    TestWindow w;
    w.record();
    w.resizeOuter(9600, 10800);
    QCOMPARE(w.label->FontSize(), 42.0);
    QCOMPARE(prop(w.cell, "LightDiameter"), 330.0);
    QCOMPARE(prop(w.cell, "LightSpacing"), 60.0);
    // The cell re-laid itself out: 4 columns of pitch 390, less one spacing.
    QCOMPARE(w.cell->Width(), 4 * 390.0 - 60);
}

void TestStretch::scales_data() {
    QTest::addColumn<double>("outerWidth");
    QTest::addColumn<double>("outerHeight");
    QTest::newRow("twice") << 19200.0 << 14400.0;
    QTest::newRow("half") << 4800.0 << 3600.0;
    QTest::newRow("tall") << 9600.0 << 12000.0;
    QTest::newRow("odd") << 11115.0 << 8115.0;
}

void TestStretch::scales() {
    QFETCH(double, outerWidth);
    QFETCH(double, outerHeight);
    TestWindow w;
    w.record();
    w.resizeOuter(outerWidth, outerHeight);
    const double rx = w.form.OuterWidth() / 9600;
    const double ry = w.form.OuterHeight() / 7200;
    QCOMPARE(w.label->Left(), double(float(240 * rx)));
    QCOMPARE(w.label->Top(), double(float(120 * ry)));
    QCOMPARE(w.label->Width(), 9015 * rx);
    QCOMPARE(w.label->Height(), 615 * ry);
    QCOMPARE(w.label->FontSize(), 28 * ry);
    QCOMPARE(w.shape->Left(), 0.0);
    QCOMPARE(w.shape->Top(), 0.0);
    QCOMPARE(w.shape->BorderWidth(), qint16(qRound(4 * ry)));
    // A negative position scales like any other.
    QCOMPARE(w.cell->Left(), double(float(-600 * rx)));
    QCOMPARE(prop(w.digit, "Size"), std::round(75 * ry));
    QCOMPARE(prop(w.digit, "BufferArea"), std::round(10 * ry));
    QCOMPARE(w.digit->Height(), 2 * prop(w.digit, "BufferArea") + 12 * prop(w.digit, "Size"));
}

void TestStretch::wideOnlyLeavesFontsAndLights() {
    TestWindow w;
    w.record();
    w.resizeOuter(19200, 7200);
    QCOMPARE(w.label->Left(), 480.0);
    QCOMPARE(w.label->Width(), 18030.0);
    QCOMPARE(w.label->Top(), 120.0);
    QCOMPARE(w.label->FontSize(), 28.0);
    QCOMPARE(w.shape->BorderWidth(), qint16(4));
    QCOMPARE(prop(w.cell, "LightDiameter"), 220.0);
    QCOMPARE(prop(w.digit, "Size"), 75.0);
}

void TestStretch::valuesBelowOneBecomeOne() {
    TestWindow w;
    w.record();
    w.resizeOuter(4800, 3600);
    QCOMPARE(w.tiny->Width(), 1.0);
    QCOMPARE(w.tiny->Height(), 1.0);
    QCOMPARE(w.tiny->Left(), 15.0); // positions have no lower limit and are not rounded
}

void TestStretch::minimisedWindowIsLeftAlone() {
    TestWindow w;
    w.record();
    w.form.setWindowState(Qt::WindowMinimized);
    const QString before = w.geometry();
    w.resizeOuter(19200, 14400);
    QCOMPARE(w.geometry(), before);
    w.form.setWindowState(Qt::WindowNoState);
    StretchControls(w.form, w.snap);
    QCOMPARE(w.label->FontSize(), 56.0);
}

void TestStretch::unknownKindsKeepTheirPlace() {
    TestWindow w;
    // Both take their geometry by name like the kinds the layout knows, so a layout that wrote to
    // them would move them.
    for (QObject* o : {static_cast<QObject*>(w.text), static_cast<QObject*>(w.button)})
        for (const char* name : {"Left", "Top", "Width", "Height"})
            QCOMPARE(platform::Dispatch::SetProperty(o, QLatin1String(name), prop(o, name)).error, 0);
    w.record();
    const QRect text = w.text->geometry();
    const QRect button = w.button->geometry();
    w.resizeOuter(19200, 14400);
    QCOMPARE(w.text->twipsGeometry(), QRectF(360, 3000, 615, 495));
    QCOMPARE(w.button->twipsGeometry(), QRectF(4680, 2160, 1215, 375));
    QCOMPARE(w.text->geometry(), text);
    QCOMPARE(w.button->geometry(), button);
    QCOMPARE(w.timer->interval(), 0);
}

void TestStretch::largeDisplayDoesNotOverflow() {
    // A board recorded at 3840 x 2160 pixels (outer 57,720 x 32,805 twips) and rescaled to 1920 x 1080.
    TestWindow w;
    w.form.resize(3840, 2160);
    w.label->Move(1440, 540, 54090, 2700);
    w.record();
    QCOMPARE(w.snap.DesignWidth, 57720);
    QCOMPARE(w.snap.ControlSizes[0].Width, 54090);
    w.form.resize(1920, 1080);
    StretchControls(w.form, w.snap);
    QCOMPARE(w.label->Width(), 54090 * (w.form.OuterWidth() / 57720));
    QVERIFY(w.label->Width() > 27000);
    w.form.resize(3840, 2160);
    StretchControls(w.form, w.snap);
    QCOMPARE(w.label->Width(), 54090.0);
}

void TestStretch::emptyWindow() {
    Form empty;
    empty.setOuterSize(9600, 7200);
    const layout::modStretch::Snapshot snap = RecordSizes(empty);
    QCOMPARE(snap.ControlSizes.size(), 1);
    empty.setOuterSize(19200, 14400);
    StretchControls(empty, snap); // nothing to do, nothing breaks
    QVERIFY(snap.ControlSizes[0].Ctl.isNull());
    QCOMPARE(layout::modStretch::AtLeastOne(0.25), 1.0);
    QCOMPARE(layout::modStretch::AtLeastOne(1.5), 1.5);
}

QTEST_MAIN(TestStretch)
#include "tst_modStretch.moc"
