#pragma once
// Up-sampling by zero-stuffing and a windowed-sinc FIR filter.

#include <memory>

#include "brimvale/effects/dsp/Fir.h"

namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE {

/** Up-samples by `factor` with a Blackman-windowed sinc of factor x 20 + 1 taps whose unit centre
    and zeros at the other multiples of the factor pass the input samples through unchanged (for
    integer factors), delayed by the kernel's centre. Usable after initialize. Factors above 25
    exceed the FIR's 512 taps. */
class UpsamplerSinc final : public Algo<double> {
public:
    static constexpr int32_t kTapsPerFactor = 20;

    UpsamplerSinc(int32_t maxBlockSize, double sampleRate, float factor);
    ~UpsamplerSinc() override;
    UpsamplerSinc(const UpsamplerSinc&) = delete;
    UpsamplerSinc& operator=(const UpsamplerSinc&) = delete;

    /** Builds the kernel, the FIR and the two stuffing buffers (again on a second call). */
    int32_t initialize() override;
    int32_t terminate() override;
    /** Switching off resets. */
    void setProcessing(bool on) override;
    /** One in, one out only. */
    int32_t setChannelCounts(int32_t inputs, int32_t outputs, int32_t sideChainInputs) override;
    /** Phase 0 and the FIR history cleared. */
    void reset() override;
    /** Audio thread. upsample on channel 0. */
    void process(float** inputs, float** outputs, int32_t frames) override;

    /** Audio thread. count inputs to count x factor outputs; longer blocks than the maximum run in
        pieces. */
    virtual void upsample(const float* input, float* output, int32_t count);
    /** Audio thread. As upsample into the primary buffer, which it answers; at most the maximum
        block of inputs is taken. */
    virtual float* upsampleInternal(const float* input, int32_t count);

    int32_t tapCount() const { return taps; }
    int32_t centerTap() const { return center; }
    const float* kernelTaps() const { return kernel; }
    Fir* filter() { return fir.get(); }

private:
    void buildKernel();
    void release();
    /** Zeroes the stuffed length of `target` and writes the inputs at the factor's positions;
        answers the stuffed length. */
    int32_t stuff(const float* input, float* target, int32_t count);

    float factor;
    bool initialised = false;
    bool terminated = false;
    int32_t phase = 0;
    int32_t center = 0;
    int32_t taps;
    int32_t stuffedCapacity; // samples of each stuffing buffer
    float* kernel = nullptr;
    float* primary = nullptr;
    float* secondary = nullptr;
    std::unique_ptr<Fir> fir;
};

} // namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE
