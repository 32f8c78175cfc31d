// Late-bound calls by dispatch identifier and by name: the members of a control's default
// interface, the standard kinds' properties, the container's own properties, nothing else, and
// every failure coming back as an error result instead of an exception.

#include "platform/core/ControlError.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Numeric.h"
#include "platform/core/TypeInfo.h"
#include "platform/widgets/Control.h"
#include "platform/widgets/Form.h"
#include "platform/widgets/StandardControls.h"
#include "platform/widgets/Twips.h"
#include "support/ErrorCodes.h"

#include <QCheckBox>
#include <QPointer>
#include <QTest>

#include <limits>

using platform::ControlError;
using platform::DispResult;
using platform::ErrorCode;
using platform::MemberKind;
using platform::VarType;
namespace Dispatch = platform::Dispatch;

namespace {

// The type description and the calls by id share these constants, so a changed id stays consistent
// between the table and the tests.
constexpr qint32 SmallId = 0x68030002;
constexpr qint32 LooseId = 0x68030001;
constexpr qint32 IndexId = 0x68030000;
constexpr qint32 ResetId = 0x60030003;

// A control of a made-up library: a 16-bit property the dispatch layer converts, a variant property
// the control converts itself, a property whose setter fails on its own, and a method.
const platform::ClassInfo& probeInfo() {
    // Being a function-local static, the description is built on the first call and lives until
    // the program ends, so the pointer classInfo() hands out stays valid for each Probe.
    static const platform::ClassInfo info{
        "Test.Probe",
        "Probe",
        {"_Probe",
         {
             {"Small", SmallId, MemberKind::Property, VarType::Int16, "Integer", ""},
             {"Loose", LooseId, MemberKind::Property, VarType::Variant, "Variant", ""},
             {"Index", IndexId, MemberKind::Property, VarType::Int32, "Long", ""},
             {"Reset", ResetId, MemberKind::Method, VarType::Empty, "Variant", ""},
         }},
        {"__Probe", {}}};
    return info;
}

} // namespace

// Its Qt properties carry the same names as the entries in probeInfo(), except Hidden, which is
// left out of the table on purpose. A property added here but not there would count as outside the
// interface in these tests.
class Probe : public platform::Control {
    Q_OBJECT
    Q_CLASSINFO("Kind", "Probe")
    Q_PROPERTY(qint16 Small READ Small WRITE setSmall)
    Q_PROPERTY(QVariant Loose READ Loose WRITE setLoose)
    Q_PROPERTY(qint32 Index READ Index WRITE setIndex)
    Q_PROPERTY(int Hidden READ Hidden WRITE setHidden) // a Qt property outside the interface

public:
    using platform::Control::Control;
    const platform::ClassInfo* classInfo() const override { return &probeInfo(); }

    qint16 Small() const { return m_small; }
    void setSmall(qint16 v) { m_small = v; }
    // Wrapping the qint16 itself keeps the 16-bit type inside the variant, and putByIdAndByName()
    // compares that type as well as the value.
    QVariant Loose() const { return QVariant::fromValue(m_loose); }
    // The conversion runs before the assignment, so a value it refuses leaves m_loose as it was.
    // Writing -40000.0 must therefore still read back as 2.
    void setLoose(const QVariant& v) { m_loose = platform::toInt16(v); }
    qint32 Index() const { return m_index; }
    void setIndex(qint32 v) {
        // The check comes before the assignment, so a refused index keeps the old one. 0 to 9 are
        // accepted; 10 fits 32 bits but ends here.
        if (v < 0 || v > 9) throw ControlError(ErrorCode::SubscriptOutOfRange);
        m_index = v;
    }
    int Hidden() const { return m_hidden; }
    void setHidden(int v) { m_hidden = v; }
    // Leaves two traces, the counter and a zeroed Small, so that a test can tell a call that ran
    // from one that merely reported success. The returned variant is invalid, meaning no result.
    Q_INVOKABLE QVariant Reset() {
        ++resets;
        m_small = 0;
        return {};
    }

