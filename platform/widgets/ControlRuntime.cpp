#include "ControlRuntime.h"

#include "Control.h"
#include "platform/core/ControlError.h"
#include "platform/core/PropertyBag.h"
#include "platform/core/SettingsStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QSettings>

namespace platform {

ClassFactory::~ClassFactory() = default;

namespace {

const QString RegistryApp = QStringLiteral("Controls");

// The registry is a store like the settings, under the same rule for a file that is no regular file.
bool registryUsable() {
    return StoreFileUsable(UserStoreFile(RegistryApp, QSettings::IniFormat));
}

QSettings registrySettings() {
    return OpenUserStore(RegistryApp, QSettings::IniFormat);
}

// Class identifiers hold dots; keep them as one key under the "Classes" group.
QString registryKey(const QString& classId) {
    return QStringLiteral("Classes/") + classId;
}

} // namespace

void ControlRegistry::registerClass(const QString& classId, const QString& libraryPath) {
    if (!registryUsable()) return;
    QSettings s = registrySettings();
    s.setValue(registryKey(classId), libraryPath);
    s.sync();
}

void ControlRegistry::unregisterClass(const QString& classId) {
    if (!registryUsable()) return;
    QSettings s = registrySettings();
    s.remove(registryKey(classId));
    s.sync();
}

QString ControlRegistry::libraryFor(const QString& classId) {
    if (!registryUsable()) return {};
    return registrySettings().value(registryKey(classId)).toString();
}

ControlHost& ControlHost::instance() {
    static ControlHost host;
    return host;
}

ControlHost::ControlHost() = default;

// Libraries stay loaded for the life of the process: controls created from them may still exist
// while static objects are destroyed.
ControlHost::~ControlHost() {
    for (auto& [path, lib] : m_libraries)
        lib.release();
}

void ControlHost::reset() {
    m_classes.clear();
}

const ClassFactory* ControlHost::tryLibrary(const QString& path, const QString& classId) {
    auto it = m_libraries.find(path);
    if (it == m_libraries.end()) {
        auto lib = std::make_unique<QLibrary>(path);
        if (!lib->load()) return nullptr;
        it = m_libraries.emplace(path, std::move(lib)).first;
    }
    auto getClassObject = reinterpret_cast<DllGetClassObjectFn>(it->second->resolve("DllGetClassObject"));
    if (!getClassObject) return nullptr;
    ClassFactory* factory = nullptr;
    const QByteArray id = classId.toUtf8();
    if (getClassObject(id.constData(), &factory) != hresult::S_OK) return nullptr;
    return factory;
}

const ClassFactory* ControlHost::factory(const QString& classId) {
    if (auto it = m_classes.find(classId); it != m_classes.end()) return it->second.factory;

    QStringList candidates;
    const QString registered = ControlRegistry::libraryFor(classId);
    if (!registered.isEmpty() && QFileInfo::exists(registered)) candidates << registered;
    const QDir appDir(QCoreApplication::applicationDirPath());
    for (const QFileInfo& fi : appDir.entryInfoList({QStringLiteral("lib*.so")}, QDir::Files, QDir::Name))
        candidates << fi.absoluteFilePath();

    for (const QString& path : candidates) {
        if (const ClassFactory* f = tryLibrary(path, classId)) {
            m_classes[classId] = {f, path};
            return f;
        }
    }
    return nullptr;
}

QString ControlHost::libraryPath(const QString& classId) const {
    const auto it = m_classes.find(classId);
    return it == m_classes.end() ? QString() : it->second.path;
}

Control* ControlHost::CreateControl(const QString& classId, QWidget* parent, const PropertyBag* stored) {
    const ClassFactory* f = factory(classId);
    if (!f) return nullptr;
    Control* control = f->CreateInstance(parent);
    // A stored value the control cannot take (a hand-made design, say) is that control's failure,
    // not the window's: it keeps what it took before the failing value.
    try {
        if (stored)
            control->ReadProperties(*stored);
        else
            control->InitProperties();
    } catch (const ControlError&) {
    }
    return control;
}

} // namespace platform
