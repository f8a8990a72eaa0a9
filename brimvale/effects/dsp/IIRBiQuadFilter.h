#pragma once
// Second-order recursive filter sections in transposed direct form II.

#include <array>
#include <cstddef>

#include "brimvale/effects/dsp/BaseDynamicTool.h"

namespace Brimvale::DSP::Tool::Filter::inline BRIMVALE_SIDE {

/** A cascade of identical-shape biquad sections, each with its own coefficients and its two
    carried states. The synth-side build holds one section, the app-side build up to 16 whose
    count is set at run time. Float samples; a block may have any length and may be processed in
    place, since the previous inputs are kept in registers rather than in a scratch copy. */
class IIRBiQuadFilter final : public BaseDynamicTool {
public:
    static constexpr int32_t kMaxSections = kAppSide ? 16 : 1;

    /** One section; a0 is always 1. */
    struct Section {
        float a0 = 1.0f, a1 = 0.0f, a2 = 0.0f;
        float b0 = 1.0f, b1 = 0.0f, b2 = 0.0f;
        float s1 = 0.0f, s2 = 0.0f;
    };

    /** Sets the active flag and zeroes the states of the counted sections. */
    int32_t prepare() override;
    void clearState() override;

    /** Writes the same coefficients into every counted section. */
    void setCoefficients(float b0, float b1, float b2, float a1, float a2);
    /** 1 .. kMaxSections. */
    void setSectionCount(int32_t count);
    int32_t sectionCount() const { return count; }
    Section& section(int32_t index) { return sections[std::size_t(index)]; }
    const Section& section(int32_t index) const { return sections[std::size_t(index)]; }

    /** Audio thread. Runs `frames` samples through each counted section in turn; input and
        output may be the same buffer; zero frames change nothing. */
    void processBlock(const float* input, float* output, int32_t frames);
    /** Audio thread. processBlock of two one-section filters, `left` on channel 0 and `right` on
        channel 1, side by side in one register; each channel's samples are those processBlock
        gives. Filters of more sections run one after the other. */
    static void processPair(IIRBiQuadFilter& left, IIRBiQuadFilter& right, const float* const input[2],
                            float* const output[2], int32_t frames);

    /** Audio thread. processPair of the `first` filters, then of the `second` on its output, with
        both pairs side by side in one register (the second a frame behind); `lastOfFirst` gets the
        first pair's last outputs. */
    static void processCascadePair(IIRBiQuadFilter* const first[2], IIRBiQuadFilter* const second[2],
                                   const float* const input[2], float* const output[2], int32_t frames,
                                   float lastOfFirst[2]);

private:
    /** One section over a block of T (a sample, or the samples of both channels side by side);
        `io` reads frame i (`in`) and writes it (`out`). */
    template <class T, class IO>
    static void runSectionOf(const T (&k)[5], T& s1, T& s2, const IO& io, int32_t frames);
    static void runSection(Section& s, const float* input, float* output, int32_t frames);

    int32_t count = 1;
    std::array<Section, std::size_t(kMaxSections)> sections{};
};

} // namespace Brimvale::DSP::Tool::Filter::inline BRIMVALE_SIDE
