/*
 * Maps a value's normalized position through an optional transformer and falls back to the base
 * class or a linear mapping without one. setTransformer also rewrites the range, so later clamping
 * works with the transformer's limits.
 */
#include "brimvale/sdk/host/AudioFloatTransformerValue.h"

#include "brimvale/base/Binding/IValueTransformer.h"

namespace Brimvale::Kmx::inline BRIMVALE_SIDE {

AudioFloatTransformerValue::~AudioFloatTransformerValue() {
    if (transformer_ != nullptr) transformer_->release();
}

tresult AudioFloatTransformerValue::findInterface(const FUID& iid, void** obj) {
    if (iid == Binding::IValueTransformTarget::iid)
        return answerInterface(static_cast<Binding::IValueTransformTarget*>(this), obj);
    return AudioFloatValue::findInterface(iid, obj);
}

void AudioFloatTransformerValue::setTransformer(Binding::IValueTransformer* transformer) {
    // Retaining first keeps the object alive when the same transformer is set again.
    if (transformer != nullptr) transformer->retain();
    if (transformer_ != nullptr) transformer_->release();
    transformer_ = transformer;
    // Clearing leaves the last transformer's range in place.
    if (transformer_ == nullptr) return;
    minimum_ = transformer_->toPlain(0.0f);
    maximum_ = transformer_->toPlain(1.0f);
}

float AudioFloatTransformerValue::getNormalized() {
    if (transformer_ != nullptr) return transformer_->toNormalized(value_);
    return AudioFloatValue::getNormalized();
}

void AudioFloatTransformerValue::setNormalizedThroughTransformer(float normalized) {
    if (transformer_ != nullptr) {
        storeClamped(transformer_->toPlain(normalized));
    } else {
        // With a range of 10 to 20, 0.25 gives 12.5.
        storeClamped(minimum_ + (maximum_ - minimum_) * normalized);
    }
}

} // namespace Brimvale::Kmx::inline BRIMVALE_SIDE
