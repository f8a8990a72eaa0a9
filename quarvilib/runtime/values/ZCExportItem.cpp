/*
 * Links export items to member functions of the algorithm that exchange text under a key. Each
 * read calls the getter anew, so asking for the size and then the bytes makes two calls. Writes
 * hand the setter a terminated text, whichever form the data came in.
 */
#include "quarvilib/runtime/values/ZCExportItem.h"

#include <algorithm>

namespace qrQuarviV12_6_0_140 {

void ZCExportItem_call_alg_get_func_with_const_char::to_fixed_string(const char* key, ZCFixedStringBase& out) const {
    if (const char* value = text(key)) out << value;
}

void ZCExportItem_call_alg_get_func_with_const_char::copy_value(const char* key, void* destination,
                                                                std::size_t size) const {
    if (const char* value = text(key)) std::memcpy(destination, value, std::min(size, std::strlen(value)));
}

std::size_t ZCExportItem_call_alg_get_func_with_const_char::value_size(const char* key) const {
    const char* value = text(key);
    return value != nullptr ? std::strlen(value) : 0;
}

void ZCExportItem_call_alg_set_func_with_const_char::set_to_alg_function(const char* key, const void* data,
                                                                        std::size_t size) {
    if (size == kTerminatedText) {
        (fAlgorithm.*fSetter)(key, static_cast<const char*>(data));
        return;
    }
    const auto* bytes = static_cast<const char*>(data);
    ZCFixedString<kMaxBytesText> text;
    // Raw bytes may lack a terminator, so copying ends at `size`, at the capacity or at the first
    // zero byte: five bytes "ab\0cd" set "ab".
    for (std::size_t n = 0; n < size && n < kMaxBytesText && bytes[n] != '\0'; ++n) text << bytes[n];
    (fAlgorithm.*fSetter)(key, text.c_str());
}

} // namespace qrQuarviV12_6_0_140
