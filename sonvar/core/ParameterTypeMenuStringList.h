#pragma once
// A list parameter whose items form a menu: "~" starts a separated group, "\" nests sub-menus.

#include "sonvar/core/ParameterTypeStringList.h"

namespace Brimvale {
class UMenu;
}

namespace Sonvar {

/** Items are compared by their leaf names. A list built with a positive count keeps the range
    0..1 until addStrings. */
class ParameterTypeMenuStringList : public ParameterTypeStringList {
    BRIMVALE_CLASS(ParameterTypeMenuStringList, ParameterTypeStringList)
public:
    /** Empty; fill it with addStrings. */
    ParameterTypeMenuStringList();
    ParameterTypeMenuStringList(int32_t count, std::initializer_list<const char16_t*> items);

    /** A menu value whose menu holds one command item per list item (tag = index). */
    Brimvale::Binding::Value* createValue() override;
    ParameterType* clone() const override { return new ParameterTypeMenuStringList(*this); }

protected:
    /** Places every item in `menu` as the menu value shows it. */
    void buildMenu(Brimvale::UMenu& menu) const;
};

} // namespace Sonvar
