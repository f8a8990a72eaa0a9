// A process that links the plug-in library and prints, one line each, what its load entry left
// and what a second start, a plug-in opened with dlopen, a second open of the library and two
// finalisers change. Arguments: the framework plug-in's path, the library's path.
#include <dlfcn.h>

#include <cstdio>

#include "quarvilib/foundation/resources/RM.h"
#include "quarvilib/gui/PluginViewManager.h"
#include "quarvilib/runtime/QuarviLibFramework.h"
#include "quarvilib/runtime/ZCManagersInitializer.h"

namespace qr = qrQuarviV12_6_0_140;

namespace {

void PrintState(const char* step) {
    const qr::ZCManagersInitializer* initializer = qr::QuarviLibFramework_ManagerInitializer();
    std::printf("%s: initializer=%s users=%d flags=0x%llx resources=%s views=%d\n", step,
                initializer != nullptr ? initializer->GetName().c_str() : "none",
                initializer != nullptr ? initializer->GetUsers() : 0,
                initializer != nullptr ? static_cast<unsigned long long>(initializer->GetFlags()) : 0ULL,
                qr::RM::GetResourceManagerObjectCurrent() != nullptr
                    ? qr::RM::GetResourceManagerObjectCurrentOwnerName().c_str()
                    : "none",
                qr::PluginViewManager::GetRunningCountForTesting());
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    PrintState("loaded");
    const qr::ZCManagersInitializer* first = qr::QuarviLibFramework_ManagerInitializer();
    qr::QuarviLibFramework_Initialize();
    std::printf("same initializer: %d\n", qr::QuarviLibFramework_ManagerInitializer() == first ? 1 : 0);
    PrintState("initialised again");
    void* plugin = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    auto* finds = plugin != nullptr
                      ? reinterpret_cast<int (*)()>(dlsym(plugin, "FrameworkPluginFindsManagersRunning"))
                      : nullptr;
    std::printf("plug-in finds managers: %d\n", finds != nullptr ? finds() : -1);
    void* library = dlopen(argv[2], RTLD_NOW | RTLD_LOCAL);
    std::printf("library opened again: %d\n", library != nullptr ? 1 : 0);
    PrintState("opened again");
    if (library != nullptr) dlclose(library);
    if (plugin != nullptr) dlclose(plugin);
    qr::QuarviLibFramework_Finalizer();
    PrintState("finalised");
    qr::QuarviLibFramework_Finalizer();
    PrintState("finalised twice");
    return 0;
}