    // Public so that tests can read it directly, without going through the dispatch calls they are
    // checking.
    int resets = 0;

private:
    // The four starting values differ from each other and from zero, so reading the wrong member
    // or a default-constructed value shows up. The data tables repeat them as the expected values
    // after a failed write: 1 for Small, 2 for Loose, 3 for Index.
    qint16 m_small = 1;
    qint16 m_loose = 2;
    qint32 m_index = 3;
    int m_hidden = 4;
};

// Qt Test runs each private slot as a test, and a slot ending in _data fills the table for the
// slot named without that ending, which then runs once per row. Each test builds its own objects,
// so none relies on the order of the slots or on what an earlier one left behind.
class DispatchTest : public QObject {
    Q_OBJECT

private slots:
    void idsOfNames_data();
    void idsOfNames();
    void putByIdAndByName_data();
    void putByIdAndByName();
    void wrongKindOfMember_data();
    void wrongKindOfMember();
    void methodByIdAndByName();
    void containerPropertiesByName();
    void standardKindsByName_data();
    void standardKindsByName();
    void nothingOutsideTheInterface_data();
    void nothingOutsideTheInterface();
    void containerPropertiesInRange_data();
    void containerPropertiesInRange();
    void plainQtObjectsOfferNothing_data();
    void plainQtObjectsOfferNothing();
    void nullObject();
};

void DispatchTest::idsOfNames_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<qint32>("id");

    QTest::newRow("property") << "Small" << SmallId;
    QTest::newRow("names match without regard to case") << "sMALL" << SmallId;
    QTest::newRow("method") << "Reset" << ResetId;
    // Width can be read and written by name, as containerPropertiesByName() shows, yet it has no
    // id because the lookup covers the described interface only.
    QTest::newRow("container property is no member") << "Width" << Dispatch::UnknownId;
    QTest::newRow("Qt property outside the interface") << "Hidden" << Dispatch::UnknownId;
    QTest::newRow("unknown name") << "Nonsense" << Dispatch::UnknownId;
}

void DispatchTest::idsOfNames() {
    QFETCH(QString, name);
    QFETCH(qint32, id);
    Probe probe;
    QCOMPARE(Dispatch::GetIDOfName(&probe, name), id);
}

void DispatchTest::putByIdAndByName_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("error");
    QTest::addColumn<QVariant>("after"); // what the member reads afterwards

    QTest::newRow("16-bit from an int")
        << "Small" << QVariant(1234) << Ok << QVariant::fromValue(qint16(1234));
    // 6.5 lies exactly between 6 and 7 and goes to the even 6; rounding halves away from zero
    // would give 7 and fail this row.
    QTest::newRow("16-bit from a real, half to even")
        << "Small" << QVariant(6.5) << Ok << QVariant::fromValue(qint16(6));
    QTest::newRow("16-bit from numeric text")
        << "Small" << QVariant("-12") << Ok << QVariant::fromValue(qint16(-12));
    // 40000 is above 32767, the largest 16-bit value. Small must still read 1, neither wrapped to
    // -25536 nor clamped.
    QTest::newRow("16-bit overflow, value kept")
        << "Small" << QVariant(40000) << Overflow << QVariant::fromValue(qint16(1));
    QTest::newRow("16-bit type mismatch, value kept")
        << "Small" << QVariant("abc") << TypeMismatch << QVariant::fromValue(qint16(1));
    // The surrounding spaces are part of the case: numeric text with blanks around it still
    // converts to 77.
    QTest::newRow("variant converted by the control")
        << "Loose" << QVariant(" 77 ") << Ok << QVariant::fromValue(qint16(77));
    QTest::newRow("variant overflow inside the control")
        << "Loose" << QVariant(-40000.0) << Overflow << QVariant::fromValue(qint16(2));
    QTest::newRow("variant type mismatch inside the control")
        << "Loose" << QVariant("x") << TypeMismatch << QVariant::fromValue(qint16(2));
    // 10 passes the conversion to 32 bits, so the error can come only from the range check in
    // setIndex(), and its own code has to reach the caller unchanged.
    QTest::newRow("setter's own subscript error")
        << "Index" << QVariant(10) << SubscriptOutOfRange << QVariant::fromValue(qint32(3));
    // 2 to the power 33 is 8589934592, beyond the 32-bit maximum of 2147483647. The expected
    // overflow, rather than a subscript error, shows that the value was refused before setIndex()
    // saw it.
    QTest::newRow("32-bit overflow before the setter")
        << "Index" << QVariant(qint64(1) << 33) << Overflow << QVariant::fromValue(qint32(3));
}

