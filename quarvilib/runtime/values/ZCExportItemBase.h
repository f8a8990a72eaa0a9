#pragma once
// The interface of an export item: an object that answers a key with a value as text, as raw
// bytes, with a type name and a byte size, and may take a written value.
// Called from the host's threads through the container, with its lock released.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "quarvilib/foundation/strings/ZCFixedString.h"

namespace qrQuarviV12_6_0_140 {

class ZCExportItemBase {
public:
    /** The size set_to_alg_function gets for data that are a terminated text. */
    static constexpr std::size_t kTerminatedText = SIZE_MAX;

    virtual ~ZCExportItemBase() = default;
    /** Appends the text form for `key` to `text` (nothing is cleared first). */
    virtual void to_fixed_string(const char* key, ZCFixedStringBase& text) const = 0;
    /** Takes `data` (a terminated text, or `size` raw bytes) for `key`; read-only items ignore it. */
    virtual void set_to_alg_function(const char* key, const void* data, std::size_t size) {
        (void)key;
        (void)data;
        (void)size;
    }
    /** The type name for `key`, or null. */
    virtual const char* type_name(const char* key) const = 0;
    /** Writes the byte form (at most `size` bytes, the container checks the size first). */
    virtual void copy_value(const char* key, void* destination, std::size_t size) const = 0;
    virtual std::size_t value_size(const char* key) const = 0;
};

/** The byte form of a fixed-capacity text as the record's size: three words (begin pointer,
    length, end pointer) then the buffer. The pointer words are zero: no address leaves the
    plug-in; the buffer holds the characters, zero-filled. */
template <std::size_t N> void CopyFixedStringBytes(const ZCFixedString<N>& text, void* destination) {
    constexpr std::size_t kWords = 3 * sizeof(uint64_t);
    static_assert(sizeof(ZCFixedString<N>) == kWords + N + 1, "record of three words and the buffer");
    auto* bytes = static_cast<uint8_t*>(destination);
    std::memset(bytes, 0, sizeof(ZCFixedString<N>));
    const uint64_t length = text.size();
    std::memcpy(bytes + sizeof(uint64_t), &length, sizeof length);
    std::memcpy(bytes + kWords, text.c_str(), text.size());
}

} // namespace qrQuarviV12_6_0_140
