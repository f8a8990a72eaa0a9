/*
 * Shrinks a block by a ratio, keeping the largest value of each span. Inputs are copied to a work
 * array and results are gathered in another, so input and output may be the same buffer. The
 * arrays exist between initialize and terminate; outside that time decimateMax reports zero
 * outputs.
 */
#include "brimvale/effects/dsp/Interpoly.h"

#include <algorithm>

#include "brimvale/effects/dsp/SampleMemory.h"

namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE {

Interpoly::Interpoly(int32_t frames) : capacity(std::max(frames, 0)) {}

Interpoly::~Interpoly() {
    terminate();
}

int32_t Interpoly::initialize() {
    // Frees the arrays of an earlier call, so initialize may be repeated.
    terminate();
    inputCopy = allocateSamples<double>(capacity);
    outputValues = allocateSamples<double>(capacity);
    scratch = allocateSamples<double>(capacity);
    initialized = true;
    terminated = false;
    return kAlgoAccepted;
}

int32_t Interpoly::terminate() {
    for (double** array : {&inputCopy, &outputValues, &scratch}) {
        freeSamples(*array);
        *array = nullptr;
    }
    terminated = true;
    return kAlgoAccepted;
}

double Interpoly::spanMaximum(int32_t from, int32_t to) const {
    // An empty span also lands here: with ratio 0.5, output 0 covers 0 to 0 and takes input 0.
    if (to - from < 2) return inputCopy[from];
    return *std::max_element(inputCopy + from, inputCopy + to);
}

void Interpoly::decimateMax(const float* input, float* output, int32_t frames, int32_t& outputCount,
                            float ratio) {
    const int32_t n = std::min(frames, capacity);
    if (inputCopy == nullptr || n <= 0) {
        outputCount = 0;
        return;
    }
    for (int32_t i = 0; i < n; ++i)
        inputCopy[i] = input[i];
    // Rounds to nearest: 10 inputs at ratio 4 give 2.5 + 0.5 = 3 outputs, from the spans 0-3, 4-7
    // and 8-9.
    const auto count = int32_t((1.0f / ratio) * float(n) + 0.5f);
    outputCount = count;
    const int32_t written = std::min(count, capacity);
    for (int32_t k = 0; k + 1 < written; ++k)
        outputValues[k] = spanMaximum(int32_t(float(k) * ratio), int32_t(float(k + 1) * ratio));
    if (written > 0) {
        // The last span may reach past the input, so its end is cut to n.
        const auto start = int32_t(float(written - 1) * ratio);
        if (start < n)
            outputValues[written - 1] = spanMaximum(start, std::min(int32_t(float(written) * ratio), n));
    }
    for (int32_t k = 0; k < written; ++k)
        output[k] = float(outputValues[k]);
}

} // namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE
