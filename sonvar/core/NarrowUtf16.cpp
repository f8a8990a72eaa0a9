/*
 * Narrows UTF-16 by dropping high bytes, so U+0141 becomes 0x41; null input gives empty text.
 */
#include "sonvar/core/NarrowUtf16.h"

namespace Sonvar {

void narrowUtf16(std::string& out, const uint8_t* bytes, int32_t byteLength) {
    out.clear();
    if (bytes == nullptr) return;
    for (int32_t i = 0; i + 1 < byteLength; i += 2) {
        if (bytes[i] == 0 && bytes[i + 1] == 0) break;
        out.push_back(char(bytes[i]));
    }
}

} // namespace Sonvar
