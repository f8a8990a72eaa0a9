/*
 * Builds the name of a repeated control from a pattern and an index, editing a std::string copy
 * before assigning the result to out.
 */
#include "quarvilib/gui/standard/ControlNames.h"

#include <string>

namespace qrQuarviV12_6_0_140 {

void ChangeNameAccordingToIndex(const char* name, int index, ZCFixedStringBase& out) {
    static constexpr const char kMark[] = "ReplaceByIndex";
    std::string text = name != nullptr ? name : "";
    const std::size_t mark = text.find(kMark);
    // With index 3, "BandReplaceByIndexGain" becomes "Band3Gain" and "Band" becomes "Band3"; only
    // the first mark is replaced, and a null name gives "3".
    if (mark == std::string::npos) text += std::to_string(index);
    else text.replace(mark, sizeof kMark - 1, std::to_string(index));
    out = text.c_str();
}

} // namespace qrQuarviV12_6_0_140
