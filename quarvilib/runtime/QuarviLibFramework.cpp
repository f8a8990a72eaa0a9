#include "quarvilib/runtime/QuarviLibFramework.h"

#include "quarvilib/runtime/ZCManagersInitializer.h"

extern "C" void* __dso_handle;
extern "C" int __cxa_atexit(void (*function)(void*), void* argument, void* image);

namespace qrQuarviV12_6_0_140 {
namespace {

ZCManagersInitializer* managerInitializer = nullptr;

void RunFinalizer(void*) {
    QuarviLibFramework_Finalizer();
}

} // namespace

void QuarviLibFramework_Initialize() {
    static bool alreadInitailized = false;
    if (alreadInitailized) return;
    managerInitializer = new ZCManagersInitializer("QuarviLib");
    managerInitializer->InitializeManagers(nullptr, kQuarviLibManagerFlags);
    alreadInitailized = true;
}

void QuarviLibFramework_Finalizer() {
    if (managerInitializer == nullptr) return;
    delete managerInitializer;
    managerInitializer = nullptr;
}

ZCManagersInitializer* QuarviLibFramework_ManagerInitializer() {
    return managerInitializer;
}

namespace {

// The two load-time hooks, in this order: start the managers, then register the finaliser with
// this image's exit handlers so that unloading the image or ending the process runs it.
[[gnu::constructor]] void QuarviLibFramework_LoadEntry() {
    QuarviLibFramework_Initialize();
}

[[gnu::constructor]] void QuarviLibFramework_RegisterFinalizer() {
    __cxa_atexit(RunFinalizer, nullptr, &__dso_handle);
}

} // namespace
} // namespace qrQuarviV12_6_0_140
