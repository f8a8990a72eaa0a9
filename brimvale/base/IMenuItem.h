#pragma once
// The component interface of menu entries.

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

} // namespace Brimvale
