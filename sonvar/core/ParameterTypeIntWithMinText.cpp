/*
 * Puts a word in place of the number at the bottom of an integer range, and tries that word first
 * when reading text back.
 */
#include "sonvar/core/ParameterTypeIntWithMinText.h"

#include "sonvar/core/ParameterTypeText.h"

namespace Sonvar {

ParameterTypeIntWithMinText::ParameterTypeIntWithMinText(int32_t min, int32_t max, std::u16string unit,
                                                         std::u16string format, const char16_t* minText,
                                                         int32_t increment)
    : ParameterTypeInt(min, max, std::move(unit), std::move(format), increment),
      minText_(minText != nullptr ? minText : u"\u221E") {}

bool ParameterTypeIntWithMinText::toString(double normalized, char16_t* buffer, int32_t length) const {
    // The rounded value is compared, so on 0..10 a position of 0.04 still shows the word.
    if (toPlain(normalized) > min()) return writeBaseText(normalized, buffer, length);
    return ParameterTypeText::copyToBuffer(minText_, buffer, length);
}

bool ParameterTypeIntWithMinText::fromString(const char16_t* text, double& normalized) const {
    // The null test comes first because a string cannot be compared with a null pointer.
    if (text != nullptr && minText_ == text) {
        normalized = 0;
        return true;
    }
    return ParameterTypeInt::fromString(text, normalized);
}

} // namespace Sonvar
