#pragma once
// A menu list whose stored texts of some items were renamed: old texts still read.

#include <map>
#include <utility>

#include "sonvar/core/ParameterTypeMenuStringList.h"

namespace Sonvar {

class ParameterTypePatchedMenuStringList final : public ParameterTypeMenuStringList {
    BRIMVALE_CLASS(ParameterTypePatchedMenuStringList, ParameterTypeMenuStringList)
public:
    /** One renamed item: its index, the text stored before and the text it has now. */
    struct Patch {
        int32_t index;
        const char16_t* oldText;
        const char16_t* newText;
    };

    ParameterTypePatchedMenuStringList(int32_t count, std::initializer_list<const char16_t*> items,
                                       std::initializer_list<Patch> patches);

    /** A patched index writes the leaf name of its old text; others as the list. */
    bool toExactString(double normalized, char16_t* buffer, int32_t length) const override;
    /** A text that ends with a patch's old text (ignoring case) reads as its new text. */
    bool fromExactString(const char16_t* text, double& normalized) const override;
    ParameterType* clone() const override { return new ParameterTypePatchedMenuStringList(*this); }

private:
    std::map<int32_t, std::pair<std::u16string, std::u16string>> patches_;
};

} // namespace Sonvar
