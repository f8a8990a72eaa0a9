#pragma once
// A "Control" element of a control-order list standing for several controls of consecutive
// numbers ("Num" copies from "InitIndex" on), and the names of those copies.

#include "quarvilib/foundation/strings/ZCFixedString.h"

namespace qrQuarviV12_6_0_140 {
namespace XML {
class CXMLElement;
}

namespace GUIXML {

/** The marker in a name that the copy's number replaces. */
inline constexpr const char* kReplaceByIndex = "ReplaceByIndex";

/** Reads "Name", "Num" and "InitIndex": first becomes all ones; without "Num" the count stays
    as the caller set it; the count stays above 1 only when "InitIndex" is given too, which then
    sets first. Nonzero when the last attribute looked up was present. */
int ReadXML_IdenticalControlAttr(const XML::CXMLElement* element, ZCFixedStringBase& name, int& count,
                                 unsigned& first);

/** The name of copy `index`: the marker replaced by the decimal index, or the index appended
    when the name has no marker. Cut at the capacity of `out`; answers out. */
ZCFixedStringBase& ChangeNameAccordingToIndex(const ZCFixedString<63>& name, int index, ZCFixedStringBase& out);

} // namespace GUIXML
} // namespace qrQuarviV12_6_0_140
