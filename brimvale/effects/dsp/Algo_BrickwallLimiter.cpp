/*
 * Limits audio in place by turning the gain down before a loud sample leaves a short delay. For
 * each frame, process stores the input in per-channel delay lines, pushes the largest magnitude
 * across the channels into the PeakList, derives a target gain from the held peak, smooths it and
 * applies it to the delayed samples. One gain serves all channels, so their balance is kept. setup
 * must run before process, because the constructor sets lengths but leaves the delay lines empty,
 * and process then returns without touching the buffers.
 */
#include "brimvale/effects/dsp/Algo_BrickwallLimiter.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE {

namespace {

constexpr float kPeakFloor = 1e-6f;
constexpr float kThresholdOffsetDb = 0.01f;

constexpr SmallEffectParameter kParameters[] = {
    {Algo_BrickwallLimiter::kThreshold, -20.0f, 0.0f, 0.0f, "Threshold"},
    {Algo_BrickwallLimiter::kRelease, 3.0f, 1000.0f, 5.0f, "Release"},
    {Algo_BrickwallLimiter::kLevelIn, 0.0f, 1.0f, 0.0f, "Level In"},
    {Algo_BrickwallLimiter::kLevelOut, 0.0f, 1.0f, 0.0f, "Level Out"},
    {Algo_BrickwallLimiter::kGainReduction, 0.0f, 1.0f, 0.0f, "Gain Red"},
    {Algo_BrickwallLimiter::kResetLevelIn, 0.0f, 1.0f, 0.0f, "Reset Level In"},
    {Algo_BrickwallLimiter::kResetLevelOut, 0.0f, 1.0f, 0.0f, "Reset Level Out"},
    {Algo_BrickwallLimiter::kResetGainReduction, 0.0f, 1.0f, 0.0f, "Reset Gain Red"},
};
// Catches a row added without an id or the reverse; it compares counts, not order.
static_assert(std::size(kParameters) == Algo_BrickwallLimiter::kParameterCount);

// Truncates to whole frames: 44100 Hz gives 44, and a rate below 1000 Hz gives 0, for which
// process returns at once.
int64_t lookAheadFrames(float rate) {
    return int64_t(double(rate) * Algo_BrickwallLimiter::kLookAheadSeconds);
}

} // namespace

Algo_BrickwallLimiter::Algo_BrickwallLimiter() : SmallEffect(kParameters) {
    delayLength = lookAheadFrames(sampleRate);
    writePosition = delayLength - 1;
    bufferLength = delayLength;
    peakList.window = int64_t(double(sampleRate) / kWindowDivisor);
}

// The share of the old value kept per frame; callers use 1 minus it as the weight of the target.
// At 44100 Hz and 0.2 ms the exponent is about -0.113 and the result about 0.893.
float Algo_BrickwallLimiter::onePoleKeep(float rate, float ms) {
    const float exponent = -1000.0f / (rate * ms); // single precision, the exponential in double
    return float(std::exp(double(exponent)));
}

void Algo_BrickwallLimiter::setup(int64_t channelCount, float rate) {
    thresholdLinear = 1.0f;
    releaseKeep = 1.0f;
    releaseCoefficient = 0.0f;
    sampleRate = rate;
    parameterCount = kParameterCount;
    channels = std::max<int64_t>(channelCount, 0);

    delayLength = bufferLength = lookAheadFrames(rate);
    readPosition = 0;
    // Writing starts at the last slot and reading at slot 0, which makes the delay one frame
    // shorter than the ring: with 44 slots, frame 0 writes slot 43 and frame 43 reads it.
    writePosition = delayLength - 1;
    resizeDelayLines();

    // The fresh list drops peaks held from earlier audio and has a window of 0, so the window must
    // be set after it.
    peakList = PeakList{};
    peakList.window = int64_t(double(rate) / kWindowDivisor);

    attackKeep = onePoleKeep(rate, kAttackMs);
    attackCoefficient = 1.0f - attackKeep;
    releaseKeep = onePoleKeep(rate, 1.0f);
    releaseCoefficient = 1.0f - releaseKeep;

    applyDefaults();
}

void Algo_BrickwallLimiter::resizeDelayLines() {
    delayLines.assign(size_t(channels), std::vector<float>(size_t(delayLength), 0.0f));
}

