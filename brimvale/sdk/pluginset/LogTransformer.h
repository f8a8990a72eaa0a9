#pragma once
// A logarithmic-looking curve for controller values.

#include <atomic>

#include "brimvale/base/Binding/IValueTransformer.h"
#include "brimvale/effects/dsp/SkewMapping.h"

namespace Brimvale::Kmx::inline BRIMVALE_SIDE {

/** Maps normalized 0..1 to a plain range along a power curve through one chosen middle pair
    (0.5 -> 1000 Hz on 50..20000 Hz, say). Reference-counted; starts with one reference. */
class LogTransformer final : public Binding::IValueTransformer {
public:
    LogTransformer(float minimum, float maximum, float normalizedMid, float plainMid);

    /** Answers FUnknown and IValueTransformer. */
    tresult findInterface(const FUID& iid, void** obj) override;
    uint32_t retain() override;
    uint32_t release() override;
    /** Unclamped. */
    float toNormalized(float plain) override;
    /** The argument is clamped to 0..1 first. */
    float toPlain(float normalized) override;

private:
    ~LogTransformer() = default;

    std::atomic<int32_t> refCount_{1};
    float minimum_;
    float maximum_;
    SkewMapping mapping_;
};

} // namespace Brimvale::Kmx::inline BRIMVALE_SIDE