// Runs each row twice, by id and by name, and expects the same error and the same value
// afterwards. The read follows failed writes too, which is how a partly applied write would be
// noticed.
void DispatchTest::putByIdAndByName() {
    QFETCH(QString, name);
    QFETCH(QVariant, value);
    QFETCH(int, error);
    QFETCH(QVariant, after);

    Probe byId;
    const qint32 id = Dispatch::GetIDOfName(&byId, name);
    QCOMPARE(Dispatch::PropertyPut(&byId, id, value).error, error);
    const DispResult readById = Dispatch::PropertyGet(&byId, id);
    QCOMPARE(readById.error, Ok);
    QCOMPARE(readById.value, after);
    // Comparing two variants converts between number types, so an int 6 would equal a qint16 6.
    // The separate check of the type catches a value that came back in the wrong width.
    QCOMPARE(readById.value.metaType(), after.metaType());

    // A fresh control, because the first one already holds the new value and would hide a write by
    // name that did nothing.
    Probe byName;
    QCOMPARE(Dispatch::SetProperty(&byName, name, value).error, error);
    // Upper case here, whatever the spelling of the write, checks that reading by name ignores
    // case as well.
    const DispResult readByName = Dispatch::GetProperty(&byName, name.toUpper());
    QCOMPARE(readByName.error, Ok);
    QCOMPARE(readByName.value, after);
}

void DispatchTest::wrongKindOfMember_data() {
    QTest::addColumn<int>("call"); // 0 get, 1 put, 2 invoke
    QTest::addColumn<qint32>("id");

    QTest::newRow("reading a method") << 0 << ResetId;
    QTest::newRow("assigning to a method") << 1 << ResetId;
    QTest::newRow("invoking a property") << 2 << SmallId;
    QTest::newRow("reading an unknown id") << 0 << qint32(0x68039999);
    QTest::newRow("assigning to an unknown id") << 1 << qint32(0x68039999);
    QTest::newRow("invoking an unknown id") << 2 << qint32(0x60039999);
    // UnknownId is what a failed name lookup returns, so a caller that passes it on unchecked must
    // get an error and not reach a member.
    QTest::newRow("the unknown id itself") << 0 << Dispatch::UnknownId;
}

// Whatever the call, the outcome must be the same error, an empty value and an untouched control.
// The written 5 differs from the initial 1, so a put that reached Small by mistake would be seen.
void DispatchTest::wrongKindOfMember() {
    QFETCH(int, call);
    QFETCH(qint32, id);
    Probe probe;
    DispResult r;
    if (call == 0)
        r = Dispatch::PropertyGet(&probe, id);
    else if (call == 1)
        r = Dispatch::PropertyPut(&probe, id, 5);
    else
        r = Dispatch::Invoke(&probe, id);
    QCOMPARE(r.error, NoSuchMember);
    QVERIFY(!r.value.isValid());
    QCOMPARE(probe.Small(), qint16(1));
    QCOMPARE(probe.resets, 0);
}

