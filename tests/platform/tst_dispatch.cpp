// Late-bound calls by dispatch identifier and by name: the members of a control's default
// interface, the container's own properties, plain Qt objects, and every failure coming back as an
// error result instead of an exception.

#include "platform/Control.h"
#include "platform/ControlError.h"
#include "platform/Dispatch.h"
#include "platform/Numeric.h"
#include "platform/TypeInfo.h"

#include <QCheckBox>
#include <QTest>

using platform::ControlError;
using platform::DispResult;
using platform::ErrorCode;
using platform::MemberKind;
using platform::VarType;
namespace Dispatch = platform::Dispatch;

namespace {

// The expected error numbers are written out instead of being taken from ErrorCode, so the tests
// pin the values callers see in DispResult::error: a ControlError with
// ErrorCode::SubscriptOutOfRange has to arrive as 9.
constexpr int Ok = 0;
constexpr int Overflow = 6;
constexpr int SubscriptOutOfRange = 9;
constexpr int TypeMismatch = 13;
constexpr int NoSuchMember = 438;

// These ids must stay distinct from each other and from 0x68039999 and 0x60039999, which
// wrongKindOfMember uses as ids that no member has.
constexpr qint32 SmallId = 0x68030002;
constexpr qint32 LooseId = 0x68030001;
constexpr qint32 IndexId = 0x68030000;
constexpr qint32 ResetId = 0x60030003;

// A control of a made-up library: a 16-bit property the dispatch layer converts, a variant property
// the control converts itself, a property whose setter fails on its own, and a method.
const platform::ClassInfo& probeInfo() {
    // Static because classInfo() hands out its address: the table is built on the first call and
    // outlives every Probe.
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

// Small, Loose, Index and Reset are declared to Qt here and also listed in probeInfo(), while
// Hidden is declared only here. That difference gives the tests a property that can be reached by
// name but has no id.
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
    // fromValue keeps the 16-bit type in the variant. An int inside it would compare equal in
    // value but fail the metaType check in putByIdAndByName.
    QVariant Loose() const { return QVariant::fromValue(m_loose); }
    // The conversion throws before the assignment happens, so a value that overflows or is not a
    // number leaves m_loose as it was.
    void setLoose(const QVariant& v) { m_loose = platform::toInt16(v); }
    qint32 Index() const { return m_index; }
    void setIndex(qint32 v) {
        // Accepts 0 to 9 and throws before storing, so a rejected index keeps the old value. The
        // exception leaves the setter, and the dispatch call must turn it into an error result.
        if (v < 0 || v > 9) throw ControlError(ErrorCode::SubscriptOutOfRange);
        m_index = v;
    }
    int Hidden() const { return m_hidden; }
    void setHidden(int v) { m_hidden = v; }
    Q_INVOKABLE QVariant Reset() {
        ++resets;
        m_small = 0;
        return {};
    }

    // Counts the calls that really ran, so a test can tell a refused call from one that had no
    // visible effect.
    int resets = 0;

private:
    // The starting values differ from each other and from zero, so reading the wrong member or a
    // cleared one shows up. The failing rows of putByIdAndByName_data expect exactly these values
    // afterwards.
    qint16 m_small = 1;
    qint16 m_loose = 2;
    qint32 m_index = 3;
    int m_hidden = 4;
};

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
    void plainQtObjectsByName_data();
    void plainQtObjectsByName();
    void nullObject();
};

void DispatchTest::idsOfNames_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<qint32>("id");

    QTest::newRow("property") << "Small" << SmallId;
    QTest::newRow("names match without regard to case") << "sMALL" << SmallId;
    QTest::newRow("method") << "Reset" << ResetId;
    // Width can be read and set by name, as containerPropertiesByName shows, but the id lookup
    // covers only the control's own interface.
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
    // 6.5 lies midway between 6 and 7, and the even neighbour is 6; rounding halves up would store
    // 7.
    QTest::newRow("16-bit from a real, half to even")
        << "Small" << QVariant(6.5) << Ok << QVariant::fromValue(qint16(6));
    QTest::newRow("16-bit from numeric text")
        << "Small" << QVariant("-12") << Ok << QVariant::fromValue(qint16(-12));
    // 40000 is above 32767, the largest 16-bit value, so Small keeps its initial 1.
    QTest::newRow("16-bit overflow, value kept")
        << "Small" << QVariant(40000) << Overflow << QVariant::fromValue(qint16(1));
    QTest::newRow("16-bit type mismatch, value kept")
        << "Small" << QVariant("abc") << TypeMismatch << QVariant::fromValue(qint16(1));
    QTest::newRow("variant converted by the control")
        << "Loose" << QVariant(" 77 ") << Ok << QVariant::fromValue(qint16(77));
    QTest::newRow("variant overflow inside the control")
        << "Loose" << QVariant(-40000.0) << Overflow << QVariant::fromValue(qint16(2));
    QTest::newRow("variant type mismatch inside the control")
        << "Loose" << QVariant("x") << TypeMismatch << QVariant::fromValue(qint16(2));
    // 10 fits in 32 bits, so the conversion passes and the setter's own range check is what
    // refuses it.
    QTest::newRow("setter's own subscript error")
        << "Index" << QVariant(10) << SubscriptOutOfRange << QVariant::fromValue(qint32(3));
    // 2 to the power 33 does not fit in 32 bits. Cut down to its low 32 bits it would be 0, which
    // the setter accepts, so error 6 and the kept 3 show that the value is checked before the
    // setter runs.
    QTest::newRow("32-bit overflow before the setter")
        << "Index" << QVariant(qint64(1) << 33) << Overflow << QVariant::fromValue(qint32(3));
}

void DispatchTest::putByIdAndByName() {
    QFETCH(QString, name);
    QFETCH(QVariant, value);
    QFETCH(int, error);
    QFETCH(QVariant, after);

    // Each route gets its own Probe, so a put by name that does nothing cannot pass on the value
    // stored by id.
    Probe byId;
    const qint32 id = Dispatch::GetIDOfName(&byId, name);
    QCOMPARE(Dispatch::PropertyPut(&byId, id, value).error, error);
    const DispResult readById = Dispatch::PropertyGet(&byId, id);
    QCOMPARE(readById.error, Ok);
    QCOMPARE(readById.value, after);
    // QVariant compares numbers of different types by value, so the type needs its own check: an
    // int 1234 would equal the qint16 1234 above.
    QCOMPARE(readById.value.metaType(), after.metaType());

    Probe byName;
    QCOMPARE(Dispatch::SetProperty(&byName, name, value).error, error);
    // Reading through the upper-case name also checks that case is ignored on the way back.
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
    // A failed lookup can be passed straight on: UnknownId must match no member and give the
    // ordinary error.
    QTest::newRow("the unknown id itself") << 0 << Dispatch::UnknownId;
}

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
    // The refused call must have no side effect: the 5 was not stored, and Reset, which would set
    // Small to 0, did not run.
    QCOMPARE(probe.Small(), qint16(1));
    QCOMPARE(probe.resets, 0);
}

void DispatchTest::methodByIdAndByName() {
    Probe probe;
    DispResult r = Dispatch::Invoke(&probe, ResetId);
    QCOMPARE(r.error, Ok);
    QVERIFY(!r.value.isValid()); // the method's result is always empty
    QCOMPARE(probe.resets, 1);
    QCOMPARE(probe.Small(), qint16(0));

    r = Dispatch::CallMethod(&probe, "reset");
    QCOMPARE(r.error, Ok);
    QCOMPARE(probe.resets, 2);

    QCOMPARE(Dispatch::CallMethod(&probe, "Explode").error, NoSuchMember);
}

// Names outside the control's interface reach the properties every control has from its container.
void DispatchTest::containerPropertiesByName() {
    // The window is declared first so that the probe, its child, is destroyed before it. In the
    // other order the window would delete an object that lives on the stack.
    QWidget window;
    Probe probe(&window);
    QCOMPARE(Dispatch::SetProperty(&probe, "Left", 150).error, Ok);
    QCOMPARE(Dispatch::SetProperty(&probe, "Width", 582.5).error, Ok);
    QCOMPARE(Dispatch::SetProperty(&probe, "height", 300).error, Ok);
    // The exact 582.5 comes back although the widget is 39 pixels wide, which at 15 units a pixel
    // would read as 585. The value set is therefore remembered, not worked out from the geometry.
    QCOMPARE(Dispatch::GetProperty(&probe, "Width").value.toDouble(), 582.5);
    QCOMPARE(Dispatch::GetProperty(&probe, "LEFT").value.toDouble(), 150.0);
    // The right edge is 150 + 582.5 = 732.5, and 732.5 / 15 = 48.83 rounds to 49; less the left
    // edge at 10 that leaves 39. The height is 300 / 15 = 20, and Top was never set.
    QCOMPARE(probe.geometry(), QRect(10, 0, 39, 20)); // edges 150 / 15 and 732.5 / 15 rounded
    // A Qt property that is no member of the interface is still reachable by name.
    QCOMPARE(Dispatch::SetProperty(&probe, "Hidden", 9).error, Ok);
    QCOMPARE(Dispatch::GetProperty(&probe, "hidden").value.toInt(), 9);
    QCOMPARE(Dispatch::GetProperty(&probe, "Nonsense").error, NoSuchMember);
    QCOMPARE(Dispatch::SetProperty(&probe, "Nonsense", 1).error, NoSuchMember);
}

void DispatchTest::plainQtObjectsByName_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("error");

    QTest::newRow("text property") << "text" << QVariant("Home") << Ok;
    QTest::newRow("name matches without regard to case") << "Checked" << QVariant(true) << Ok;
    // QObject::setProperty would add a dynamic property under an undeclared name. The read that
    // follows must fail too, which shows that none was created.
    QTest::newRow("unknown property") << "FontSize" << QVariant(12) << NoSuchMember;
    QTest::newRow("value of a kind the property cannot take")
        << "geometry" << QVariant("abc") << TypeMismatch;
}

void DispatchTest::plainQtObjectsByName() {
    QFETCH(QString, name);
    QFETCH(QVariant, value);
    QFETCH(int, error);
    QCheckBox box;
    box.setCheckable(true);
    QCOMPARE(Dispatch::SetProperty(&box, name, value).error, error);
    const DispResult r = Dispatch::GetProperty(&box, name);
    // Only an unknown name makes the read fail. After a type mismatch the property still exists
    // and reads normally, but its value is not compared.
    QCOMPARE(r.error, error == NoSuchMember ? NoSuchMember : Ok);
    if (error == Ok) QCOMPARE(r.value, value);
    // A plain Qt object has no interface, so no identifiers either.
    QCOMPARE(Dispatch::GetIDOfName(&box, name), Dispatch::UnknownId);
}

// The ids and names used here are ones a Probe has, so the errors come from the null object alone.
// Every entry point must answer with a result instead of crashing.
void DispatchTest::nullObject() {
    QCOMPARE(Dispatch::GetIDOfName(nullptr, "Small"), Dispatch::UnknownId);
    QCOMPARE(Dispatch::GetProperty(nullptr, "Small").error, NoSuchMember);
    QCOMPARE(Dispatch::SetProperty(nullptr, "Small", 1).error, NoSuchMember);
    QCOMPARE(Dispatch::CallMethod(nullptr, "Reset").error, NoSuchMember);
    QCOMPARE(Dispatch::PropertyGet(nullptr, SmallId).error, NoSuchMember);
    QCOMPARE(Dispatch::PropertyPut(nullptr, SmallId, 1).error, NoSuchMember);
    QCOMPARE(Dispatch::Invoke(nullptr, ResetId).error, NoSuchMember);
}

// The tests create widgets, which need a QApplication; the GUI-less main would not provide one.
QTEST_MAIN(DispatchTest)
#include "tst_dispatch.moc"
