#pragma once

#include "brimvale/base/Binding/IValueTransformTarget.h"
#include "brimvale/sdk/host/AudioFloatValue.h"

namespace Brimvale::Kmx::inline BRIMVALE_SIDE {

/** An AudioFloatValue whose normalized position goes through a transformer (one reference held):
    its range is the transformer's plain values of 0 and 1. */
class AudioFloatTransformerValue final : public AudioFloatValue, public Binding::IValueTransformTarget {
    BRIMVALE_CLASS(AudioFloatTransformerValue, AudioFloatValue)
public:
    static constexpr FUID kClassId{0x4702FA7D, 0xAA8237A6, 0xA144F48E, 0x11DE20DF};

    ~AudioFloatTransformerValue() override;

    tresult findInterface(const FUID& iid, void** obj) override;
    BRIMVALE_REFCOUNT_METHODS(AudioFloatValue)

    Binding::IValueTransformer* getTransformer() override { return transformer_; }
    /** Null clears; a transformer sets the range. */
    void setTransformer(Binding::IValueTransformer* transformer) override;
    /** Through the transformer when one is set. */
    float getNormalized() override;
    /** Sets from a normalized value through the transformer (linearly without one), clamped,
        without telling the owner. */
    void setNormalizedThroughTransformer(float normalized);

private:
    Binding::IValueTransformer* transformer_ = nullptr;
};

} // namespace Brimvale::Kmx::inline BRIMVALE_SIDE
