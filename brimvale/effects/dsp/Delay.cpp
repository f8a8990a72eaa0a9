/*
 * Runs a circular buffer in which a write index and a read index advance in step, so the gap
 * between them is the delay. Construction, a rate change and a resize go through resizeBuffer,
 * which settles size, and then place the read index from the stored delay. The sample loops check
 * neither the buffer nor the indexes, so code that changes size must re-place both indexes before
 * the next sample.
 */
#include "brimvale/effects/dsp/Delay.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE {

namespace {

constexpr float kDelayTolerance = 0.001f; // ms
// Added before truncation: a product of 440.999999 would otherwise become 440 samples instead of
// 441.
constexpr double kRounding = 1e-5;

int32_t capacitySamples(float maxDelayMs, double rate) {
    return int32_t(double(maxDelayMs * 0.001f) * rate);
}

/** `samples` zeroed floats, resident; null beyond 2 GB, and on the synth side when memory runs
    out (the app side throws, as its other sample buffers do). */
SilentSamples makeLine(int32_t samples) {
    constexpr int64_t kMaxBytes = std::numeric_limits<int32_t>::max() - 2 * int64_t(kSilentSamplesAlignment);
    // Multiplied in 64 bits, because 2^29 samples of four bytes already overflow an int32_t.
    if (int64_t(samples) * int64_t(sizeof(float)) > kMaxBytes) return nullptr;
    SilentSamples line = makeSilentSamples(size_t(samples));
    // Throws a string literal, so a handler has to catch const char*.
    if (!line && kAppSide) throw "Not enough memory!";
    return line;
}

} // namespace

Delay::Delay(int32_t maxBlockSize, double rate, float capacity)
    : Delay(maxBlockSize, rate, capacity, capacitySamples(capacity, rate)) {}

Delay::Delay(int32_t maxBlockSize, double rate, float capacity, int32_t bufferSamples)
    : Algo<double>(rate, maxBlockSize), maxDelayMs(capacity) {
    resizeBuffer(bufferSamples);
    // The buffer may be longer than the capacity, so the initial delay is limited by the
    // capacity's own length. With 1000 ms at 48 kHz, 20 ms gives 960 samples, the write index
    // 47999 and the read index 47039.
    const int32_t capacityLength = std::min(size, std::max(capacitySamples(maxDelayMs, sampleRate), 1));
    int32_t delay = samplesFor(sampleRate, std::min(maxDelayMs, kInitialDelayMs));
    delayMs = float(double(delay) * 1000.0 / sampleRate);
    delay = std::min(delay, std::max(capacityLength - 1, 0));
    delaySamples = delay;
    writeIndex = std::max(size - 1, 0);
    readIndex = std::max(size - 1 - delay, 0);
}

Delay::~Delay() = default;

int32_t Delay::samplesFor(double rate, float ms) {
    return std::max(int32_t(rate * (double(ms) * 0.001) + kRounding), 0);
}

void Delay::resizeBuffer(int32_t samples) {
    samples = std::max(samples, 1);
    if (samples > allocated) {
        // The old line goes first, so the two never occupy memory together.
        storage.reset();
        storage = makeLine(samples);
        buffer = storage.get();
        allocated = buffer != nullptr ? samples : 0;
    } else if (buffer != nullptr) {
        // A request that fits reuses the storage; allocated keeps the larger count, so growing
        // back later needs no allocation.
        std::memset(buffer, 0, sizeof(float) * size_t(samples));
    }
    size = buffer != nullptr ? samples : 0;
}

void Delay::setProcessing(bool on) {
    processing = on;
    if (!on) reset();
}

int32_t Delay::setSampleRate(double rate) {
    sampleRate = rate;
    resizeBuffer(capacitySamples(maxDelayMs, rate));
    // Needs the new rate and size in place, since applyDelay clamps to size - 1; 20 ms goes from
    // 960 samples at 48 kHz to 1920 at 96 kHz.
    updateDelayMs(delayMs);
    reset();
    return kSampleRateAnswer;
}

void Delay::rewind() {
    writeIndex = std::max(size - 1, 0);
    readIndex = std::max(size - 1 - delaySamples, 0);
}

void Delay::reset() {
    rewind();
    if (buffer != nullptr) std::memset(buffer, 0, sizeof(float) * size_t(size));
}

void Delay::setDelayMs(float ms) {
    if (std::fabs(delayMs - ms) < kDelayTolerance) return;
    updateDelayMs(ms);
}

void Delay::updateDelayMs(float ms) {
    const int32_t samples = samplesFor(sampleRate, std::min(maxDelayMs, ms));
    delayMs = float(double(samples) * 1000.0 / sampleRate);
    applyDelay(samples);
}

void Delay::setDelaySamples(int32_t samples) {
    if (samples == delaySamples) return;
    samples = std::max(samples, 0);
    delayMs = float(double(samples) * 1000.0 / sampleRate);
    applyDelay(samples);
}

void Delay::setBufferSize(int32_t samples) {
    if (samples == size) return;
    resizeBuffer(samples);
    // Clamps the delay to the new length before both times are derived from it: 960 samples in a
    // buffer of 500 become 499. The indexes can lie outside a shorter buffer until reset places
    // them.
    applyDelay(delaySamples);
    maxDelayMs = float(double(size) * 1000.0 / sampleRate);
    delayMs = float(double(delaySamples) * 1000.0 / sampleRate);
    reset();
}

void Delay::processBlock(const float* input, float* output, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        // Written before the read, so a delay of 0 returns the current sample; input and output
        // may be the same buffer.
        buffer[writeIndex] = input[i];
        output[i] = buffer[readIndex];
        if (++writeIndex >= size) writeIndex = 0;
        if (++readIndex >= size) readIndex = 0;
    }
}

float Delay::processSample(float x) {
    buffer[writeIndex] = x;
    const float y = buffer[readIndex];
    if (++writeIndex >= size) writeIndex = 0;
    if (++readIndex >= size) readIndex = 0;
    return y;
}

bool Delay::isBufferSilent(int32_t stride) {
    return isPendingSilent(readIndex, stride);
}

bool Delay::isPendingSilent(int32_t from, int32_t stride) const {
    if (buffer == nullptr) return true;
    // A stride of 0 would never advance the scan.
    stride = std::max(stride, 1);
    const auto quietRun = [&](int32_t from, int32_t to) {
        for (int32_t i = from; i < to; i += stride)
            if (buffer[i] > silenceThreshold) return false;
        return true;
    };
    // Unread samples may wrap: with size 8, from 6 and write index 2, slots 6, 7, 0 and 1 are
    // scanned at stride 1.
    if (from <= writeIndex) return quietRun(from, writeIndex);
    return quietRun(from, size) && quietRun(0, writeIndex);
}

void Delay::applyDelay(int32_t samples) {
    delaySamples = std::clamp(samples, 0, std::max(size - 1, 0));
    // With size 8, write index 2 and delay 5 this gives -3, which wraps to slot 5.
    readIndex = writeIndex - delaySamples;
    if (readIndex < 0) readIndex += size;
}

} // namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE
