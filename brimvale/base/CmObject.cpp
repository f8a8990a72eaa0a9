#include "brimvale/base/CmObject.h"

namespace Brimvale {

constinit MetaClass CmObject::classRecord{MetaClass::Listed{}, "CmObject", &createObject<CmObject>, nullptr};

CmObject* CmObject::castFrom(FUnknown* unknown) {
    FObject* object = FObject::castTo(unknown);
    if (object == nullptr) return nullptr;
    object->release();
    return object->isTypeOf("CmObject", true) ? static_cast<CmObject*>(object) : nullptr;
}

void CmObject::update(FUnknown* changed, int32_t message) {
    if (CmObject* object = castFrom(changed)) update(object, message);
}

bool CmObject::isEqual(const CmObject* other) const {
    return other == this;
}

int32_t CmObject::compare(const CmObject* other) const {
    if (other == this) return 0;
    return reinterpret_cast<uintptr_t>(other) < reinterpret_cast<uintptr_t>(this) ? 1 : -1;
}

uint32_t CmObject::hash(uint32_t range) const {
    const uint64_t shifted = uint64_t(reinterpret_cast<uintptr_t>(this)) >> 4;
    return uint32_t(range == 0 ? shifted : shifted % range);
}

bool CmObject::read(CmArchive& /*archive*/) {
    return true;
}

bool CmObject::write(CmArchive& /*archive*/) {
    return true;
}

bool CmObject::storeAttributes(FAttributes* /*attributes*/) {
    return false;
}

bool CmObject::restoreAttributes(FAttributes* /*attributes*/) {
    return false;
}

int32_t CmObject::receiveMessage(FMessage* /*message*/) {
    return 0;
}

CmObject* CmObject::clone() const {
    return new CmObject;
}

} // namespace Brimvale