void DispatchTest::methodByIdAndByName() {
    Probe probe;
    DispResult r = Dispatch::Invoke(&probe, ResetId);
    QCOMPARE(r.error, Ok);
    QVERIFY(!r.value.isValid()); // the method's result is always empty
    QCOMPARE(probe.resets, 1);
    // Small started at 1, so the 0 proves that the body of Reset() ran on this very object.
    QCOMPARE(probe.Small(), qint16(0));

    // The lower-case name finds Reset, and the counter going from 1 to 2 shows that one call by
    // name runs the method exactly once.
    r = Dispatch::CallMethod(&probe, "reset");
    QCOMPARE(r.error, Ok);
    QCOMPARE(probe.resets, 2);

    QCOMPARE(Dispatch::CallMethod(&probe, "Explode").error, NoSuchMember);
}

// Names outside the control's interface reach the properties every control has from its container.
void DispatchTest::containerPropertiesByName() {
    QWidget window;
    Probe probe(&window);
    QCOMPARE(Dispatch::SetProperty(&probe, "Left", 150).error, Ok);
    QCOMPARE(Dispatch::SetProperty(&probe, "Width", 582.5).error, Ok);
    QCOMPARE(Dispatch::SetProperty(&probe, "height", 300).error, Ok);
    // Reads back 582.5 although the control is 39 pixels wide, which would be 585 at 15 units a
    // pixel. The written value is therefore kept and not worked out again from the pixels.
    QCOMPARE(Dispatch::GetProperty(&probe, "Width").value.toDouble(), 582.5);
    QCOMPARE(Dispatch::GetProperty(&probe, "LEFT").value.toDouble(), 150.0);
    // The edges are rounded, not the size: 150 / 15 gives 10, and 732.5 / 15 = 48.83 gives 49, so
    // the width is 49 - 10 = 39. The height is 300 / 15 = 20.
    QCOMPARE(probe.geometry(), QRect(10, 0, 39, 20)); // edges 150 / 15 and 732.5 / 15 rounded
    // A Qt property of the control's class that is no member of its interface is out of reach.
    QCOMPARE(Dispatch::SetProperty(&probe, "Hidden", 9).error, NoSuchMember);
    QCOMPARE(Dispatch::GetProperty(&probe, "hidden").error, NoSuchMember);
    // Checked through the C++ getter, since the dispatch calls refuse the name and could not show
    // whether the 9 had been stored.
    QCOMPARE(probe.Hidden(), 4);
    QCOMPARE(Dispatch::GetProperty(&probe, "Nonsense").error, NoSuchMember);
    QCOMPARE(Dispatch::SetProperty(&probe, "Nonsense", 1).error, NoSuchMember);
}

namespace {

// One object of each kind late-bound callers meet, on a window; the window itself for "Form".
QObject* makeKind(const QString& kind, platform::Form& window) {
    QWidget* w = nullptr;
    // The window is returned as it is, without the object name given to the controls; a test that
    // relies on "ctl" has to name the window itself.
    if (kind == u"Form") return &window;
    if (kind == u"Probe") w = new Probe(&window);
    if (kind == u"Label") w = new platform::Label(&window);
    if (kind == u"Shape") w = new platform::Shape(&window);
    if (kind == u"PictureBox") w = new platform::PictureBox(&window);
    if (kind == u"TextBox") w = new platform::TextBox(&window);
    if (w) w->setObjectName(QStringLiteral("ctl"));
    return w;
}

// Each entry must be a kind that makeKind() knows, because the tests use the returned object
// without checking it for null.
const QStringList allKinds{"Probe", "Label", "Shape", "PictureBox", "TextBox", "Form"};

} // namespace

