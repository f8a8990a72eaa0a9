/*
 * Keeps typed values under text keys by passing each call to one attribute container, which the
 * list creates with itself and releases in its destructor. The setters turn the container's yes or
 * no into kResultOk or kResultFalse. The numeric getters fetch a variant and test its type flag,
 * so an integer is not converted to a float or the other way round.
 */
#include "brimvale/sdk/host/KmxAttributeList.h"

#include "brimvale/base/FAttrVariant.h"
#include "brimvale/base/String.h"

namespace Brimvale::Kmx::inline BRIMVALE_SIDE {

KmxAttributeList::KmxAttributeList() : values_(new FAttributes()) {}

KmxAttributeList::~KmxAttributeList() {
    values_->release();
}

tresult KmxAttributeList::findInterface(const FUID& iid, void** obj) {
    if (iid == IAttributeList::iid) return answerInterface(static_cast<IAttributeList*>(this), obj);
    return CmObject::findInterface(iid, obj);
}

CmObject* KmxAttributeList::clone() const {
    // The constructor has already given the copy its own container, so the values are copied into
    // that one.
    auto* copy = new KmxAttributeList();
    values_->copyTo(*copy->values_);
    return copy;
}

tresult KmxAttributeList::setInt(const char* key, int64_t value) {
    return values_->setInt(key, value) ? kResultOk : kResultFalse;
}

tresult KmxAttributeList::getInt(const char* key, int64_t& value) {
    FAttrVariant stored;
    // A missing key leaves the caller's value untouched, while a key of another type sets it to 0;
    // both answer kResultFalse.
    if (values_->getValue(key, stored) != kResultOk) return kResultFalse;
    const bool integer = (stored.flags & FAttrVariant::kInteger) != 0;
    value = integer ? stored.intValue : 0;
    return integer ? kResultOk : kResultFalse;
}

tresult KmxAttributeList::setFloat(const char* key, double value) {
    return values_->setFloat(key, value) ? kResultOk : kResultFalse;
}

tresult KmxAttributeList::getFloat(const char* key, double& value) {
    FAttrVariant stored;
    if (values_->getValue(key, stored) != kResultOk) return kResultFalse;
    const bool number = (stored.flags & FAttrVariant::kFloat) != 0;
    value = number ? stored.floatValue : 0;
    return number ? kResultOk : kResultFalse;
}

tresult KmxAttributeList::setString(const char* key, const char16_t* text) {
    return values_->setString16(key, text) ? kResultOk : kResultFalse;
}

tresult KmxAttributeList::getString(const char* key, char16_t* text, uint32_t size) {
    constexpr uint32_t kUnitBytes = sizeof(char16_t);
    if (text == nullptr || size < kUnitBytes) return kResultFalse;
    String stored;
    if (!values_->getString(key, stored)) return kResultFalse;
    // The byte size becomes units, less one for the terminator: 10 bytes make 5 units, so at most
    // 4 are copied.
    stored.copyTo16(text, 0, int(size / kUnitBytes) - 1);
    return kResultOk;
}

tresult KmxAttributeList::setBinary(const char* key, const void* data, uint32_t size) {
    return values_->setBinary(key, data, size) ? kResultOk : kResultFalse;
}

tresult KmxAttributeList::getBinary(const char* key, const void*& data, uint32_t& size) {
    data = values_->getBinary(key);
    size = values_->getBinarySize(key);
    // An empty value answers kResultFalse like a missing one, though both outputs have been
    // written by then.
    return data != nullptr && size != 0 ? kResultOk : kResultFalse;
}

} // namespace Brimvale::Kmx::inline BRIMVALE_SIDE
