/*
 * Raises the sample rate by spacing the inputs out among zeros and running the result through a
 * windowed-sinc FIR. initialize builds the kernel, hands it to the FIR and allocates the stuffing
 * buffers; before that, upsample writes nothing. upsample and upsampleInternal share the phase and
 * the FIR history, so calls to either continue one stream.
 */
#include "brimvale/effects/dsp/UpsamplerSinc.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "brimvale/effects/dsp/SampleMemory.h"

namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE {

namespace {

constexpr double kFloatPi = 3.1415927410125732;
constexpr float kFloatTwoPi = 6.2831855f;

} // namespace

// A ratio of 4 and blocks of 512 give 81 taps and 2048 stuffed samples. The minimum of 1 matters
// to upsample, whose loop would never advance with pieces of 0 frames.
UpsamplerSinc::UpsamplerSinc(int32_t maxBlockSize, double rate, float ratio)
    : Algo<double>(rate, std::max(maxBlockSize, 1)), factor(ratio),
      taps(int32_t(ratio * float(kTapsPerFactor)) + 1), stuffedCapacity(int32_t(float(blockSize) * ratio)) {}

UpsamplerSinc::~UpsamplerSinc() {
    release();
}

void UpsamplerSinc::release() {
    for (float** buffer : {&kernel, &primary, &secondary}) {
        freeSamples(*buffer);
        *buffer = nullptr;
    }
    // This destroys the filter, whereas fir->reset() in reset only clears its history.
    fir.reset();
}

void UpsamplerSinc::buildKernel() {
    const int32_t n = taps - 1;
    center = int32_t(double(n) * 0.5);
    // Set directly because the sinc formula would divide 0 by 0 here. The window is 1 at the
    // middle of an even n, so the centre tap stays 1.
    kernel[center] = 1.0f;
    const float step = 1.0f / factor;
    double x = 0.0;
    for (int32_t k = 1; k <= n - center; ++k) {
        x += double(step);
        const auto tap = float(std::sin(x * kFloatPi) / (x * kFloatPi));
        kernel[center + k] = tap;
        // An odd n has one more tap right of the centre than left: n = 25 gives centre 12, and k =
        // 13 would land at -1.
        if (center - k >= 0) kernel[center - k] = tap;
    }
    const float e = kFloatTwoPi / float(n);
    for (int32_t i = 0; i <= n; ++i) {
        const double window =
            double(0.42f - 0.5f * std::cos(float(i) * e)) + 0.08 * std::cos(2.0f * float(i) * e);
        kernel[i] = float(double(kernel[i]) * window);
    }
}

int32_t UpsamplerSinc::initialize() {
    release();
    kernel = allocateSamples<float>(taps);
    if (kernel != nullptr) buildKernel();
    fir = std::make_unique<Fir>(stuffedCapacity, taps, kernel, float(sampleRate * double(factor)));
    primary = allocateSamples<float>(stuffedCapacity);
    secondary = allocateSamples<float>(stuffedCapacity);
    phase = 0;
    initialised = true;
    return kAlgoAccepted;
}

int32_t UpsamplerSinc::terminate() {
    release();
    terminated = true;
    return kAlgoAccepted;
}

void UpsamplerSinc::setProcessing(bool on) {
    processing = on;
    if (!on) reset();
}

int32_t UpsamplerSinc::setChannelCounts(int32_t inputs, int32_t outputs, int32_t) {
    return inputs == 1 && outputs == 1 ? kAlgoAccepted : kAlgoRefused;
}

void UpsamplerSinc::reset() {
    phase = 0;
    if (fir != nullptr) fir->reset();
}

void UpsamplerSinc::process(float** inputs, float** outputs, int32_t frames) {
    upsample(inputs[0], outputs[0], frames);
}

int32_t UpsamplerSinc::stuff(const float* input, float* target, int32_t count) {
    const auto n = std::min(int32_t(float(count) * factor), stuffedCapacity);
    std::memset(target, 0, sizeof(float) * size_t(n));
    int32_t p = phase;
    // At factor 4 and phase 0, three inputs go to 0, 4 and 8; p and n both end at 12, so the next
    // block starts at phase 0 again.
    for (int32_t k = 0; k < count; ++k) {
        if (p >= 0 && p < n) target[p] = input[k];
        p = int32_t(float(p) + factor);
    }
    phase = count > 0 ? p - n : phase;
    return n;
}

// Uses primary as scratch space, so it overwrites the result of an earlier upsampleInternal.
void UpsamplerSinc::upsample(const float* input, float* output, int32_t count) {
    if (fir == nullptr || primary == nullptr) return;
    for (int32_t done = 0; done < count;) {
        const int32_t chunk = std::min(blockSize, count - done);
        const int32_t n = stuff(input + done, primary, chunk);
        fir->filterBlock(primary, output, n);
        output += n;
        done += chunk;
    }
}

float* UpsamplerSinc::upsampleInternal(const float* input, int32_t count) {
    if (fir == nullptr || secondary == nullptr) return primary;
    // Stuffing goes to secondary because primary receives the filtered result, which lasts until
    // the next upsample, upsampleInternal, initialize or terminate.
    const int32_t n = stuff(input, secondary, std::min(count, blockSize));
    fir->filterBlock(secondary, primary, n);
    return primary;
}

} // namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE
