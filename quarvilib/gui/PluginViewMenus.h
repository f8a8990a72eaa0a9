#pragma once
// Native popup menus of the plug-in view, in the smallest form the parameter extensions and the
// dynamic popup need: a menu is its list of items; showing one needs a plug-in view.

#include <cstdint>
#include <vector>

#include "quarvilib/foundation/strings/ZCFixedString.h"
#include "quarvilib/gui/ZCPoint2D.h"

namespace qrQuarviV12_6_0_140 {

namespace PluginViewManager {

/** One item of a popup menu: its text, its code and its flags. */
struct ZCMenuItemInfo {
    static constexpr uint32_t kSeparator = 0x1;
    static constexpr uint32_t kDisabled = 0x4;
    static constexpr uint32_t kChecked = 0x8;

    ZCFixedString<255> text;
    int64_t userData = 0;
    uint32_t flags = 0;
};

struct ZSPluginView;

/** Where a popup opens: the view (not owned) and the point in it. */
struct ZCPopupActivateInfo {
    ZSPluginView* view = nullptr;
    ZCPoint2D<short> location;
};

} // namespace PluginViewManager

/** A native popup menu: its items in order. */
struct ZSMenu {
    std::vector<PluginViewManager::ZCMenuItemInfo> items;
};

namespace PluginViewManager {

/** The answer of ActivatePopup when the menu closed without a choice. */
inline constexpr int kNoItemChosen = -2;

/** Releases the menu and leaves the pointer null; a null menu is left alone. */
void DisposeMenu(ZSMenu*& menu);
/** Shows the menu and fills the chosen item: 0 when one was chosen, kNoItemChosen when none was.
    Without a plug-in view nothing is shown and nothing is chosen. */
int ActivatePopup(const ZCPopupActivateInfo& info, const ZSMenu& menu, ZCMenuItemInfo& chosen);

} // namespace PluginViewManager

} // namespace qrQuarviV12_6_0_140
