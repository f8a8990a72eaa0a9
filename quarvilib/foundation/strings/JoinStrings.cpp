#include "quarvilib/foundation/strings/JoinStrings.h"

#include "quarvilib/foundation/errors/CatchErrorCodes.h"

namespace qrQuarviV12_6_0_140 {

namespace {

constexpr int kLeastLineLength = 1;

} // namespace

int JoinStrings(const std::vector<ZCFixedString<31>>& texts, const char* separator, std::string& out) {
    return JoinStringsWithLineBreaks(texts, separator, out, 0);
}

int JoinStringsWithLineBreaks(const std::vector<ZCFixedString<31>>& texts, const char* separator,
                              std::string& out, int perLine) {
    const std::size_t sizeBefore = out.size();
    const int code = CatchErrorCodes([&] {
        const bool breaksLines = perLine >= kLeastLineLength;
        std::size_t inLine = 0; // texts on the current line
        for (const auto& text : texts) {
            if (inLine > 0 && separator) out += separator;
            out.append(text.c_str(), text.size());
            ++inLine;
            if (breaksLines && inLine == std::size_t(perLine)) {
                out += '\n';
                inLine = 0;
            }
        }
        if (breaksLines && !texts.empty() && inLine == 0) out.pop_back(); // the last text ended a line
        return int(eNoErr);
    });
    if (code != eNoErr) out.resize(sizeBefore);
    return code;
}

} // namespace qrQuarviV12_6_0_140
