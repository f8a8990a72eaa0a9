/*
 * Narrows a UTF-16 text to ASCII, with '?' for other units, then reads one number from it by the
 * rule of the build; a null text counts as empty.
 */
#include "brimvale/effects/beatloom/BeatloomParameter.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace Brimvale::Beatloom::inline BRIMVALE_SIDE {

bool BeatloomParameter::parseValue(const char16_t* text, Kmx::ParamValue& valueNormalized) {
    std::string narrow;
    for (int32_t i = 0; text != nullptr && text[i] != 0 && i < Kmx::kTextUnits; ++i) {
        narrow.push_back(text[i] < 0x80 ? static_cast<char>(text[i]) : '?');
    }
    if constexpr (kAppSide) {
        // Only the first comma changes: "1,234,5" reads as 1.234.
        if (const size_t comma = narrow.find(','); comma != std::string::npos) {
            narrow[comma] = '.';
        }
        // For "x 0,5" the try at 'x' fails and the next skips the space and reads 0.5. When no
        // position works, valueNormalized stays as it was.
        for (size_t from = 0; from < narrow.size(); ++from) {
            double value = 0.0;
            if (std::sscanf(narrow.c_str() + from, "%lf", &value) == 1) {
                valueNormalized = value;
                return true;
            }
        }
        return false;
    } else {
        valueNormalized = std::strtod(narrow.c_str(), nullptr);
        return true;
    }
}

} // namespace Brimvale::Beatloom::inline BRIMVALE_SIDE
