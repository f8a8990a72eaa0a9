#include "quarvilib/foundation/strings/ZC16BytesID.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "quarvilib/foundation/strings/ZCBase64.h"

namespace qrQuarviV12_6_0_140 {

ZC16BytesID::ZC16BytesID(const void* bytes) {
    if (bytes) std::memcpy(bytes_, bytes, kSize);
}

void ZC16BytesID::clear() {
    std::memset(bytes_, 0, kSize);
}

bool ZC16BytesID::IsDefault() const {
    return std::all_of(std::begin(bytes_), std::end(bytes_), [](std::uint8_t byte) { return byte == 0; });
}

std::string ZC16BytesID::Encode() const {
    std::string text;
    ZCBase64::Encode(bytes_, kSize, text);
    return text;
}

int ZC16BytesID::Decode(const std::string& text) {
    clear();
    std::vector<std::uint8_t> decoded;
    const int code = ZCBase64::Decode(text.data(), text.size(), decoded);
    if (code != eNoErr) return code;
    if (!decoded.empty()) std::memcpy(bytes_, decoded.data(), std::min(decoded.size(), kSize));
    return eNoErr;
}

bool ZC16BytesID::operator==(const ZC16BytesID& other) const {
    return std::memcmp(bytes_, other.bytes_, kSize) == 0;
}

bool ZC16BytesID::operator<(const ZC16BytesID& other) const {
    return std::memcmp(bytes_, other.bytes_, kSize) < 0;
}

} // namespace qrQuarviV12_6_0_140
