/*
 * Converts a 16-byte identifier to and from hex text for archives and attribute sets. Writing to
 * either goes through toString. Reading differs: archives use the lenient decodeText, which
 * accepts short or malformed text, while attributes go through the strict fromString and can fail.
 */
#include "brimvale/base/CmUID.h"

#include <cstring>

#include "brimvale/base/FAttributes.h"
#include "brimvale/base/String.h"
#include "brimvale/base/StringStreamEncoding.h"

namespace Brimvale {

constinit MetaClass CmUID::classRecord{MetaClass::Listed{}, "CmUID", &createObject<CmUID>,
                                       &CmObject::classRecord};

namespace {

constexpr const char* kIdAttribute = "GUID";
constexpr int kDigits = 32;

// Anything but a hex digit yields 0, including the '\0' that decodeText supplies for a missing
// second digit.
uint8_t digitValue(char c) {
    if (c >= '0' && c <= '9') return uint8_t(c - '0');
    if (c >= 'A' && c <= 'F') return uint8_t(c - 'A' + 10);
    if (c >= 'a' && c <= 'f') return uint8_t(c - 'a' + 10);
    return 0;
}

} // namespace

bool CmUID::isEqual(const CmObject* other) const {
    const auto* id = dynamic_cast<const CmUID*>(other);
    // There is no fallback to CmObject here: an object of another type is simply unequal.
    return id != nullptr && static_cast<const FUID&>(*id) == static_cast<const FUID&>(*this);
}

bool CmUID::write(CmArchive& archive) {
    char text[kDigits + 1];
    toString(text);
    writeString(String(text), archive);
    return true;
}

bool CmUID::read(CmArchive& archive) {
    String text;
    // A failed read becomes an empty text, which decodeText ignores, so the id keeps its value.
    if (!readString(text, archive)) text.assign("", 0);
    decodeText(text.text8());
    return true;
}

void CmUID::decodeText(const char* text) {
    const int length = text != nullptr ? int(std::strlen(text)) : 0;
    if (length == 0) return;
    uint8_t bytes[16];
    // Start from the present bytes, so those beyond a short text survive.
    copyBytesTo(bytes);
    const int used = length < kDigits ? length : kDigits;
    for (int i = 0; 2 * i < used; ++i) {
        const char high = text[2 * i];
        const char low = 2 * i + 1 < used ? text[2 * i + 1] : '\0';
        // "1aF" gives byte 0 = 16 * 1 + 10 = 26 and byte 1 = 16 * 15 + 0 = 240; bytes 2 to 15
        // stay.
        bytes[i] = uint8_t(16 * digitValue(high) + digitValue(low));
    }
    static_cast<FUID&>(*this) = FUID(bytes);
}

bool CmUID::storeAttributes(FAttributes* attributes) {
    if (attributes == nullptr) return false;
    char text[kDigits + 1];
    toString(text);
    String wide(text);
    wide.toWideString();
    return attributes->setString(kIdAttribute, wide);
}

bool CmUID::restoreAttributes(FAttributes* attributes) {
    String text;
    if (attributes == nullptr || !attributes->getString(kIdAttribute, text)) return false;
    return fromString(text.text8());
}

} // namespace Brimvale
