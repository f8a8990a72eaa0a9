#pragma once
// The component interface of a menu's entries.

#include "brimvale/base/FUnknown.h"

namespace Brimvale {

class IMenuItem;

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

} // namespace Brimvale