void Algo_BrickwallLimiter::setParameter(int64_t id, float value) {
    switch (id) {
    case kThreshold:
        thresholdDb = value;
        // Sits 0.01 dB below the requested value, so a setting of 0 dB limits at about 0.9988.
        thresholdLinear = std::pow(10.0f, (value - kThresholdOffsetDb) * 0.05f);
        break;
    case kRelease:
        releaseMs = value;
        releaseKeep = onePoleKeep(sampleRate, value);
        releaseCoefficient = 1.0f - releaseKeep;
        break;
    case kResetLevelIn:
        inputPeak = 0.0f;
        break;
    case kResetLevelOut:
        outputPeak = 0.0f;
        break;
    case kResetGainReduction:
        gainMeter = 0.0f;
        break;
    default:
        break;
    }
}

float Algo_BrickwallLimiter::getParameter(int64_t id) {
    switch (id) {
    case kThreshold:
        return thresholdDb;
    case kRelease:
        return releaseMs;
    case kLevelIn:
        return std::exchange(inputPeak, 0.0f);
    case kLevelOut:
        return std::exchange(outputPeak, 0.0f);
    case kGainReduction:
        return gainMeter;
    default:
        return 0.0f;
    }
}

void Algo_BrickwallLimiter::process(float** buffers, int64_t frames) {
    if (delayLines.empty() || bufferLength <= 0) return;
    for (int64_t i = 0; i < frames; ++i) {
        float peak = kPeakFloor;
        for (int64_t c = 0; c < channels; ++c) {
            const float x = buffers[c][i];
            // All inputs of the frame are stored before an output is written, as both use the same
            // buffers.
            delayLines[size_t(c)][size_t(writePosition)] = x;
            peak = std::max(peak, std::fabs(x));
        }
        inputPeak = std::max(inputPeak, peak);
        if (++writePosition >= bufferLength) writePosition = 0;

        const float detected = peakList.push(peak, thresholdLinear);
        // An empty PeakList answers 0, which gives a target of 1. With a threshold of 0.5, a held
        // peak of 2 gives 0.25.
        const float target = detected > thresholdLinear ? thresholdLinear / detected : 1.0f;
        // At 44100 Hz the attack runs 44 times from the frame a peak arrives to the frame it is
        // read, closing all but about 0.7 % of the distance; the clamp below catches the rest.
        if (target < gain)
            gain = gain * attackKeep + target * attackCoefficient;
        else
            gain = gain * releaseKeep + target * releaseCoefficient;

        for (int64_t c = 0; c < channels; ++c) {
            const float y =
                std::clamp(delayLines[size_t(c)][size_t(readPosition)] * gain, -thresholdLinear, thresholdLinear);
            outputPeak = std::max(outputPeak, y);
            buffers[c][i] = y;
        }
        if (++readPosition >= bufferLength) readPosition = 0;
        gainMeter = gain;
    }
}

// Live entries stay in decreasing order, so the maximum is in front. With a threshold of 0.5,
// pushing 0.9, 0.6 and 0.7 leaves 0.9 and 0.7.
float Algo_BrickwallLimiter::PeakList::push(float x, float threshold) {
    // Scans one slot past the last insertion so that a smaller value can be appended; when six
    // larger values fill the list, a new one is dropped.
    const int64_t scanned = std::min(head + 2, kCapacity);
    for (int64_t i = 0; i < scanned; ++i) {
        Entry& entry = entries[size_t(i)];
        if (entry.value <= x && x > threshold) {
            entry = Entry{x, window};
            // Smaller, older values expire before x does and can no longer become the maximum.
            std::fill(entries.begin() + i + 1, entries.begin() + scanned, Entry{});
            head = i;
            // The break skips the decrement below, so the new entry ages here. A window of 350
            // thus holds a peak for 350 calls, the inserting one included.
            --entry.countdown;
            break;
        }
        --entry.countdown;
    }
    // When the front expires, the next largest value moves up and becomes the answer.
    if (entries[0].countdown < 0) {
        std::copy(entries.begin() + 1, entries.end(), entries.begin());
        entries.back() = Entry{};
    }
    return entries[0].value;
}

} // namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE
