/*
 * Carries out late-bound property reads, writes and calls through Qt's meta-object system. A name
 * is looked up first in the object's own interface. A hit continues by identifier, where the
 * member's kind is checked and its listed name leads to the by-name helpers; a miss goes to those
 * helpers directly. Failures come back as codes in DispResult: 438 when no suitable member is
 * found, otherwise the code of the ControlError that was caught.
 */
#include "Dispatch.h"

#include "Automatable.h"
#include "Numeric.h"
#include "TypeInfo.h"

#include <QMetaMethod>
#include <QMetaProperty>

namespace platform {

namespace {

// Gives nullptr both for an object that is not Automatable and for one that has no interface
// description; callers treat the two alike.
const InterfaceInfo* defaultInterface(const QObject* object) {
    const auto* automatable = qobject_cast<const Automatable*>(object);
    return automatable ? automatable->automationInterface() : nullptr;
}

// Names match without regard to case, but the most derived class wins: a control's "Width" in
// twips, not QWidget's "width" in pixels.
QMetaProperty findProperty(const QObject* object, const QString& name) {
    const QMetaObject* mo = object->metaObject();
    // The count includes inherited properties, and base classes hold the lower indices, so
    // counting down reaches the most derived class first.
    for (int i = mo->propertyCount() - 1; i >= 0; --i) {
        const QMetaProperty p = mo->property(i);
        if (name.compare(QLatin1String(p.name()), Qt::CaseInsensitive) == 0) return p;
    }
    return {};
}

QMetaMethod findMethod(const QObject* object, const QString& name) {
    const QMetaObject* mo = object->metaObject();
    for (int i = 0; i < mo->methodCount(); ++i) {
        const QMetaMethod m = mo->method(i);
        // callByName passes no arguments, so an overload that needs some must not match.
        if (m.parameterCount() == 0 && name.compare(QLatin1String(m.name()), Qt::CaseInsensitive) == 0)
            return m;
    }
    return {};
}

// Brings a value to the integer width the member declares; Variant and Empty members take it as it
// is. It has to run inside guarded, so that a ControlError from a conversion becomes a result
// code.
QVariant coerce(const QVariant& value, VarType type) {
    switch (type) {
    case VarType::Int16:
        return QVariant::fromValue(toInt16(value));
    case VarType::Int32:
        return QVariant::fromValue(toInt32(value));
    case VarType::Variant:
    case VarType::Empty:
        break;
    }
    return value;
}

// Turns a ControlError into a result with its code and an empty value, for example Overflow into
// 6. Other exception types pass through.
template <typename F> DispResult guarded(F&& f) {
    try {
        return f();
    } catch (const ControlError& e) {
        return {int(e.code()), {}};
    }
}

DispResult getByName(QObject* object, const QString& name) {
    const QMetaProperty p = findProperty(object, name);
    if (!p.isValid()) return {Dispatch::ErrorNoSuchMember, {}};
    return guarded([&] { return DispResult{0, p.read(object)}; });
}

DispResult putByName(QObject* object, const QString& name, const QVariant& value, VarType type) {
    const QMetaProperty p = findProperty(object, name);
    // A read-only property gives the same 438 as a missing one.
    if (!p.isValid() || !p.isWritable()) return {Dispatch::ErrorNoSuchMember, {}};
    // Conversion and write share one guarded call, so a refused write comes back as 13 in the same
    // way as a conversion error.
    return guarded([&] {
        QVariant v = coerce(value, type);
        // A plain Qt property of a numeric type takes the value converted by Qt (rounded, for reals
        // to integers); a property that cannot take the value at all is a type mismatch.
        if (!p.write(object, v)) throw ControlError(ErrorCode::TypeMismatch);
        return DispResult{};
    });
}

DispResult callByName(QObject* object, const QString& name) {
    const QMetaMethod m = findMethod(object, name);
    if (!m.isValid()) return {Dispatch::ErrorNoSuchMember, {}};
    return guarded([&] {
        QVariant result;
        // Q_RETURN_ARG must name the method's actual return type, so only a QVariant result is
        // collected; a method returning anything else is called for its effect and yields an empty
        // value. The direct connection runs the method before invoke returns, so result is filled
        // by then.
        if (m.returnType() == QMetaType::QVariant)
            m.invoke(object, Qt::DirectConnection, Q_RETURN_ARG(QVariant, result));
        else
            m.invoke(object, Qt::DirectConnection);
        return DispResult{0, result};
    });
}

} // namespace

namespace Dispatch {

// A null object, an object without an interface and an unknown name all give UnknownId.
qint32 GetIDOfName(const QObject* object, const QString& name) {
    const InterfaceInfo* itf = object ? defaultInterface(object) : nullptr;
    const MemberInfo* m = itf ? itf->findByName(name) : nullptr;
    return m ? m->dispId : UnknownId;
}

DispResult PropertyGet(QObject* object, qint32 dispId) {
    const InterfaceInfo* itf = object ? defaultInterface(object) : nullptr;
    const MemberInfo* m = itf ? itf->findById(dispId) : nullptr;
    // The identifier of a method is refused here just like an unknown one; Invoke refuses
    // properties in the same way.
    if (!m || m->kind != MemberKind::Property) return {ErrorNoSuchMember, {}};
    return getByName(object, m->name);
}

DispResult PropertyPut(QObject* object, qint32 dispId, const QVariant& value) {
    const InterfaceInfo* itf = object ? defaultInterface(object) : nullptr;
    const MemberInfo* m = itf ? itf->findById(dispId) : nullptr;
    if (!m || m->kind != MemberKind::Property) return {ErrorNoSuchMember, {}};
    // The declared type goes along so that the value is converted before the write.
    return putByName(object, m->name, value, m->type);
}

DispResult Invoke(QObject* object, qint32 dispId) {
    const InterfaceInfo* itf = object ? defaultInterface(object) : nullptr;
    const MemberInfo* m = itf ? itf->findById(dispId) : nullptr;
    if (!m || m->kind != MemberKind::Method) return {ErrorNoSuchMember, {}};
    return callByName(object, m->name);
}

// By name, a member of the control's own interface goes through its identifier; any other name is
// one of the properties the container adds to every control (Left, Top, Width, Height, ...).
DispResult GetProperty(QObject* object, const QString& name) {
    // The by-name helpers dereference the object unchecked, so null has to stop here.
    if (!object) return {ErrorNoSuchMember, {}};
    const qint32 id = GetIDOfName(object, name);
    // A name found in the interface is settled there: if it belongs to a method, the answer is
    // 438, with no second try among the Qt properties.
    return id != UnknownId ? PropertyGet(object, id) : getByName(object, name);
}

DispResult SetProperty(QObject* object, const QString& name, const QVariant& value) {
    if (!object) return {ErrorNoSuchMember, {}};
    const qint32 id = GetIDOfName(object, name);
    // No declared type is known for a name outside the interface, so Variant leaves the value
    // unconverted and the property's own type decides.
    return id != UnknownId ? PropertyPut(object, id, value)
                           : putByName(object, name, value, VarType::Variant);
}

DispResult CallMethod(QObject* object, const QString& name) {
    if (!object) return {ErrorNoSuchMember, {}};
    const qint32 id = GetIDOfName(object, name);
    // As with properties, an interface hit is final, so the name of an interface property gives
    // 438 here.
    return id != UnknownId ? Invoke(object, id) : callByName(object, name);
}

} // namespace Dispatch

} // namespace platform
