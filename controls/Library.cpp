#include "Library.h"

#include "LED.h"
#include "TypeLibrary.h"
#include "ledlines.h"
#include "platform/widgets/ControlRuntime.h"

#include <QFileInfo>
#include <QPainter>

#include <atomic>
#include <dlfcn.h>

namespace glowcell {

namespace {

std::atomic<int> g_instances{0};

// The toolbox picture of both controls: a small 3 x 3 block of lights on a dark square.
QImage makeToolboxBitmap() {
    QImage img(16, 15, QImage::Format_RGB32);
    img.fill(QColor(0xC0, 0xC0, 0xC0));
    QPainter p(&img);
    p.fillRect(QRect(1, 1, 14, 13), Qt::black);
    p.setPen(Qt::NoPen);
    p.setRenderHint(QPainter::Antialiasing);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            p.setBrush((r + c) % 2 == 0 ? QColor(255, 0, 0) : QColor(80, 0, 0));
            p.drawEllipse(QRectF(2.5 + c * 4, 2 + r * 4, 3, 3));
        }
    return img;
}

template <typename T> class Factory final : public platform::ClassFactory {
public:
    explicit Factory(const char* name) : m_name(name) {}
    platform::Control* CreateInstance(QWidget* parent) const override { return new T(parent); }
    const platform::ClassInfo& classInfo() const override { return *glowcellTypeLibrary().findClass(m_name); }
    const platform::TypeLibraryInfo& typeLibrary() const override { return glowcellTypeLibrary(); }
    QImage toolboxBitmap() const override { return makeToolboxBitmap(); }

private:
    const char* m_name;
};

const Factory<LED> ledFactory("LED");
const Factory<ledlines> ledlinesFactory("ledlines");

QString thisLibraryPath() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&DllRegisterServer), &info) == 0 || !info.dli_fname) return {};
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absoluteFilePath();
}

} // namespace

void Library::instanceCreated() {
    ++g_instances;
}
void Library::instanceDestroyed() {
    --g_instances;
}
int Library::liveInstances() {
    return g_instances;
}

} // namespace glowcell

using namespace glowcell;

extern "C" {

qint32 DllRegisterServer() {
    const QString path = thisLibraryPath();
    if (path.isEmpty()) return platform::hresult::SELFREG_E_CLASS;
    for (const auto& c : glowcellTypeLibrary().classes)
        platform::ControlRegistry::registerClass(c.classId, path);
    return platform::hresult::S_OK;
}

qint32 DllUnregisterServer() {
    for (const auto& c : glowcellTypeLibrary().classes)
        platform::ControlRegistry::unregisterClass(c.classId);
    return platform::hresult::S_OK;
}

qint32 DllGetClassObject(const char* classId, platform::ClassFactory** factory) {
    if (!factory) return platform::hresult::E_POINTER;
    *factory = nullptr;
    if (!classId) return platform::hresult::CLASS_E_CLASSNOTAVAILABLE;
    const QString id = QString::fromUtf8(classId);
    if (id == QLatin1String("Glowcell.LED"))
        *factory = const_cast<Factory<LED>*>(&ledFactory);
    else if (id == QLatin1String("Glowcell.ledlines"))
        *factory = const_cast<Factory<ledlines>*>(&ledlinesFactory);
    else
        return platform::hresult::CLASS_E_CLASSNOTAVAILABLE;
    return platform::hresult::S_OK;
}

qint32 DllCanUnloadNow() {
    return Library::liveInstances() == 0 ? platform::hresult::S_OK : platform::hresult::S_FALSE;
}
}
