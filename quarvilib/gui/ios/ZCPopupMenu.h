#pragma once
// Popup menus shown in a plug-in view: built from an item tree (sub-menus become native
// sub-menus) or item by item; tests script the user's choice.
#include <cstdint>
#include <functional>
#include <vector>

#include "quarvilib/foundation/resources/ResHandles.h"
#include "quarvilib/gui/PluginViewManagerPopupMenuItem.h"
#include "quarvilib/gui/PluginViewMenus.h"
#include "quarvilib/gui/ZCMenuCreationOptions.h"

namespace qrQuarviV12_6_0_140 {

/** Owns the native menus it creates; they are disposed with it. */
class ZCPopupMenu {
public:
    using Item = PluginViewManager::ZCMenuItemInfo;
    using ItemData = PluginViewManager::ZCPopupMenuItemData;
    /** Answers 0 with the chosen item filled, or PluginViewManager::kNoItemChosen. */
    using Chooser = std::function<int(const ZSMenu& menu, Item& chosen)>;

    /** An empty menu of that id, built item by item. */
    explicit ZCPopupMenu(int16_t menuId);
    /** For CreatePopUpMenu; item images load from the container (and the view). */
    ZCPopupMenu(ZTResContainerType* container, int16_t fontSize);
    ZCPopupMenu(ZTResContainerType* container, PluginViewManager::ZSPluginView* view, int16_t fontSize);
    virtual ~ZCPopupMenu();
    ZCPopupMenu(const ZCPopupMenu&) = delete;
    ZCPopupMenu& operator=(const ZCPopupMenu&) = delete;

    /** The native menus of the tree's root children; a sub-menu gets the next id after the
        first sub-menu id. -1 for an empty root; building stops at the first failing item. */
    int CreatePopUpMenu(const PluginViewManager::ZCPopupMenuData& data, int16_t menuId, int16_t firstSubMenuId,
                        const PluginViewManager::ZCMenuCreationOptions& options);
    int CreatePopUpMenu(const PluginViewManager::ZCPopupMenuData& data, int16_t menuId, int16_t firstSubMenuId);
    static PluginViewManager::ZCMenuCreationOptions GetMenuCreationOptionsFromPopupMenuData(
        const PluginViewManager::ZCPopupMenuData& data);
    /** Shows the root menu; the chosen item (cleared when none) in `chosen`. */
    int ActivatePopupMenu(PluginViewManager::ZSPluginView* view, ZCPoint2D<short> point, double scale,
                          ZCPoint2D<short> parentOffset, Item& chosen, bool flag, void* userPointer);
    /** The sub-menus, last first, then the root. */
    void ClearMenus();

    /** The creation's result (0: the menu exists). */
    int CreationResult() const { return fCreated; }
    ZSMenu* Menu() const { return fMenu; }
    const std::vector<ZSMenu*>& SubMenus() const { return fSubMenus; }
    int AddItem(const char* text, int64_t userData, bool enabled = true, bool checked = false);
    int AddSeparator();
    /** The scripted chooser when one is set, else the native popup of the view. */
    int Activate(const PluginViewManager::ZCPopupActivateInfo& where, Item& chosen) const;

    /** Replaces the user for every menu shown from now on; an empty one restores the view. */
    static void SetChooserForTesting(Chooser chooser);

private:
    int addMenuItems(ZSMenu* menu, const ItemData& parent, int16_t menuId);
    int addMenuItem(ZSMenu* menu, const ItemData& item, int16_t menuId);
    int addSubMenuItem(ZSMenu* menu, const ItemData& item, int16_t menuId);

    ZSMenu* fMenu = nullptr;
    int fCreated = 0;
    std::vector<ZSMenu*> fSubMenus;
    int16_t fFontSize = 14;
    int16_t fNextSubMenuId = 0;
    ZTResContainerType* fContainer = nullptr;      // not owned
    PluginViewManager::ZSPluginView* fView = nullptr; // not owned
};

} // namespace qrQuarviV12_6_0_140
