#pragma once

#include "platform_core_export.h"

#include <QObject>

namespace platform {

struct InterfaceInfo;

/// What late-bound callers (Dispatch) may reach on an object: the members of its own interface and
/// the properties every control gets from its container. An object that does not implement this
/// interface (a plain Qt object) offers nothing to late-bound callers.
///
/// Both answers describe the object's class, not the single instance: Dispatch resolves them once
/// per class (meta-object) and keeps the result.
class PLATFORM_CORE_EXPORT Automatable {
public:
    virtual ~Automatable();

    /// The default interface of the object's type description, for a control from a control
    /// library; nullptr for the standard kinds, whose interface is the Qt properties and invokable
    /// methods that containerClass() and the classes derived from it declare.
    virtual const InterfaceInfo* automationInterface() const = 0;

    /// The class that declares the container's properties (Left, Top, Width, Height, ...). Its own
    /// properties are reachable by name on every instance; what its base classes declare (QWidget's,
    /// QObject's) never is.
    virtual const QMetaObject* containerClass() const = 0;
};

} // namespace platform

Q_DECLARE_INTERFACE(platform::Automatable, "Tallyrun.Automatable/1.0")
