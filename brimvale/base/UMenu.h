#pragma once
// A menu: an ordered list of entries, sub-menus among them.

#include "brimvale/base/CmArray.h"
#include "brimvale/base/IMenu.h"
#include "brimvale/base/IMenu2.h"
#include "brimvale/base/UMenuItem.h"

namespace Brimvale {

class UCommandMenuItem;

/** Holds one reference to each entry. Leaves (entries that are not sub-menus) are numbered
    depth-first. This system has no platform menus: attaching answers null and a popup chooses
    nothing. */
class UMenu : public UMenuItem, public IMenu, public IMenu2 {
    BRIMVALE_CLASS(UMenu, UMenuItem)
public:
    /** The nameless records: an empty menu by the IMenu id, and the platform factory's (none). */
    static MetaClass menuIdRecord;
    static MetaClass platformIdRecord;

    explicit UMenu(const char16_t* title = u"", uint32_t flags = 0, FUnknown* attachment = nullptr);
    ~UMenu() override;

    tresult findInterface(const FUID& iid, void** obj) override;
    uint32_t retain() override { return CmObject::retain(); }
    uint32_t release() override { return CmObject::release(); }

    UMenu* getSubMenu() override { return this; }
    /** Forced off: false; fixed (here or above): the enabled bit; else refreshes every entry's
        enabled state and answers whether it has entries. */
    bool canSelect() override;

    /** Takes over the caller's reference; -1 appends. Answers the item. */
    UMenuItem* insertItem(UMenuItem* item, int32_t index);
    UMenuItem* addItem(UMenuItem* item) { return insertItem(item, -1); }
    /** A new entry (target not owned); null for a null title. */
    UCommandMenuItem* addCommandItem(const char16_t* title, int32_t tag, CmObject* target, FUnknown* attachment,
                                     uint32_t flags);
    /** The first direct entry with that title (case-sensitive), or null. */
    UMenuItem* findItem(const char16_t* title);
    UMenuItem* itemAt(int32_t index) const;

    // IMenu
    tresult addMenuItem(FUnknown* item, int32_t index) override;
    IMenuItem* addRegisteredCommand(const char16_t* /*name*/) override { return nullptr; }
    tresult removeItem(FUnknown* item) override;
    tresult removeAll() override;
    IMenuItem* findItemByTag(int32_t tag) override;
    int32_t countItems() override { return entries_.count(); }
    IMenuItem* getItemAt(int32_t index) override { return itemAt(index); }
    int32_t countLeaves() override;
    IMenuItem* getLeafAt(int32_t index) override { return leafAt(index); }
    int32_t indexOfLeaf(FUnknown* item) override;
    // IMenu2
    tresult popup(int32_t x, int32_t y, int32_t checkIndex, int32_t* outTag, int32_t highlightTag) override;

    UMenuItem* leafAt(int32_t index);
    /** The flat index of the entry (by identity); -1 when absent. */
    int32_t indexOfLeafItem(const UMenuItem* item);

private:
    /** Whether this menu or a menu above it fixes its state. */
    bool stateFixedAbove() const;
    UMenuItem* leafAt(int32_t index, int32_t& counted);
    int32_t indexOfLeafItem(const UMenuItem* item, int32_t& counted);
    UMenuItem* leafWithTag(int32_t tag);

    CmArray entries_;
};

} // namespace Brimvale
