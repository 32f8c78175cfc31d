#pragma once

#include "ControlError.h"
#include "platform_export.h"

#include <QVariant>

class QObject;

namespace platform {

/// Late-bound calls on a control, by dispatch identifier or by name. A control's own failure (an
/// overflow, a subscript out of range, a type mismatch) comes back as the result's error; nothing
/// is thrown to the caller.
///
/// Controls from a control library are addressed through the members and identifiers of their
/// default interface (Control::classInfo). Any other object is addressed by property name through
/// Qt's meta-object system, which is how the layout code reaches labels and shapes.
struct PLATFORM_EXPORT DispResult {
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
PLATFORM_EXPORT qint32 GetIDOfName(const QObject* object, const QString& name);

PLATFORM_EXPORT DispResult PropertyGet(QObject* object, qint32 dispId);
PLATFORM_EXPORT DispResult PropertyPut(QObject* object, qint32 dispId, const QVariant& value);
PLATFORM_EXPORT DispResult Invoke(QObject* object, qint32 dispId);

PLATFORM_EXPORT DispResult GetProperty(QObject* object, const QString& name);
PLATFORM_EXPORT DispResult SetProperty(QObject* object, const QString& name, const QVariant& value);
PLATFORM_EXPORT DispResult CallMethod(QObject* object, const QString& name);

} // namespace Dispatch

} // namespace platform
