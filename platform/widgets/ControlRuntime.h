#pragma once

#include "platform_widgets_export.h"

#include <QImage>
#include <QString>

#include <map>
#include <memory>

class QLibrary;
class QWidget;

namespace platform {

class Control;
class PropertyBag;
struct ClassInfo;
struct TypeLibraryInfo;

/// Result codes of the self-registration entry points.
namespace hresult {
inline constexpr qint32 S_OK = 0;
inline constexpr qint32 S_FALSE = 1;
inline constexpr qint32 E_POINTER = qint32(0x80004003u);
inline constexpr qint32 E_FAIL = qint32(0x80004005u);
inline constexpr qint32 CLASS_E_CLASSNOTAVAILABLE = qint32(0x80040111u);
inline constexpr qint32 SELFREG_E_CLASS = qint32(0x80040201u);
} // namespace hresult

/// What a control library hands over for one of its classes.
class PLATFORM_WIDGETS_EXPORT ClassFactory {
public:
    virtual ~ClassFactory();
    /// A new instance, created (but not yet initialised or loaded) as a child of parent.
    virtual Control* CreateInstance(QWidget* parent) const = 0;
    virtual const ClassInfo& classInfo() const = 0;
    /// The library's whole type description.
    virtual const TypeLibraryInfo& typeLibrary() const = 0;
    /// The 16 x 15 picture a design tool shows in its toolbox.
    virtual QImage toolboxBitmap() const = 0;
};

/// The entry points a control library exports (extern "C").
using DllGetClassObjectFn = qint32 (*)(const char* classId, ClassFactory** factory);
using DllRegisterServerFn = qint32 (*)();
using DllUnregisterServerFn = qint32 (*)();
using DllCanUnloadNowFn = qint32 (*)();

/// The per-user class registry: which library file serves which class identifier. Kept in the
/// per-user configuration folder ("Tallyrun/Controls.ini").
class PLATFORM_WIDGETS_EXPORT ControlRegistry {
public:
    static void registerClass(const QString& classId, const QString& libraryPath);
    static void unregisterClass(const QString& classId);
    /// The registered library of the class, or an empty text.
    static QString libraryFor(const QString& classId);
};

/// Loads control libraries and creates controls by class identifier. The library is found through
/// the registry or, when the class is not registered (or its registered file is gone), among the
/// shared libraries beside the executable.
class PLATFORM_WIDGETS_EXPORT ControlHost {
public:
    static ControlHost& instance();

    /// The class's factory, loading its library on first use; nullptr when no library serves it.
    const ClassFactory* factory(const QString& classId);

    /// A new control of the class as a child of parent: created, then loaded from stored (when
    /// given) or initialised as new. nullptr when the class cannot be found.
    Control* CreateControl(const QString& classId, QWidget* parent, const PropertyBag* stored = nullptr);

    /// The file of the library that serves the class (after a successful factory() call).
    QString libraryPath(const QString& classId) const;

    /// Forgets the factories found so far (the libraries stay loaded); for tests of the lookup.
    void reset();

    ~ControlHost();

private:
    ControlHost();
    const ClassFactory* tryLibrary(const QString& path, const QString& classId);

    struct Entry {
        const ClassFactory* factory = nullptr;
        QString path;
    };
    std::map<QString, Entry> m_classes;
    std::map<QString, std::unique_ptr<QLibrary>> m_libraries;
};

} // namespace platform
