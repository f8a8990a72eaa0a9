/*
 * Keeps renamed menu items compatible with their former names in the exact text form. Writing
 * gives a patched item's old text, and reading turns that old text into the new one before the
 * inherited lookup. Items without a patch pass straight through.
 */
#include "sonvar/core/ParameterTypePatchedMenuStringList.h"

#include "brimvale/base/ConstString.h"
#include "sonvar/core/ParameterTypeText.h"

namespace Sonvar {

ParameterTypePatchedMenuStringList::ParameterTypePatchedMenuStringList(int32_t count,
                                                                       std::initializer_list<const char16_t*> items,
                                                                       std::initializer_list<Patch> patches)
    : ParameterTypeMenuStringList(count, items) {
    // Null texts become empty, and a later patch for the same index replaces an earlier one.
    for (const Patch& patch : patches)
        patches_[patch.index] = {patch.oldText != nullptr ? patch.oldText : u"",
                                 patch.newText != nullptr ? patch.newText : u""};
}

bool ParameterTypePatchedMenuStringList::toExactString(double normalized, char16_t* buffer, int32_t length) const {
    const auto found = patches_.find(int32_t(plainInteger(normalized)));
    if (found == patches_.end()) return ParameterTypeMenuStringList::toExactString(normalized, buffer, length);
    // Only the last part of the menu path is written.
    return ParameterTypeText::copyToBuffer(ParameterTypeText::leafView(found->second.first), buffer, length);
}

bool ParameterTypePatchedMenuStringList::fromExactString(const char16_t* text, double& normalized) const {
    if (text != nullptr) {
        const Brimvale::ConstString stored(text);
        for (const auto& [index, texts] : patches_) {
            // Matching the ending lets a text with a menu path in front still be recognized. Empty
            // old texts are skipped because any string ends with an empty one.
            if (!texts.first.empty() && stored.endsWith(Brimvale::ConstString(texts.first.c_str()), true))
                return ParameterTypeMenuStringList::fromExactString(
                    ParameterTypeText::leafName(texts.second).c_str(), normalized);
        }
    }
    // Reached for null too, so the inherited method decides what null means.
    return ParameterTypeMenuStringList::fromExactString(text, normalized);
}

} // namespace Sonvar
