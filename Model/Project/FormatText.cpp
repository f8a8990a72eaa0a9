/*
 * Formats in two passes, first measuring with a copy of the arguments because a va_list cannot be
 * read twice, then printing with room for the terminating zero.
 */
#include "Model/Project/FormatText.h"

#include <cstdarg>

#include "platform/Text.h"

namespace tonaro {

std::string formatText(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list measure;
    va_copy(measure, args);
    const int length = platform::vprintC(nullptr, 0, format, measure);
    va_end(measure);
    std::string text;
    if (length > 0) {
        text.resize(size_t(length) + 1);
        platform::vprintC(text.data(), text.size(), format, args);
        text.resize(size_t(length));
    }
    va_end(args);
    return text;
}

} // namespace tonaro
