#pragma once
// The plug-in view a GUI draws into, in the smallest form the algorithm's facade reads.

#include <functional>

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
};

} // namespace qrQuarviV12_6_0_140::PluginViewManager
