#pragma once
// A plug-in's side of a menu.

#include "brimvale/base/FUnknown.h"

namespace Brimvale {

class IMenuItem;

/** A plug-in's side of a menu: told of choices and asked whether an entry may be chosen. */
class IPluginMenuTarget : public FUnknown {
public:
    virtual void menuItemSelected(IMenuItem* item) = 0;
    /** 0 may be chosen, 3 the entry's own enabled state decides, other values may not. */
    virtual tresult canSelectMenuItem(IMenuItem* item) = 0;

protected:
    ~IPluginMenuTarget() = default;
};

} // namespace Brimvale
