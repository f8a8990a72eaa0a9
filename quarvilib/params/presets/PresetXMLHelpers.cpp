#include "quarvilib/params/presets/PresetXMLHelpers.h"

#include "quarvilib/foundation/xml/CXMLElement.h"

namespace qrQuarviV12_6_0_140::Preset {

bool ReadBoolText(const std::string& text) { return text != "false" && text != "0"; }

bool CommaToPointInNumber(std::string& text) {
    if (text.empty() || text.find_first_not_of("0123456789,.") != std::string::npos) return false;
    for (char& c : text)
        if (c == ',') c = '.';
    return true;
}

void ForEachPiece(std::string_view text, const char* separators, const std::function<void(std::string_view)>& piece) {
    std::size_t position = 0;
    while (position < text.size()) {
        const std::size_t start = text.find_first_not_of(separators, position);
        if (start == std::string_view::npos) return;
        std::size_t end = text.find_first_of(separators, start);
        if (end == std::string_view::npos) end = text.size();
        piece(text.substr(start, end - start));
        position = end;
    }
}

bool CompareXMLTrees(const XML::CXMLElement& x, const XML::CXMLElement& y) {
    if (y.GetName().empty() || !(x.GetName() == y.GetName().c_str())) return false;
    if (x.GetText() != y.GetText() || x.IsCDATA() != y.IsCDATA()) return false;
    if (x.GetAttribStore() != y.GetAttribStore()) return false;
    const auto& a = x.GetSubElements();
    const auto& b = y.GetSubElements();
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!CompareXMLTrees(*a[i], *b[i])) return false;
    return true;
}

} // namespace qrQuarviV12_6_0_140::Preset
