#pragma once
// Reduction of a block by a ratio, keeping the largest value of each stretch.

#include "brimvale/effects/dsp/Algo.h"

namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE {

/** Decimates blocks of up to `capacity` samples by keeping each span's largest value. */
class Interpoly final : public Algo<double> {
public:
    explicit Interpoly(int32_t capacity);
    ~Interpoly() override;
    Interpoly(const Interpoly&) = delete;
    Interpoly& operator=(const Interpoly&) = delete;

    int32_t setChannelCounts(int32_t, int32_t, int32_t) override { return kAlgoAccepted; }
    /** Allocates the work arrays. */
    int32_t initialize() override;
    int32_t terminate() override;
    void reset() override { resets = 0; }

    /** Audio thread. Writes trunc(n / ratio + 0.5) outputs (outputCount), output k the largest input
        of [k x ratio, (k + 1) x ratio); n is frames, at most the capacity. The last output is left
        unwritten when its span starts at or after n. */
    void decimateMax(const float* input, float* output, int32_t frames, int32_t& outputCount, float ratio);

private:
    double spanMaximum(int32_t from, int32_t to) const;

    int32_t capacity;
    double* inputCopy = nullptr;
    double* outputValues = nullptr;
    double* scratch = nullptr;
    int32_t resets = 0;
    bool initialized = false;
    bool terminated = false;
};

} // namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE
