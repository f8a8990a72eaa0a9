/*
 * Makes the buffer length a power of two, so an index wraps with a bitwise and instead of a
 * comparison. This holds only while mask equals size - 1, which the constructor and
 * resizeToPowerOfTwo set right after the buffer is sized.
 */
#include "brimvale/effects/dsp/DelayPow2.h"

#include <cstring>

namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE {

namespace {

constexpr int32_t kSmallestSize = 2;
// The largest power of two an int32_t holds; the loop in powerOfTwoAbove stops here before
// doubling could overflow.
constexpr int32_t kLargestSize = 1 << 30;
constexpr int32_t kUnroll = 4;

double requestedSamples(float maxDelayMs, double rate) {
    return double(maxDelayMs * 0.001f) * rate;
}

} // namespace

DelayPow2::DelayPow2(int32_t maxBlockSize, double rate, float capacity)
    : Delay(maxBlockSize, rate, capacity, powerOfTwoAbove(requestedSamples(capacity, rate))) {
    mask = size - 1;
    // The capacity grows with the rounding: 1000 ms at 48 kHz asks for 48000 samples, gets 65536
    // and becomes about 1365 ms. The initial delay is then requested again against this larger
    // limit.
    maxDelayMs = float(double(size) * 1000.0 / sampleRate);
    setDelayMs(kInitialDelayMs);
    // The buffer is zeroed already: one clear of its whole length is enough.
    rewind();
}

int32_t DelayPow2::powerOfTwoAbove(double samples) {
    int32_t size = kSmallestSize;
    // Equality doubles once more, so 512 gives 1024: delays stop at size - 1, and 512 slots could
    // not hold a delay of 512.
    while (size < kLargestSize && double(size) <= samples)
        size *= 2;
    return size;
}

void DelayPow2::resizeToPowerOfTwo(int32_t samples) {
    resizeBuffer(samples);
    mask = size - 1;
}

int32_t DelayPow2::setSampleRate(double rate) {
    sampleRate = rate;
    const int32_t samples = powerOfTwoAbove(requestedSamples(maxDelayMs, rate));
    // An unchanged size keeps the buffer, and reset below clears it.
    if (samples != size) resizeToPowerOfTwo(samples);
    updateDelayMs(delayMs);
    reset();
    return kSampleRateAnswer;
}

void DelayPow2::setBufferSize(int32_t samples) {
    if (samples == size) return;
    resizeToPowerOfTwo(powerOfTwoAbove(double(samples)));
    applyDelay(delaySamples);
    maxDelayMs = float(double(size) * 1000.0 / sampleRate);
    delayMs = float(double(delaySamples) * 1000.0 / sampleRate);
    reset();
}

void DelayPow2::processBlock(const float* input, float* output, int32_t count) {
    if (delaySamples == 0) {
        // Samples passed here are not written to the line, so a longer delay set later does not
        // find them. The buffers may overlap.
        if (input != output) std::memmove(output, input, sizeof(float) * size_t(count));
        return;
    }
    float* line = buffer;
    int32_t write = writeIndex;
    int32_t read = readIndex;
    int32_t i = 0;
    // Ten samples run as two groups of four, then two in the loop below.
    for (; i + kUnroll <= count; i += kUnroll) {
        for (int32_t k = 0; k < kUnroll; ++k) {
            line[write] = input[i + k];
            output[i + k] = line[read];
            write = (write + 1) & mask;
            read = (read + 1) & mask;
        }
    }
    for (; i < count; ++i) {
        line[write] = input[i];
        output[i] = line[read];
        write = (write + 1) & mask;
        read = (read + 1) & mask;
    }
    // The loops advance local copies, so the members stay at the block's start until here.
    writeIndex = write;
    readIndex = read;
}

float DelayPow2::processSample(float x) {
    buffer[writeIndex] = x;
    const float y = buffer[readIndex];
    writeIndex = (writeIndex + 1) & mask;
    readIndex = (readIndex + 1) & mask;
    return y;
}

} // namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE
