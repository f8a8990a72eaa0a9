#pragma once
// The window a plug-in view is shown in, as the host hands it over: its native handle, which on
// this shell is the plug-in view (`ZSPluginView*`) the plug-in's window activation takes.
// Main thread.

namespace qrQuarviV12_6_0_140 {

class ZCPluginViewParentWin {
public:
    ZCPluginViewParentWin() = default;
    explicit ZCPluginViewParentWin(void* nativeHandle) : fNativeHandle(nativeHandle) {}
    void* GetNativeHandle() const { return fNativeHandle; }

private:
    void* fNativeHandle = nullptr;
};

} // namespace qrQuarviV12_6_0_140
