#pragma once
// The component interface of a value whose choices are the entries of a menu.

#include "brimvale/base/FUnknown.h"

namespace Brimvale {

class IMenu;

class IOptionMenu : public FUnknown {
public:
    static constexpr FUID iid{0x26288B25, 0x9C3943DA, 0x9C4CA12D, 0xB682160E};

    /** Values are entry tags (true) or flat leaf positions. */
    virtual void setTagMode(bool on) = 0;
    virtual bool isTagMode() = 0;
    /** No reference added; null without a menu. */
    virtual IMenu* getMenu() = 0;
    virtual void updateRange() = 0;
    virtual void beforePopup() = 0;

protected:
    ~IOptionMenu() = default;
};

} // namespace Brimvale