// The standard kinds have no type description: their own properties are reached by name only.
void DispatchTest::standardKindsByName_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QVariant>("after");

    QTest::newRow("label caption") << "Label"
                                   << "Caption" << QVariant("HOME") << QVariant("HOME");
    QTest::newRow("label font size") << "Label"
                                     << "fontsize" << QVariant(27.75) << QVariant(27.75);
    // Written as the integer 240 and expected as a real: container positions and sizes are read as
    // doubles.
    QTest::newRow("label container left") << "Label"
                                          << "Left" << QVariant(240) << QVariant(240.0);
    // The border width is a 16-bit property, so 6.5 is rounded half to even here too and reads
    // back as 6.
    QTest::newRow("shape border width") << "Shape"
                                        << "BorderWidth" << QVariant(6.5) << QVariant::fromValue(qint16(6));
    QTest::newRow("shape fill colour") << "Shape"
                                       << "FillColor" << QVariant(0xFF) << QVariant(0xFF);
    QTest::newRow("picture box colour") << "PictureBox"
                                        << "BackColor" << QVariant(0) << QVariant(0);
    QTest::newRow("text box width") << "TextBox"
                                    << "Width" << QVariant(615) << QVariant(615.0);
    QTest::newRow("window caption") << "Form"
                                    << "Caption" << QVariant("Tallyrun - Finals")
                                    << QVariant("Tallyrun - Finals");
    QTest::newRow("window colour") << "Form"
                                   << "BackColor" << QVariant(0x404040) << QVariant(0x404040);
}

void DispatchTest::standardKindsByName() {
    QFETCH(QString, kind);
    QFETCH(QString, name);
    QFETCH(QVariant, value);
    QFETCH(QVariant, after);
    platform::Form window;
    QObject* o = makeKind(kind, window);
    QCOMPARE(Dispatch::SetProperty(o, name, value).error, Ok);
    const DispResult r = Dispatch::GetProperty(o, name.toUpper());
    QCOMPARE(r.error, Ok);
    QCOMPARE(r.value, after);
    // The name has just worked for writing and reading, yet it still has no id, so callers cannot
    // take a missing id as proof that a property does not exist.
    QCOMPARE(Dispatch::GetIDOfName(o, name), Dispatch::UnknownId);
}

// Qt's own functions and properties of a widget (and a control's Qt property outside its interface,
// or an event) are no members: every call gives 438 and leaves the control as it was.
void DispatchTest::nothingOutsideTheInterface_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariant>("value");

    // The values are chosen to differ from the state the test sets up or finds, such as false for
    // visible and 9 for Hidden, so a write that slipped through would leave a mark.
    const QList<QPair<QString, QVariant>> names{
        {"deleteLater", QVariant()},
        {"close", QVariant()},
        {"hide", QVariant()},
        {"update", QVariant()},
        {"styleSheet", QVariant("background: red")},
        {"visible", QVariant(false)},
        {"objectName", QVariant("renamed")},
        {"enabled", QVariant(false)},
        {"geometry", QVariant(QRect(1, 2, 3, 4))},
        {"Hidden", QVariant(9)},
        {"Click", QVariant()},
        {"KeyPress", QVariant(65)},
    };
    // Crosses 6 kinds with 12 names, which makes 72 rows; a kind added to allKinds is covered
    // without further changes here.
    for (const QString& kind : allKinds)
        for (const auto& [name, value] : names)
            QTest::addRow("%s %s", qPrintable(kind), qPrintable(name)) << kind << name << value;
    // Another kind's member is not this kind's.
    QTest::newRow("Probe FontSize") << "Probe"
                                    << "FontSize" << QVariant(12);
    QTest::newRow("Shape Caption") << "Shape"
                                   << "Caption" << QVariant("x");
    QTest::newRow("TextBox text") << "TextBox"
                                  << "text" << QVariant("typed");
    QTest::newRow("Form windowTitle") << "Form"
                                      << "windowTitle" << QVariant("x");
}

