/*
 * Convolves blocks of samples with a fixed set of coefficients. prepare() has to succeed first:
 * without the line, processBlock() returns and leaves the output untouched. processBlock() cuts
 * the input into pieces of at most maxBlockSize; filterChunk() puts each piece behind the history,
 * sums the taps and moves the newest taps - 1 inputs to the front for the next piece.
 */
#include "brimvale/effects/dsp/FIRFilter.h"

#include <algorithm>
#include <cstring>

#include "brimvale/effects/dsp/SampleMemory.h"

namespace Brimvale::DSP::Tool::Filter::inline BRIMVALE_SIDE {

namespace Samples = BRIMVALE_DSP_NAMESPACE;

// A block size of 0 would keep the loop in processBlock() from advancing. Coefficients beyond the
// limit are ignored: of 600, the first 512 are copied.
FIRFilter::FIRFilter(int32_t blockSize, int32_t tapCount, const float* coefficients)
    : maxBlockSize(std::max(blockSize, 1)), taps(std::clamp(tapCount, 1, kMaxTaps)) {
    if (coefficients != nullptr) std::copy(coefficients, coefficients + taps, h);
}

FIRFilter::~FIRFilter() {
    Samples::freeSamples(line);
}

int32_t FIRFilter::prepare() {
    Samples::freeSamples(line);
    line = Samples::allocateSamples<float>(taps - 1 + maxBlockSize);
    BaseDynamicTool::prepare();
    return line == nullptr ? 1 : 0;
}

int32_t FIRFilter::release() {
    Samples::freeSamples(line);
    line = nullptr;
    return BaseDynamicTool::release();
}

void FIRFilter::clearState() {
    if (line != nullptr) std::memset(line, 0, sizeof(float) * size_t(taps - 1));
}

void FIRFilter::processBlock(const float* input, float* output, int32_t frames) {
    if (line == nullptr) return;
    for (int32_t done = 0; done < frames; done += maxBlockSize)
        filterChunk(input + done, output + done, std::min(maxBlockSize, frames - done));
}

void FIRFilter::filterChunk(const float* input, float* output, int32_t frames) {
    const int32_t history = taps - 1;
    float* block = line + history;
    std::memcpy(block, input, sizeof(float) * size_t(frames));
    // Several outputs at once, each summed in tap order as a single one would be: the
    // independent sums vectorise without reordering any addition.
    constexpr int32_t kLanes = 8;
    int32_t i = 0;
    for (; i + kLanes <= frames; i += kLanes) {
        const float* x = block + i;
        float sums[kLanes] = {};
        for (int32_t j = 0; j < taps; ++j)
            for (int32_t lane = 0; lane < kLanes; ++lane)
                sums[lane] += h[j] * x[lane - j];
        for (int32_t lane = 0; lane < kLanes; ++lane)
            output[i + lane] = sums[lane];
    }
    for (; i < frames; ++i) {
        const float* x = block + i;
        float sum = 0.0f;
        for (int32_t j = 0; j < taps; ++j)
            sum += h[j] * x[-j];
        output[i] = sum;
    }
    // The regions overlap when frames < history, hence memmove. With 4 taps and 2 frames,
    // line[2..4] moves to line[0..2]: one old input and the two new ones.
    std::memmove(line, line + frames, sizeof(float) * size_t(history));
}

} // namespace Brimvale::DSP::Tool::Filter::inline BRIMVALE_SIDE
