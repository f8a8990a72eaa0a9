#pragma once
// Small pieces shared by the preset readers and writers.
#include <functional>
#include <string>
#include <string_view>

namespace qrQuarviV12_6_0_140 {
namespace XML {
class CXMLElement;
}
namespace Preset {

/** A boolean element text: "false" and "0" are false, anything else (empty text too) true. */
bool ReadBoolText(const std::string& text);
/** True when the text is not empty and holds only "0123456789,."; then every "," became ".". */
bool CommaToPointInNumber(std::string& text);
/** Calls `piece` for each non-empty piece of the text between any of the separators. */
void ForEachPiece(std::string_view text, const char* separators, const std::function<void(std::string_view)>& piece);
/** Same name, text, CDATA mark, attribute store (order counts) and children, recursively. */
bool CompareXMLTrees(const XML::CXMLElement& x, const XML::CXMLElement& y);

} // namespace Preset
} // namespace qrQuarviV12_6_0_140
