#pragma once
// Numbers read from XML texts as an input string stream reads them.

#include <locale>
#include <sstream>
#include <string>

namespace qrQuarviV12_6_0_140::XML {

/** Standard extraction in the "C" locale: leading white space skipped, reading stops at the
    first character that cannot continue the number; no number gives 0, a value beyond the type
    its nearest limit. */
template <typename T> void ExtractNumber(const char* text, T& value) {
    std::istringstream stream{std::string(text ? text : "")};
    stream.imbue(std::locale::classic());
    stream >> value;
}

} // namespace qrQuarviV12_6_0_140::XML
