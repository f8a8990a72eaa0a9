#pragma once
// The plug-in GUI calls of the graphics view over a loaded plug-in: its C functions by name.
// Main thread, as the graphics view that calls it.

#include "hostrel/graphics/ZCPluginGraphicaCalls.h"

namespace qrQuarviV12_6_0_140 {

class ZCPluginInstanceProxy;

/** Each call answers -8013 when the plug-in library is not loaded or lacks the function. */
class HOSTREL_API ZCGraphicaProxyCalls final : public ZCGraphicaPluginCalls {
public:
    explicit ZCGraphicaProxyCalls(ZCPluginInstanceProxy& proxy) : fProxy(proxy) {}
    bool IsValid() const override;
    int32_t GetViewRectForGui(const char* gui, ZURect<short>& rect) override;
    double GetPluginValue_double(const char* key, double fallback) override;
    int32_t SetPluginValue_double(const char* key, double value) override;
    int32_t SetPluginValue_uint32_t(const char* key, uint32_t value) override;
    int32_t GetDrawInstructionsForGui(const char* gui, Utils::ZCStMemObj& stream) override;
    int32_t MetersReadFromDSP() override;
    int32_t DoIdleAlg() override;
    int32_t ActivateWindowForGui(const char* gui, void* view) override;
    int32_t DeactivateWindowForGui(const char* gui) override;
    int32_t DoMouseDownForGui(const char* gui, PluginViewManager::ZCEventData& event) override;
    int32_t DoMouseUpForGui(const char* gui, PluginViewManager::ZCEventData& event) override;
    int32_t DoMouseMoveForGui(const char* gui, PluginViewManager::ZCEventData& event) override;
    int32_t DoMouseWheelForGui(const char* gui, PluginViewManager::ZCEventData& event) override;
    int32_t DoKeyDownForGui(const char* gui, PluginViewManager::ZCEventData& event, bool& handled) override;
    int32_t DoTouchForGui(const char* gui, Utils::ZCStMemObj& touches, bool& handled) override;
    int32_t DropFile(PluginViewManager::ZCEventData& event, const char* gui) override;
    int32_t GetPluginInfo(uint32_t selector, uint32_t& value) override;
    int32_t GetPluginInfo(uint32_t selector, bool& value) override;
    int32_t GetPluginInfo(uint32_t selector, ZCFixedStringBase& value) override;

private:
    template <typename... Args> int32_t CallByName(const char* name, Args... args);
    ZCPluginInstanceProxy& fProxy;
};

} // namespace qrQuarviV12_6_0_140
