#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

namespace platform {

/// The type description a control library carries for design tools and late-bound hosts: per class,
/// a default automation interface and an event interface; plus the library's enumerations.

/// How a value passed to a member is coerced before the control sees it.
enum class VarType {
    Empty,   ///< a method's result that is always empty
    Int16,   ///< 16-bit signed integer
    Int32,   ///< 32-bit signed integer (colours, enumerations)
    Variant, ///< passed as it is; the control converts it itself
};

enum class MemberKind { Property, Method };

struct MemberInfo {
    QString name;
    qint32 dispId = 0;
    MemberKind kind = MemberKind::Property;
    VarType type = VarType::Variant;
    QString typeName;    ///< as a design tool shows it: "Integer", "OLE_COLOR", "DigitWidthEnum", ...
    QString description; ///< empty when the member has none
};

struct ParamInfo {
    QString name;
    QString typeName;
    bool byRef = false;
};

struct EventInfo {
    QString name;
    qint32 dispId = 0;
    QList<ParamInfo> params;
};

struct InterfaceInfo {
    QString name;
    QList<MemberInfo> members;

    const MemberInfo* findByName(const QString& name) const {
        for (const auto& m : members)
            if (m.name.compare(name, Qt::CaseInsensitive) == 0) return &m;
        return nullptr;
    }
    const MemberInfo* findById(qint32 dispId) const {
        for (const auto& m : members)
            if (m.dispId == dispId) return &m;
        return nullptr;
    }
};

struct EventInterfaceInfo {
    QString name;
    QList<EventInfo> events;
};

struct EnumMemberInfo {
    QString name;
    qint32 value = 0;
};

struct EnumInfo {
    QString name;
    QList<EnumMemberInfo> members;
};

struct ClassInfo {
    QString classId; ///< what hosts create it by, e.g. "Glowcell.LED"
    QString name;    ///< the class (and kind) name, e.g. "LED"
    InterfaceInfo defaultInterface;
    EventInterfaceInfo eventInterface;
};

struct TypeLibraryInfo {
    QString name;
    QList<ClassInfo> classes;
    QList<EnumInfo> enums;

    const ClassInfo* findClass(const QString& nameOrId) const {
        for (const auto& c : classes)
            if (c.name == nameOrId || c.classId == nameOrId) return &c;
        return nullptr;
    }
};

} // namespace platform
