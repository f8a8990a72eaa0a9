/*
 * Gives placeholders identity, order and hash by id alone, and swaps them for their real objects.
 */
#include "brimvale/base/FXmlObject.h"

namespace Brimvale {

bool FXmlObject::isEqual(const CmObject* other) const {
    const auto* placeholder = dynamic_cast<const FXmlObject*>(other);
    return placeholder != nullptr && placeholder->id_ == id_;
}

int32_t FXmlObject::compare(const CmObject* other) const {
    const auto* placeholder = dynamic_cast<const FXmlObject*>(other);
    if (placeholder == nullptr) return CmObject::compare(other);
    // Unsigned subtraction wraps without signed overflow; 5 against 7 gives -2.
    return int32_t(uint32_t(id_) - uint32_t(placeholder->id_));
}

uint32_t FXmlObject::hash(uint32_t range) const {
    // The unsigned shift brings in zeros for negative ids. Id 0x35 with range 2: 3 % 2 = 1.
    const uint64_t shifted = uint64_t(id_) >> 4;
    return uint32_t(range == 0 ? shifted : shifted % range);
}

CmObject* FXmlObject::resolved(CmObject* object) {
    auto* placeholder = dynamic_cast<FXmlObject*>(object);
    return placeholder != nullptr ? placeholder->resolve() : object;
}

} // namespace Brimvale
