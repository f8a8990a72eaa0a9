/*
 * Pairs a key with a value and passes comparison and hashing on to the key. The stored pointers
 * are neither retained nor released here, so whoever reads, restores or clones an association must
 * see to its key and value.
 */
#include "brimvale/base/CmAssociation.h"

#include "brimvale/base/CmArchive.h"
#include "brimvale/base/FAttributes.h"

namespace Brimvale {

constinit MetaClass CmAssociation::classRecord{MetaClass::Listed{}, "CmAssociation",
                                               &createObject<CmAssociation>, &CmObject::classRecord};

namespace {

constexpr const char* kKeyAttribute = "Key";
constexpr const char* kValueAttribute = "Obj";

} // namespace

bool CmAssociation::isEqual(const CmObject* other) const {
    const auto* association = dynamic_cast<const CmAssociation*>(other);
    // Without a key an association is unequal even to itself.
    return association != nullptr && key_ != nullptr && key_->isEqual(association->key_);
}

int32_t CmAssociation::compare(const CmObject* other) const {
    const auto* association = dynamic_cast<const CmAssociation*>(other);
    if (association == nullptr || key_ == nullptr) return -1;
    // The other association's key may be null here and is passed on as it is.
    return key_->compare(association->key_);
}

uint32_t CmAssociation::hash(uint32_t range) const {
    return key_ != nullptr ? key_->hash(range) : CmObject::hash(range);
}

bool CmAssociation::read(CmArchive& archive) {
    key_ = archive.readObject("CmObject", true);
    // Read even when the key came back null, so both reads are always attempted, in the order
    // write uses.
    value_ = archive.readObject("CmObject", true);
    return key_ != nullptr && value_ != nullptr;
}

bool CmAssociation::write(CmArchive& archive) {
    const bool keyWritten = archive.writeObject(key_, true);
    // Both writes run before the results are combined; joining the calls with && would skip the
    // value after a failed key.
    const bool valueWritten = archive.writeObject(value_, true);
    return keyWritten && valueWritten;
}

bool CmAssociation::storeAttributes(FAttributes* attributes) {
    if (attributes == nullptr) return false;
    if (key_ != nullptr) attributes->setObject(kKeyAttribute, key_, FAttributes::kPlain);
    if (value_ != nullptr) attributes->setObject(kValueAttribute, value_, FAttributes::kPlain);
    return true;
}

bool CmAssociation::restoreAttributes(FAttributes* attributes) {
    if (attributes == nullptr) return false;
    // The former pointers are overwritten without a release, so their owner must still have its
    // own hold on them.
    key_ = attributes->getObject(kKeyAttribute, nullptr);
    value_ = attributes->getObject(kValueAttribute, nullptr);
    return true;
}

CmObject* CmAssociation::clone() const {
    return new CmAssociation(key_ != nullptr ? key_->clone() : nullptr,
                             value_ != nullptr ? value_->clone() : nullptr);
}

} // namespace Brimvale
