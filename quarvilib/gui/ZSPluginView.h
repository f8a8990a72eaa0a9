#pragma once
// The plug-in view a GUI draws into, and where its host shows its popups and dialogs.

#include <functional>

namespace platform {
class View;
}

namespace qrQuarviV12_6_0_140::PluginViewManager {

/** Where a host shows a plug-in view: its origin in the window's points and its points per plug-in point. */
struct ZCHostedPlace {
    double x = 0, y = 0;
    double scale = 1;
};

struct ZSPluginView {
    void* nativeView = nullptr; // the platform view behind it; not owned
    /** Set by a host that shows the view in a layer of its own rather than as a QuarviView (empty for
        those): the place its popups and text boxes open over. Main thread. */
    std::function<ZCHostedPlace()> hostedPlace;
    /** The view the plug-in's dialogs and menus show over, framed where the plug-in view lies in
        the window; null for none (they answer unconfirmed). Not owned. */
    const platform::View* dialogHost = nullptr;
};

} // namespace qrQuarviV12_6_0_140::PluginViewManager
