#pragma once

#include "led_export.h"

#include <QtGlobal>

namespace platform {
class ClassFactory;
}

/// The control library's entry points, as the control runtime calls them.
extern "C" {
/// Registers both classes in the per-user class registry, pointing at this library's file.
LED_EXPORT qint32 DllRegisterServer();
/// Removes both classes from the registry.
LED_EXPORT qint32 DllUnregisterServer();
/// The factory of the class "Glowcell.LED" or "Glowcell.ledlines".
LED_EXPORT qint32 DllGetClassObject(const char* classId, platform::ClassFactory** factory);
/// S_OK when no instance of either class is alive, else S_FALSE.
LED_EXPORT qint32 DllCanUnloadNow();
}

namespace glowcell {

/// Book-keeping of living instances, for DllCanUnloadNow.
class Library {
public:
    static void instanceCreated();
    static void instanceDestroyed();
    static int liveInstances();
};

} // namespace glowcell
