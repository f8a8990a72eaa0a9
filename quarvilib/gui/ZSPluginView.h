#pragma once
// The plug-in view a GUI draws into, in the smallest form the algorithm's facade reads.

namespace qrQuarviV12_6_0_140::PluginViewManager {

struct ZSPluginView {
    void* nativeView = nullptr; // the platform view behind it; not owned
};

} // namespace qrQuarviV12_6_0_140::PluginViewManager
