#pragma once
// The plug-in view a GUI draws into, in the smallest form the algorithm's facade reads.

namespace platform {
class View;
}

namespace qrQuarviV12_6_0_140::PluginViewManager {

struct ZSPluginView {
    void* nativeView = nullptr; // the platform view behind it; not owned
    /** The view the plug-in's dialogs and menus show over, framed where the plug-in view lies in
        the window; null for none (they answer unconfirmed). Not owned. */
    const platform::View* dialogHost = nullptr;
};

} // namespace qrQuarviV12_6_0_140::PluginViewManager
