#pragma once
// The component interfaces of menu entries and menus.

#include "brimvale/base/FUnknown.h"

namespace Brimvale {

class IMenu;
class IPluginMenuTarget;

/** One menu entry. Item types: 0 command, 1 sub-menu, 2 separator. */
class IMenuItem : public FUnknown {
public:
    static constexpr FUID iid{0x622E9493, 0x006541F6, 0xB1DF3CC2, 0x2293CCE6};

    virtual int32_t getItemType() = 0;
    virtual const char16_t* getTitle() = 0;
    virtual void setTitle(const char16_t* title) = 0;
    /** The menu holding the entry (no reference added), or null. */
    virtual IMenu* getParentMenu() = 0;
    /** Bit 0 enabled, bit 1 checked. */
    virtual int32_t getState() = 0;
    virtual tresult setState(int32_t bits) = 0;
    virtual int32_t getTag() = 0;
    virtual void setTag(int32_t tag) = 0;
    virtual tresult setPluginTarget(IPluginMenuTarget* target) = 0;
    virtual IPluginMenuTarget* getPluginTarget() = 0;

protected:
    ~IMenuItem() = default;
};

/** A plug-in's side of a menu: told of choices and asked whether an entry may be chosen. */
class IPluginMenuTarget : public FUnknown {
public:
    virtual void menuItemSelected(IMenuItem* item) = 0;
    /** 0 may be chosen, 3 the entry's own enabled state decides, other values may not. */
    virtual tresult canSelectMenuItem(IMenuItem* item) = 0;

protected:
    ~IPluginMenuTarget() = default;
};

/** A menu's entries. Codes: 0 success, 2 invalid argument. */
class IMenu : public FUnknown {
public:
    static constexpr FUID iid{0x12EF0904, 0x61EE43BC, 0x81EFD628, 0x3544BCB1};

    /** A null item appends a separator; the menu takes over the caller's reference. Negative
        index appends. */
    virtual tresult addMenuItem(FUnknown* item, int32_t index) = 0;
    /** From the application's command table: none in this system, null. */
    virtual IMenuItem* addRegisteredCommand(const char16_t* name) = 0;
    virtual tresult removeItem(FUnknown* item) = 0;
    virtual tresult removeAll() = 0;
    /** A direct leaf first, then the sub-menus in order. */
    virtual IMenuItem* findItemByTag(int32_t tag) = 0;
    virtual int32_t countItems() = 0;
    virtual IMenuItem* getItemAt(int32_t index) = 0;
    virtual int32_t countLeaves() = 0;
    /** Leaves numbered depth-first. */
    virtual IMenuItem* getLeafAt(int32_t index) = 0;
    virtual int32_t indexOfLeaf(FUnknown* item) = 0;

protected:
    ~IMenu() = default;
};

/** Showing a menu. */
class IMenu2 : public FUnknown {
public:
    static constexpr FUID iid{0xCD7AA5E1, 0x8C7D4341, 0xAA35ED30, 0x19171C07};

    /** 0 when an entry was chosen (its tag into outTag), 1 otherwise. */
    virtual tresult popup(int32_t x, int32_t y, int32_t checkIndex, int32_t* outTag, int32_t highlightTag) = 0;

protected:
    ~IMenu2() = default;
};

} // namespace Brimvale
