/*
 * Converts controller values between 0..1 and a plain range by delegating to a skewed mapping
 * fixed at construction, and manages its own lifetime by reference count.
 */
#include "brimvale/sdk/pluginset/LogTransformer.h"

#include <algorithm>

namespace Brimvale::Kmx::inline BRIMVALE_SIDE {

LogTransformer::LogTransformer(float minimum, float maximum, float normalizedMid, float plainMid)
    : minimum_(minimum), maximum_(maximum) {
    mapping_.configure(0.0, 1.0, minimum_, maximum_, normalizedMid, plainMid);
}

tresult LogTransformer::findInterface(const FUID& iid, void** obj) {
    if (obj == nullptr) return kInvalidArgument;
    if (iid == FUnknown::iid || iid == IValueTransformer::iid) {
        // The caller receives its own reference and has to release it.
        retain();
        *obj = static_cast<IValueTransformer*>(this);
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}

uint32_t LogTransformer::retain() {
    return uint32_t(refCount_.fetch_add(1, std::memory_order_relaxed) + 1);
}

uint32_t LogTransformer::release() {
    // Acquire-release ordering makes the other threads' earlier writes visible to the thread that
    // drops the last reference and deletes the object.
    const int32_t left = refCount_.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0) delete this;
    return uint32_t(left);
}

float LogTransformer::toNormalized(float plain) {
    return float(mapping_.toNormalized(plain));
}

float LogTransformer::toPlain(float normalized) {
    // An input of 1.2 is therefore treated as 1.
    return float(mapping_.toPlain(std::clamp(normalized, 0.0f, 1.0f)));
}

} // namespace Brimvale::Kmx::inline BRIMVALE_SIDE