void DispatchTest::nothingOutsideTheInterface() {
    QFETCH(QString, kind);
    QFETCH(QString, name);
    QFETCH(QVariant, value);
    platform::Form window;
    window.setObjectName(QStringLiteral("ctl"));
    window.setWindowTitle(QStringLiteral("title"));
    // The guarded pointer turns null if the object is deleted, which a raw pointer could not tell.
    QPointer<QObject> o = makeKind(kind, window);
    auto* widget = qobject_cast<QWidget*>(o.data());
    // The control is created before the window is shown so that it appears along with it. Without
    // a shown window isVisible() would be false from the start and could not reveal a call that
    // hid or closed something.
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Taken only after the window is exposed, since showing it may still change its position or
    // size.
    const QRect geometry = widget->geometry();

    QCOMPARE(Dispatch::GetIDOfName(o, name), Dispatch::UnknownId);
    QCOMPARE(Dispatch::CallMethod(o, name).error, NoSuchMember);
    QCOMPARE(Dispatch::SetProperty(o, name, value).error, NoSuchMember);
    const DispResult r = Dispatch::GetProperty(o, name);
    QCOMPARE(r.error, NoSuchMember);
    QVERIFY(!r.value.isValid());

    // deleteLater() only posts an event, so pending deletions are carried out now; otherwise an
    // object already doomed would still look alive below. The check of the guarded pointer has to
    // come before the uses of widget, which would dangle.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(o);
    QVERIFY(widget->isVisible());
    QVERIFY(widget->isEnabled());
    QCOMPARE(widget->styleSheet(), QString());
    QCOMPARE(widget->objectName(), QStringLiteral("ctl"));
    QCOMPARE(widget->geometry(), geometry);
    QCOMPARE(window.windowTitle(), QStringLiteral("title"));
    // These two checks apply to their own kind only; for the other kinds the cast gives null and
    // the line does nothing.
    if (auto* probe = qobject_cast<Probe*>(o)) QCOMPARE(probe->Hidden(), 4);
    if (auto* text = qobject_cast<platform::TextBox*>(o)) QCOMPARE(text->text(), QString());
}

// The container's properties take any position or size the pixel geometry can hold; beyond that an
// overflow, and for a value that is no number a type mismatch, with the geometry kept.
void DispatchTest::containerPropertiesInRange_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("error");

    constexpr double limit = platform::TwipsGeometry::Limit;
    constexpr double inf = std::numeric_limits<double>::infinity();
    // NaN is expected as a type mismatch, not an overflow, because it is no number at all, while
    // the infinities count as too large. The limit itself is accepted and limit + 1 is not, which
    // pins the boundary from both sides.
    const QList<std::tuple<const char*, QVariant, int>> values{
        {"1e300", QVariant(1e300), Overflow},
        {"-1e300", QVariant(-1e300), Overflow},
        {"infinity", QVariant(inf), Overflow},
        {"-infinity", QVariant(-inf), Overflow},
        {"just beyond the limit", QVariant(limit + 1), Overflow},
        {"NaN", QVariant(std::numeric_limits<double>::quiet_NaN()), TypeMismatch},
        {"text", QVariant("wide"), TypeMismatch},
        {"at the limit", QVariant(limit), Ok},
        {"ordinary", QVariant(1234.5), Ok},
    };
    // 3 kinds, 4 properties and 9 values make 108 rows; the three added below cover negative
    // values that are accepted.
    for (const char* kind : {"Probe", "Label", "TextBox"})
        for (const char* name : {"Left", "Top", "Width", "Height"})
            for (const auto& [label, value, error] : values)
                QTest::addRow("%s %s %s", kind, name, label) << kind << name << value << error;
    QTest::newRow("negative position") << "Probe"
                                       << "Left" << QVariant(-600) << Ok;
    QTest::newRow("at the negative limit") << "Label"
                                           << "Top" << QVariant(-limit) << Ok;
    // A negative size is no error: the write succeeds and the width then reads 0, unlike a
    // position, which keeps its sign.
    QTest::newRow("negative width is none") << "TextBox"
                                            << "Width" << QVariant(-limit) << Ok;
}

