#pragma once

#include "ControlError.h"
#include "platform_core_export.h"

#include <QVariant>

class QObject;

namespace platform {

/// Late-bound calls on a control, by dispatch identifier or by name. A control's own failure (an
/// overflow, a subscript out of range, a type mismatch) comes back as the result's error; nothing
/// is thrown to the caller.
///
/// A call reaches only what the object offers late-bound callers (Automatable): the members of a
/// library control's default interface, by identifier or by name; the properties and methods the
/// standard kinds (labels, shapes, picture boxes, text boxes, windows) declare, by name; and the
/// container's properties every control has (Left, Top, Width, Height), by name. Anything else,
/// Qt's own properties and slots included, is error 438, and nothing happens to the object.
///
/// What a class offers is resolved once, on the first call that reaches one of its instances, and
/// kept: a later call is a lookup and the call itself.
struct PLATFORM_CORE_EXPORT DispResult {
    /// 0 when the call succeeded; else the error code (6, 9, 13, or 438 for an unknown member).
    int error = 0;
    QVariant value;
    bool ok() const { return error == 0; }
};

namespace Dispatch {

inline constexpr qint32 UnknownId = -1;
/// The error code for a name or identifier the object does not have.
inline constexpr int ErrorNoSuchMember = 438;

/// The dispatch identifier of a member of the object's default interface, or UnknownId.
PLATFORM_CORE_EXPORT qint32 GetIDOfName(const QObject* object, const QString& name);

PLATFORM_CORE_EXPORT DispResult PropertyGet(QObject* object, qint32 dispId);
PLATFORM_CORE_EXPORT DispResult PropertyPut(QObject* object, qint32 dispId, const QVariant& value);
PLATFORM_CORE_EXPORT DispResult Invoke(QObject* object, qint32 dispId);

PLATFORM_CORE_EXPORT DispResult GetProperty(QObject* object, const QString& name);
PLATFORM_CORE_EXPORT DispResult SetProperty(QObject* object, const QString& name, const QVariant& value);
PLATFORM_CORE_EXPORT DispResult CallMethod(QObject* object, const QString& name);

} // namespace Dispatch

} // namespace platform
