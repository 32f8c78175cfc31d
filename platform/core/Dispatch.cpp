#include "Dispatch.h"

#include "Automatable.h"
#include "Numeric.h"
#include "TypeInfo.h"

#include <QHash>
#include <QMetaMethod>
#include <QMetaProperty>

#include <unordered_map>

namespace platform {

namespace {

// One member a late-bound call can reach, resolved to what Qt calls.
struct Target {
    MemberKind kind = MemberKind::Property;
    VarType type = VarType::Variant;
    qint32 dispId = Dispatch::UnknownId; ///< its identifier in the type description, if it has one
    QMetaProperty property;
    QMetaMethod method;
};

// Everything late-bound calls reach on one class: the members of its interface by identifier, and
// those and the container's properties by case-folded name.
struct ClassTargets {
    std::unordered_map<qint32, Target> byId;
    QHash<QString, Target> byName;

    const Target* find(qint32 dispId) const {
        const auto it = byId.find(dispId);
        return it == byId.end() ? nullptr : &it->second;
    }
    const Target* find(const QString& name) const {
        const auto it = byName.constFind(name.toCaseFolded());
        return it == byName.cend() ? nullptr : &*it;
    }
};

QString folded(const char* name) {
    return QString::fromLatin1(name).toCaseFolded();
}

// Names match without regard to case, but the most derived class wins.
QMetaProperty findProperty(const QMetaObject* mo, const QString& name) {
    for (int i = mo->propertyCount() - 1; i >= 0; --i) {
        const QMetaProperty p = mo->property(i);
        if (name.compare(QLatin1String(p.name()), Qt::CaseInsensitive) == 0) return p;
    }
    return {};
}

QMetaMethod findMethod(const QMetaObject* mo, const QString& name) {
    for (int i = mo->methodCount() - 1; i >= 0; --i) {
        const QMetaMethod m = mo->method(i);
        if (m.parameterCount() == 0 && name.compare(QLatin1String(m.name()), Qt::CaseInsensitive) == 0)
            return m;
    }
    return {};
}

// A control from a library reaches its type description's members and the container's own
// properties. A standard kind reaches the properties and argument-free invokable methods declared
// from the container's class downwards. Nothing that QWidget or QObject declare is reachable.
ClassTargets resolve(const QObject* object) {
    ClassTargets c;
    const auto* automatable = qobject_cast<const Automatable*>(object);
    const QMetaObject* mo = object->metaObject();
    const QMetaObject* container = automatable ? automatable->containerClass() : nullptr;
    if (!container || !mo->inherits(container)) return c;
    const InterfaceInfo* itf = automatable->automationInterface();

    // Ascending, so that a more derived class's property of the same name replaces its base's.
    const int propertyEnd = itf ? container->propertyCount() : mo->propertyCount();
    for (int i = container->propertyOffset(); i < propertyEnd; ++i) {
        const QMetaProperty p = mo->property(i);
        c.byName.insert(folded(p.name()),
                        Target{MemberKind::Property, VarType::Variant, Dispatch::UnknownId, p, {}});
    }
    if (itf) {
        for (const MemberInfo& m : itf->members) {
            Target t{m.kind, m.type, m.dispId, {}, {}};
            if (m.kind == MemberKind::Property)
                t.property = findProperty(mo, m.name);
            else
                t.method = findMethod(mo, m.name);
            if (!t.property.isValid() && !t.method.isValid()) continue; // described but not built
            c.byId.emplace(m.dispId, t);
            c.byName.insert(m.name.toCaseFolded(), t);
        }
    } else {
        for (int i = container->methodOffset(); i < mo->methodCount(); ++i) {
            const QMetaMethod m = mo->method(i);
            if (m.methodType() != QMetaMethod::Method || m.access() != QMetaMethod::Public ||
                m.parameterCount() != 0)
                continue;
            const QString name = folded(m.name().constData());
            if (!c.byName.contains(name))
                c.byName.insert(name, Target{MemberKind::Method, VarType::Empty, Dispatch::UnknownId, {}, m});
        }
    }
    return c;
}

// Late-bound calls come from the user-interface thread only, as everything that touches widgets.
const ClassTargets& targetsOf(const QObject* object) {
    static std::unordered_map<const QMetaObject*, ClassTargets> cache;
    const QMetaObject* mo = object->metaObject();
    auto it = cache.find(mo);
    if (it == cache.end()) it = cache.emplace(mo, resolve(object)).first;
    return it->second;
}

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

template <typename F> DispResult guarded(F&& f) {
    try {
        return f();
    } catch (const ControlError& e) {
        return {int(e.code()), {}};
    }
}

DispResult get(QObject* object, const Target* t) {
    if (!t || t->kind != MemberKind::Property) return {Dispatch::ErrorNoSuchMember, {}};
    return guarded([&] { return DispResult{0, t->property.read(object)}; });
}

DispResult put(QObject* object, const Target* t, const QVariant& value) {
    if (!t || t->kind != MemberKind::Property || !t->property.isWritable())
        return {Dispatch::ErrorNoSuchMember, {}};
    return guarded([&] {
        // A property of a plain numeric type takes the value converted by Qt (rounded, for reals to
        // integers); a property that cannot take the value at all is a type mismatch.
        if (!t->property.write(object, coerce(value, t->type))) throw ControlError(ErrorCode::TypeMismatch);
        return DispResult{};
    });
}

DispResult call(QObject* object, const Target* t) {
    if (!t || t->kind != MemberKind::Method) return {Dispatch::ErrorNoSuchMember, {}};
    return guarded([&] {
        QVariant result;
        if (t->method.returnType() == QMetaType::QVariant)
            t->method.invoke(object, Qt::DirectConnection, Q_RETURN_ARG(QVariant, result));
        else
            t->method.invoke(object, Qt::DirectConnection);
        return DispResult{0, result};
    });
}

template <typename Key> const Target* find(const QObject* object, const Key& key) {
    return object ? targetsOf(object).find(key) : nullptr;
}

} // namespace

namespace Dispatch {

qint32 GetIDOfName(const QObject* object, const QString& name) {
    const Target* t = find(object, name);
    return t ? t->dispId : UnknownId;
}

DispResult PropertyGet(QObject* object, qint32 dispId) {
    return get(object, find(object, dispId));
}

DispResult PropertyPut(QObject* object, qint32 dispId, const QVariant& value) {
    return put(object, find(object, dispId), value);
}

DispResult Invoke(QObject* object, qint32 dispId) {
    return call(object, find(object, dispId));
}

DispResult GetProperty(QObject* object, const QString& name) {
    return get(object, find(object, name));
}

DispResult SetProperty(QObject* object, const QString& name, const QVariant& value) {
    return put(object, find(object, name), value);
}

DispResult CallMethod(QObject* object, const QString& name) {
    return call(object, find(object, name));
}

} // namespace Dispatch

} // namespace platform
