/*
 * Holds a float with its range and reports changes to the owner under the stored tag. Normalized
 * input is mapped onto the range and clamped, whereas the plain setters store what they are given.
 * Notification follows the store, so an owner reading the value back gets the new one.
 */
#include "brimvale/sdk/host/AudioValue.h"

#include "brimvale/sdk/IPlugController.h"

namespace Brimvale::Kmx::inline BRIMVALE_SIDE {

tresult AudioValue::findInterface(const FUID& iid, void** obj) {
    if (iid == Binding::IValue2::iid || iid == Binding::IValue::iid || iid == Binding::IParameter::iid)
        return answerInterface(static_cast<Binding::IValue2*>(this), obj);
    return FObject::findInterface(iid, obj);
}

void AudioValue::notifyOwner() {
    if (owner_ != nullptr) owner_->valueChanged(this, tag_);
}

void AudioValue::storeClamped(float value) {
    value_ = value;
    if (value_ < minimum_) value_ = minimum_;
    // Tested last, so the maximum wins if the bounds are crossed.
    if (value_ > maximum_) value_ = maximum_;
}

void AudioValue::setIntValueAndNotify(int32_t value) {
    value_ = float(value);
    notifyOwner();
}

void AudioValue::plugInto(FUnknown* owner, int32_t tag) {
    if (owner == nullptr) return;
    // An unchecked downcast: the object passed in must really be an IPlugController.
    owner_ = static_cast<IPlugController*>(owner);
    tag_ = tag;
}

void AudioValue::setValueEx(int32_t value, bool notify) {
    value_ = float(value);
    if (notify) notifyOwner();
}

void AudioValue::setFloatValue(float value, bool notify) {
    value_ = value;
    if (notify) notifyOwner();
}

float AudioValue::getNormalized() {
    // Avoids dividing by zero. Otherwise, value 3 in the range 2..6 gives 1 / 4 = 0.25.
    if (maximum_ == minimum_) return 0.0f;
    return (value_ - minimum_) / (maximum_ - minimum_);
}

void AudioValue::setNormalizedEx(float normalized, bool notify) {
    storeClamped(minimum_ + (maximum_ - minimum_) * normalized);
    if (notify) notifyOwner();
}

bool AudioValue::getFloatDefault(float* out) {
    if (out != nullptr) *out = defaultValue_;
    return defaultValue_ != 0.0f;
}

// Accepts exactly one set bit: 8 gives index 3, while 3 or 64 gives -1, which getState reads as
// false and setState ignores.
int32_t AudioValue::flagIndex(int32_t bit) {
    for (int32_t i = 0; i < kFlagCount; ++i)
        if (bit == (1 << i)) return i;
    return -1;
}

bool AudioValue::getState(int32_t bit) {
    const int32_t index = flagIndex(bit);
    return index >= 0 && flags_[index];
}

void AudioValue::setState(int32_t bit, bool on) {
    const int32_t index = flagIndex(bit);
    if (index >= 0) flags_[index] = on;
}

} // namespace Brimvale::Kmx::inline BRIMVALE_SIDE