void DispatchTest::containerPropertiesInRange() {
    QFETCH(QString, kind);
    QFETCH(QString, name);
    QFETCH(QVariant, value);
    QFETCH(int, error);
    platform::Form window;
    QObject* o = makeKind(kind, window);
    auto* widget = qobject_cast<QWidget*>(o);
    const QStringList names{"Left", "Top", "Width", "Height"};
    // Gives all four properties a known value of 150, or 10 pixels, so that a write to one that
    // disturbs another can be seen.
    for (const QString& n : names)
        QCOMPARE(Dispatch::SetProperty(o, n, 150).error, Ok);
    const QRect pixels = widget->geometry();

    QCOMPARE(Dispatch::SetProperty(o, name, value).error, error);
    for (const QString& n : names) {
        const bool size = n == u"Width" || n == u"Height";
        // Sizes below zero are expected as 0 and positions as written. For rows with an error the
        // result is computed but not used, so it does not matter that "wide" converts to 0 here.
        const double written = size ? std::max(0.0, value.toDouble()) : value.toDouble();
        // Only the property that was written, and only if that succeeded, may differ from 150. On
        // an error all four must still read 150.
        const double expected = n == name && error == Ok ? written : 150.0;
        QCOMPARE(Dispatch::GetProperty(o, n).value.toDouble(), expected);
    }
    if (error != Ok) QCOMPARE(widget->geometry(), pixels);
}

// An object that is no control offers nothing to late-bound callers.
void DispatchTest::plainQtObjectsOfferNothing_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariant>("value");

    // The check box really has a text property, so this row shows that a genuine Qt property is
    // refused on an object that is no control.
    QTest::newRow("text property") << "text" << QVariant("Home");
    QTest::newRow("another case") << "Checked" << QVariant(true);
    QTest::newRow("unknown property") << "FontSize" << QVariant(12);
    QTest::newRow("geometry") << "geometry" << QVariant("abc");
}

void DispatchTest::plainQtObjectsOfferNothing() {
    QFETCH(QString, name);
    QFETCH(QVariant, value);
    QCheckBox box(QStringLiteral("Away"));
    // Makes sure that a toggle or a write to the checked state could take effect, so the final
    // check for an unchecked box means something.
    box.setCheckable(true);
    QCOMPARE(Dispatch::SetProperty(&box, name, value).error, NoSuchMember);
    QCOMPARE(Dispatch::GetProperty(&box, name).error, NoSuchMember);
    QCOMPARE(Dispatch::CallMethod(&box, QStringLiteral("toggle")).error, NoSuchMember);
    QCOMPARE(Dispatch::GetIDOfName(&box, name), Dispatch::UnknownId);
    QCOMPARE(box.text(), QStringLiteral("Away"));
    QVERIFY(!box.isChecked());
}

// Each of the seven entry points must answer a null object with its usual failure, an unknown id
// or a missing member, instead of dereferencing it. The names and ids used are valid ones, so the
// null object is the only reason to fail.
void DispatchTest::nullObject() {
    QCOMPARE(Dispatch::GetIDOfName(nullptr, "Small"), Dispatch::UnknownId);
    QCOMPARE(Dispatch::GetProperty(nullptr, "Small").error, NoSuchMember);
    QCOMPARE(Dispatch::SetProperty(nullptr, "Small", 1).error, NoSuchMember);
    QCOMPARE(Dispatch::CallMethod(nullptr, "Reset").error, NoSuchMember);
    QCOMPARE(Dispatch::PropertyGet(nullptr, SmallId).error, NoSuchMember);
    QCOMPARE(Dispatch::PropertyPut(nullptr, SmallId, 1).error, NoSuchMember);
    QCOMPARE(Dispatch::Invoke(nullptr, ResetId).error, NoSuchMember);
}

// The generated main function creates the application object before any test runs, which widgets
// need in order to be constructed. The moc output is included after it because the classes with
// Q_OBJECT are defined in this source file and not in a header.
QTEST_MAIN(DispatchTest)
#include "tst_dispatch.moc"
