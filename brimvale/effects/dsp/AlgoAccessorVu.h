#pragma once
// The metering accessor: peak levels of every input and output channel.

#include <array>

#include "brimvale/effects/dsp/AlgoAccessor.h"

namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE {

/** An accessor that measures the largest magnitude of each channel around every processed block
    and decides silence from the output. Channel levels hold their largest value until reset; the
    peaks hold the largest channel level until a peak reset. */
class AlgoAccessorVu : public AlgoAccessor {
public:
    AlgoAccessorVu(int32_t parameterCount, const Descriptor* descriptors);

    /** Resets the meters, then as the base. */
    void setProcessing(bool on) override;
    /** Audio thread. Measures the input, processes, measures the output and detects silence
        (measureInput, measureOutput). */
    void processAlgo(float** inputs, float** outputs, int32_t frames) override;
    /** Audio thread. As processAlgo; the side chain is not measured. */
    void processAlgoWithSideChain(float** inputs, float** outputs, float** sideChainInputs,
                                  int32_t frames) override;

    /** Zeroes both level arrays and both peaks. */
    virtual void resetMeters();
    virtual void resetInputPeak() { inputPeak = 0.0f; }
    virtual void resetOutputPeak() { outputPeak = 0.0f; }
    /** Audio thread. Raises each channel's level to the block's largest magnitude, and the peak to
        the largest level. `channels` must not exceed kMaxChannels. */
    virtual void measureLevels(float** buffers, float* levels, float& peak, int32_t channels, int32_t frames);
    /** Audio thread. measureLevels on double buffers. */
    virtual void measureLevels64(double** buffers, float* levels, float& peak, int32_t channels,
                                 int32_t frames);
    /** `silent` from the mean of `count` level values. */
    virtual void detectSilenceFromLevels(const float* levels, int32_t count);

    float inputPeakLevel() const { return inputPeak; }
    float outputPeakLevel() const { return outputPeak; }
    /** Level arrays of kMaxChannels values. */
    float* inputLevelValues() { return inputLevels.data(); }
    float* outputLevelValues() { return outputLevels.data(); }

protected:
    /** Audio thread. The input meters of a block about to be processed. */
    virtual void measureInput(float** inputs, int32_t frames);
    /** Audio thread. The output meters and the silence of a processed block. */
    virtual void measureOutput(float** outputs, int32_t frames);

    // The outputs' meter first: effects that meter only their outputs read one line.
    float outputPeak = 0.0f;
    std::array<float, kMaxChannels> outputLevels{};
    float inputPeak = 0.0f;
    std::array<float, kMaxChannels> inputLevels{};
};

} // namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE
