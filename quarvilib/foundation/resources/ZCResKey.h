#pragma once
// The name of a resource: type, identifier, optional sub-key, and its converter.

#include <cstdint>
#include <memory>

#include "quarvilib/foundation/strings/ZCFixedString.h"

namespace qrQuarviV12_6_0_140 {

class ZCFourCC;
namespace RM {
class ZCResConvertObj;
}

/** A plain value; texts that do not fit are cut at 31 characters. Keys share converters. */
struct ZCResKey {
    using Text = ZCFixedString<31>;

    /** Type "????", empty identifier, the default converter. */
    ZCResKey();
    /** The identifier is the number's decimal text. */
    ZCResKey(const Text& type, int16_t identifier);
    ZCResKey(const Text& type, const Text& identifier);
    /** The identifier is the code's four characters. */
    ZCResKey(const Text& type, const ZCFourCC& identifier);

    /** Type, separator, identifier and, when there is a sub-key, "!" and the sub-key (cut at 127). */
    ZCFixedString<127> str(char separator) const;

    Text fType;
    Text fID;
    Text fSubKey;
    std::shared_ptr<const RM::ZCResConvertObj> fConverter;
};

/** Same type and identifier; sub-keys and converters are not compared. */
bool operator==(const ZCResKey& a, const ZCResKey& b);
/** Type, then identifier, then sub-key, each by strcmp. */
bool operator<(const ZCResKey& a, const ZCResKey& b);

} // namespace qrQuarviV12_6_0_140
