/*
 * Reads how many numbered copies a control element stands for and builds each copy's name from a
 * shared pattern.
 */
#include "quarvilib/controls/GUIXMLIdenticalControls.h"

#include <cstring>

#include "quarvilib/foundation/xml/CXMLElement.h"

namespace qrQuarviV12_6_0_140::GUIXML {

int ReadXML_IdenticalControlAttr(const XML::CXMLElement* element, ZCFixedStringBase& name, int& count,
                                 unsigned& first) {
    first = ~0u;
    element->GetAttrib("Name", name);
    if (!element->GetAttrib("Num", count)) return 0;
    bool present = true;
    if (count > 1) {
        int initial = 0;
        present = element->GetAttrib("InitIndex", initial);
        if (present) {
            first = unsigned(initial);
            return 1;
        }
    }
    // Reached with a Num of 1 or less, or a larger one lacking InitIndex: Num 4 alone gives count
    // 1 and result 0.
    count = 1;
    return present ? 1 : 0;
}

ZCFixedStringBase& ChangeNameAccordingToIndex(const ZCFixedString<63>& name, int index, ZCFixedStringBase& out) {
    out.clear();
    const auto marker = name.find(kReplaceByIndex);
    // For index 3, "Gain" becomes "Gain3" and "BandReplaceByIndexGain" becomes "Band3Gain"; only
    // the marker found is replaced.
    if (marker == ZCFixedStringBase::npos) return out << name << index;
    const ZCFixedString<63> after(name.c_str() + marker + std::strlen(kReplaceByIndex));
    ZCFixedString<63> before(name);
    before.erase(static_cast<long long>(marker), before.size() - marker);
    return out << before << index << after;
}

} // namespace qrQuarviV12_6_0_140::GUIXML
