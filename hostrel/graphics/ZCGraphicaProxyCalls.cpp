/*
 * Forwards the graphics view's calls to one plug-in instance. The GUI calls go through CallByName,
 * which finds the C function by name in the loader's table and puts the instance in front of the
 * arguments. Value, meter, idle, file drop and info calls go to the instance proxy's own methods
 * instead. Loader and instance are asked for anew at each call by name and not kept, so a library
 * that has gone is noticed at the next call.
 */
#include "hostrel/graphics/ZCGraphicaProxyCalls.h"

#include "hostrel/host/ZCPluginInstanceProxy.h"

namespace qrQuarviV12_6_0_140 {

// The argument types as passed form the function pointer's type, so a caller must hand over
// exactly what the C function takes; nothing checks it. GetViewRectForGui, for one, calls an
// int32_t (*)(PluginInstance*, const char*, void*).
template <typename... Args> int32_t ZCGraphicaProxyCalls::CallByName(const char* name, Args... args) {
    const int slot = ZCQuarviAPIFuncPtrs::SlotOf(name);
    ZCPluginLoader* loader = fProxy.GetLoader();
    PluginInstance* instance = fProxy.GetPluginInstance();
    // The slot is tested here because the cast to size_t below would turn a negative one into a
    // huge index.
    if (slot < 0 || !loader || !instance || !fProxy.IsPluginDLLLoaded()) return ZCPluginInstanceProxy::kErrLibraryNotLoaded;
    using Function = int32_t (*)(PluginInstance*, Args...);
    auto function = loader->GetFunctionTable().Get<Function>(std::size_t(slot));
    // Lives until the return, so it spans the whole call into the plug-in.
    const PluginCallScope call(fProxy.GetCallCount());
    // A function absent from the table gives the same code as a library that is not loaded.
    return function ? function(instance, args...) : ZCPluginInstanceProxy::kErrLibraryNotLoaded;
}

// A proxy that holds an error code counts as invalid even when the object itself is sound.
bool ZCGraphicaProxyCalls::IsValid() const { return fProxy.IsValidSelf() && fProxy.GetErrorCode() == 0; }

int32_t ZCGraphicaProxyCalls::GetViewRectForGui(const char* gui, ZURect<short>& rect) {
    return CallByName("ZP_GetViewRectForGui", gui, static_cast<void*>(&rect));
}

double ZCGraphicaProxyCalls::GetPluginValue_double(const char* key, double fallback) {
    return fProxy.GetPluginValue_double(key, fallback);
}

int32_t ZCGraphicaProxyCalls::SetPluginValue_double(const char* key, double value) {
    return fProxy.SetPluginValue_double(key, value);
}

int32_t ZCGraphicaProxyCalls::SetPluginValue_uint32_t(const char* key, uint32_t value) {
    return fProxy.SetPluginValue_uint32_t(key, value);
}

int32_t ZCGraphicaProxyCalls::GetDrawInstructionsForGui(const char* gui, Utils::ZCStMemObj& stream) {
    return CallByName("ZP_GetDrawInstructionsForGui", gui, &stream);
}

int32_t ZCGraphicaProxyCalls::MetersReadFromDSP() { return fProxy.MetersReadFromDSP(); }
int32_t ZCGraphicaProxyCalls::DoIdleAlg() { return fProxy.DoIdleAlg(); }

int32_t ZCGraphicaProxyCalls::ActivateWindowForGui(const char* gui, void* view) {
    return CallByName("ZP_ActivateWindowForGui", gui, view);
}

int32_t ZCGraphicaProxyCalls::DeactivateWindowForGui(const char* gui) {
    return CallByName("ZP_DeactivateWindowForGui", gui);
}

int32_t ZCGraphicaProxyCalls::DoMouseDownForGui(const char* gui, PluginViewManager::ZCEventData& event) {
    return CallByName("ZP_DoMouseDownForGui", gui, static_cast<void*>(&event));
}

int32_t ZCGraphicaProxyCalls::DoMouseUpForGui(const char* gui, PluginViewManager::ZCEventData& event) {
    return CallByName("ZP_DoMouseUpForGui", gui, static_cast<void*>(&event));
}

int32_t ZCGraphicaProxyCalls::DoMouseMoveForGui(const char* gui, PluginViewManager::ZCEventData& event) {
    return CallByName("ZP_DoMouseMoveForGui", gui, static_cast<void*>(&event));
}

int32_t ZCGraphicaProxyCalls::DoMouseWheelForGui(const char* gui, PluginViewManager::ZCEventData& event) {
    return CallByName("ZP_DoMouseWheelForGui", gui, static_cast<void*>(&event));
}

int32_t ZCGraphicaProxyCalls::DoKeyDownForGui(const char* gui, PluginViewManager::ZCEventData& event, bool& handled) {
    return CallByName("ZP_DoKeyDownForGui", gui, static_cast<void*>(&event), &handled);
}

int32_t ZCGraphicaProxyCalls::DoTouchForGui(const char* gui, Utils::ZCStMemObj& touches, bool& handled) {
    return CallByName("ZP_DoTouchForGui", gui, &touches, &handled);
}

int32_t ZCGraphicaProxyCalls::DropFile(PluginViewManager::ZCEventData& event, const char* gui) {
    return fProxy.DropFile(event, gui);
}

int32_t ZCGraphicaProxyCalls::GetPluginInfo(uint32_t selector, uint32_t& value) {
    unsigned int v = 0;
    const int32_t result = fProxy.GetPluginInfo(selector, v);
    // Written on success only, so after a failure the caller keeps the value it came with.
    if (result == 0) value = v;
    return result;
}

int32_t ZCGraphicaProxyCalls::GetPluginInfo(uint32_t selector, bool& value) { return fProxy.GetPluginInfo(selector, value); }

int32_t ZCGraphicaProxyCalls::GetPluginInfo(uint32_t selector, ZCFixedStringBase& value) {
    return fProxy.GetPluginInfo(selector, value);
}

} // namespace qrQuarviV12_6_0_140
