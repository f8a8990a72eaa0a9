#pragma once
// Popup menus built item by item and shown in a plug-in view, in the smallest form the controls'
// MIDI menus need; tests script the user's choice.
#include <cstdint>
#include <functional>

#include "quarvilib/gui/PluginViewMenus.h"
#include "quarvilib/gui/ZCMenuCreationOptions.h"

namespace qrQuarviV12_6_0_140 {

namespace PluginViewManager {

/** A new empty menu; 0. */
int CreatePopupMenu(const ZCMenuCreationOptions& options, ZSMenu*& menu);
/** Appends the item; -1 for a null menu, else 0. */
int AddMenuItem(ZSMenu* menu, const ZCMenuItemInfo& item);

} // namespace PluginViewManager

/** Builds and shows one popup menu; the menu is disposed with the object. */
class ZCPopupMenu {
public:
    using Item = PluginViewManager::ZCMenuItemInfo;
    /** Answers 0 with the chosen item filled, or PluginViewManager::kNoItemChosen. */
    using Chooser = std::function<int(const ZSMenu& menu, Item& chosen)>;

    explicit ZCPopupMenu(int16_t menuId);
    ~ZCPopupMenu();
    ZCPopupMenu(const ZCPopupMenu&) = delete;
    ZCPopupMenu& operator=(const ZCPopupMenu&) = delete;

    /** The creation's result (0: the menu exists). */
    int CreationResult() const { return fCreated; }
    ZSMenu* Menu() const { return fMenu; }
    int AddItem(const char* text, int64_t userData, bool enabled = true, bool checked = false);
    int AddSeparator();
    /** The scripted chooser when one is set, else the native popup of the view. */
    int Activate(const PluginViewManager::ZCPopupActivateInfo& where, Item& chosen) const;

    /** Replaces the user for every menu shown from now on; an empty one restores the view. */
    static void SetChooserForTesting(Chooser chooser);

private:
    ZSMenu* fMenu = nullptr;
    int fCreated = 0;
};

} // namespace qrQuarviV12_6_0_140
