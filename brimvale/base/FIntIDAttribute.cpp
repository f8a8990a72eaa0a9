/*
 * Compares, copies and archives an attribute value by a numeric id, leaving the value itself to
 * FAttributeValue.
 */
#include "brimvale/base/FIntIDAttribute.h"

#include "brimvale/base/CmArchive.h"

namespace Brimvale {

constinit MetaClass FIntIDAttribute::classRecord{MetaClass::Listed{}, "FIntIDAttribute",
                                                 &createObject<FIntIDAttribute>, &FAttributeValue::classRecord};

// The value takes no part: two entries with the same id are equal whatever they hold.
bool FIntIDAttribute::isEqual(const CmObject* other) const {
    const auto* entry = dynamic_cast<const FIntIDAttribute*>(other);
    return entry != nullptr && entry->id_ == id_;
}

int32_t FIntIDAttribute::compare(const CmObject* other) const {
    const auto* entry = dynamic_cast<const FIntIDAttribute*>(other);
    if (entry == nullptr) return CmObject::compare(other);
    if (entry->id_ == id_) return 0;
    // With id 5 here and -1 in the other, -1 counts as 4294967295, so the answer is -1: negative
    // ids sort after the positive ones.
    return uint32_t(entry->id_) < uint32_t(id_) ? 1 : -1;
}

CmObject* FIntIDAttribute::clone() const {
    auto* copy = new FIntIDAttribute(id_);
    copy->copyFrom(*this);
    return copy;
}

bool FIntIDAttribute::write(CmArchive& archive) {
    return archive.streamer().writeInt32(id_) && FAttributeValue::write(archive);
}

bool FIntIDAttribute::read(CmArchive& archive) {
    return archive.streamer().readInt32(id_) && FAttributeValue::read(archive);
}

} // namespace Brimvale
