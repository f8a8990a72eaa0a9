#include "quarvilib/foundation/resources/ZCResKey.h"

#include <cstring>

#include "quarvilib/foundation/resources/ZCDefaultResConvert.h"
#include "quarvilib/foundation/strings/ZCFourCC.h"

namespace qrQuarviV12_6_0_140 {

ZCResKey::ZCResKey() : fType("????"), fConverter(ZCDefaultResConvert::Shared()) {}

ZCResKey::ZCResKey(const Text& type, int16_t identifier)
    : fType(type), fConverter(ZCDefaultResConvert::Shared()) {
    fID << static_cast<int>(identifier);
}

ZCResKey::ZCResKey(const Text& type, const Text& identifier)
    : fType(type), fID(identifier), fConverter(ZCDefaultResConvert::Shared()) {}

ZCResKey::ZCResKey(const Text& type, const ZCFourCC& identifier)
    : fType(type), fID(identifier.GetString()), fConverter(ZCDefaultResConvert::Shared()) {}

ZCFixedString<127> ZCResKey::str(char separator) const {
    ZCFixedString<127> text;
    text << fType << separator << fID;
    if (!fSubKey.empty()) text << '!' << fSubKey;
    return text;
}

bool operator==(const ZCResKey& a, const ZCResKey& b) {
    return std::strcmp(a.fType.c_str(), b.fType.c_str()) == 0 &&
           std::strcmp(a.fID.c_str(), b.fID.c_str()) == 0;
}

bool operator<(const ZCResKey& a, const ZCResKey& b) {
    if (const int type = std::strcmp(a.fType.c_str(), b.fType.c_str()); type != 0) return type < 0;
    if (const int id = std::strcmp(a.fID.c_str(), b.fID.c_str()); id != 0) return id < 0;
    return std::strcmp(a.fSubKey.c_str(), b.fSubKey.c_str()) < 0;
}

} // namespace qrQuarviV12_6_0_140
