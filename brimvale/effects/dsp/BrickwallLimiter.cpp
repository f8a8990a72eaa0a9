/*
 * Limits audio with a gain computed from the input and applied to a delayed copy of it, using
 * either one gain for all channels or one per channel. process cuts long blocks into pieces and
 * runs the mode held in processMode, which fills the detector buffers through peakDetector, holds
 * peaks with a sliding maximum and multiplies the delayed samples by the smoothed gain before
 * clipping. initialize must first build the per-channel helpers, and setChannelCounts rebuilds
 * them for a new count. Gain and hold state live in members and carry over from block to block.
 */
#include "brimvale/effects/dsp/BrickwallLimiter.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "brimvale/effects/dsp/DelayPow2.h"

namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE {

namespace {

constexpr float kHoldPerLookAheadMs = 0.004f; // the constructed hold: 4 x the look-ahead
constexpr float kAutoReleaseMsPerSample = 0.025f;
constexpr int32_t kAutoReleaseMinCount = 50;
constexpr int32_t kAutoReleaseMaxCount = 10000;
constexpr int32_t kAutoReleaseEvidence = 2;
constexpr int32_t kMaxPieceChannels = 32;

float decibelsToGain(float dB) {
    return std::pow(10.0f, dB * 0.05f);
}

bool isOn(double value) {
    return value >= 0.5;
}

} // namespace

// The window is counted in samples at kWindowReferenceRate and scaled here, so it spans the same
// time at other rates.
BrickwallLimiter::BrickwallLimiter(int32_t maxBlockSize, int32_t window, double rate)
    : Dynamics(maxBlockSize, rate), limiterHold(int32_t(double(lookAheadMs * kHoldPerLookAheadMs) * rate)),
      windowLength(int32_t(double(window) * rate / kWindowReferenceRate)) {
    outputRamp.setTarget(1.0f);
}

BrickwallLimiter::~BrickwallLimiter() {
    freeLimiterChannels();
    outputRamp.freeBuffer();
}

// ---- Lifecycle

int32_t BrickwallLimiter::initialize() {
    Dynamics::initialize();
    setSoftKnee(false);
    outputRamp.setSampleRate(float(sampleRate));
    outputRamp.setMaxBlockSize(blockSize);
    outputRamp.setTarget(1.0f);
    setAttack(kAttackMs);
    outputGainDb = 0.0f;
    outputRamp.setTarget(decibelsToGain(outputGainDb));
    processMode = &BrickwallLimiter::processLinked;
    lookAheadMs = kLookAheadMs;
    for (auto& delay : delays)
        delay->setDelayMs(lookAheadMs);
    // Read only after the delays are set, because lookAheadSamples asks the first delay. The hold
    // now equals the look-ahead and replaces the constructor's longer value.
    limiterHold = lookAheadSamples();
    setHold(kHoldMs);
    peakDetector = &BrickwallLimiter::samplePeakDetector;
    buildLimiterChannels();
    // The meter keeps the lowest gain seen, so 1 stands for no reduction.
    if (!meter.empty()) meter[0] = 1.0f;
    return kAlgoAccepted;
}

int32_t BrickwallLimiter::terminate() {
    freeLimiterChannels();
    outputRamp.freeBuffer();
    return Dynamics::terminate();
}

int32_t BrickwallLimiter::lookAheadSamples() const {
    return delays.empty() ? 0 : delays[0]->currentDelaySamples();
}

void BrickwallLimiter::buildLimiterChannels() {
    // The loop below appends, so helpers from an earlier build must go first or they would stay in
    // front of the new ones.
    freeLimiterChannels();
    const auto n = size_t(std::max(channelCount, 0));
    inputPeaks.assign(n, 0.0f);
    channelGains.assign(n, 1.0f);
    detectorBuffers.allocate(channelCount, blockSize, 0.0f);
    oversampledBuffers.assign(n, nullptr);
    for (size_t c = 0; c < n; ++c) {
        auto upsampler = std::make_unique<UpsamplerSinc>(blockSize, sampleRate, float(oversampling));
        upsampler->initialize();
        upsampler->reset();
        upsamplers.push_back(std::move(upsampler));
        auto maximum = std::make_unique<FindMaxList<float>>(windowLength, kWindowListCapacity);
        maximum->initialize();
        maximum->reset();
        windowMaxima.push_back(std::move(maximum));
        // Sized for the oversampled length, since truePeakDetector hands it frames * oversampling
        // samples.
        auto reducer = std::make_unique<Interpoly>(blockSize * oversampling);
        reducer->initialize();
        reducer->reset();
        reducers.push_back(std::move(reducer));
    }
}

// Leaves windowMaxima empty, which makes process return at once until buildLimiterChannels has run
// again.
void BrickwallLimiter::freeLimiterChannels() {
    for (auto& upsampler : upsamplers)
        upsampler->terminate();
    for (auto& maximum : windowMaxima)
        maximum->terminate();
    for (auto& reducer : reducers)
        reducer->terminate();
    upsamplers.clear();
    windowMaxima.clear();
    reducers.clear();
    oversampledBuffers.clear();
    detectorBuffers.free();
    inputPeaks.clear();
    channelGains.clear();
}

void BrickwallLimiter::setProcessing(bool on) {
    outputRamp.setEnabled(on);
    Dynamics::setProcessing(on);
}

int32_t BrickwallLimiter::setChannelCounts(int32_t inputs, int32_t outputs, int32_t) {
    // Unequal counts are refused before anything changes; an unchanged count returns below with
    // its buffers and running state kept.
    if (inputs != outputs) return kAlgoRefused;
    linked = inputs != 1;
    if (inputs == channelCount) return kAlgoAccepted;
    // Buffers are released while channelCount still has the value they were made for.
    freeChannelBuffers();
    freeLimiterChannels();
    channelCount = outputCount = inputs;
    allocateChannelBuffers();
    buildLimiterChannels();
    selectProcessPaths();
    // The look-ahead time is set again after the rebuild and before lookAheadSamples reads it back
    // for the hold.
    for (auto& delay : delays)
        delay->setDelayMs(lookAheadMs);
    limiterHold = lookAheadSamples();
    reset();
    return kAlgoAccepted;
}

// ---- Parameters

void BrickwallLimiter::setParameter(int32_t id, double value) {
    const auto v = float(value);
    switch (id) {
    case kCeiling:
        ceilingDb = v - kCeilingMarginDb;
        setThreshold(ceilingDb);
        break;
    case kRelease:
        releaseMs = v;
        setRelease(v);
        break;
    case kOutputGain:
        outputGainDb = v;
        outputRamp.setTarget(decibelsToGain(v));
        break;
    case kAutoRelease:
        setAutoRelease(isOn(value));
        // Automatic release overwrites releaseKeep while it runs, so switching it off brings back
        // the time last set through kRelease.
        if (!autoRelease) setRelease(releaseMs);
        break;
    case kResetMeter:
        if (!meter.empty()) meter[0] = 1.0f;
        break;
    case kResetInputPeak:
        inputPeak = 0.0f;
        break;
    case kBypass:
        setBypass(isOn(value));
        break;
    case kLink:
        // Keeps the choice as a member function pointer, so a block needs no test of the setting;
        // peakDetector works the same way.
        processMode = isOn(value) ? &BrickwallLimiter::processLinked : &BrickwallLimiter::processUnlinked;
        break;
    case kTruePeak:
        peakDetector =
            isOn(value) ? &BrickwallLimiter::truePeakDetector : &BrickwallLimiter::samplePeakDetector;
        break;
    default:
        break;
    }
}

double BrickwallLimiter::getParameter(int32_t id) {
    switch (id) {
    case kCeiling:
        return threshold;
    case kLookAheadOff:
        return lookAhead ? 0.0 : 1.0;
    case kGainReductionMeter:
        return getGainReduction();
    default:
        // An id without a case reads channel 0's gain, and the read has a side effect:
        // collectGainReduction sets that reading back to 1.
        return collectGainReduction(0);
    }
}

// ---- Meters

float BrickwallLimiter::collectGainReduction(int32_t channel) {
    if (channel < 0 || size_t(channel) >= channelGains.size() || meter.empty()) return 0.0f;
    const float v = channelGains[size_t(channel)];
    // Folds the reading into the running minimum before it is cleared, so the meter still
    // remembers it.
    meter[0] = std::min(meter[0], v);
    channelGains[size_t(channel)] = 1.0f;
    return v;
}

float BrickwallLimiter::takeInputPeak(int32_t channel) {
    if (channel < 0 || size_t(channel) >= inputPeaks.size()) return 0.0f;
    return std::exchange(inputPeaks[size_t(channel)], 0.0f);
}

// ---- Gain

float BrickwallLimiter::smoothGain(int32_t c, float target) {
    // Lowers the gain without waiting but lets it rise only after a hold. A gain at or above its
    // target restarts the hold; after that the counter must pass limiterHold, so a hold of 48
    // freezes the gain for 49 samples before the release starts.
    float g = gainState[size_t(c)];
    if (g >= target) {
        g = g * attackKeep + target * attackCoefficient;
        holdCounter = 0;
    } else if (holdCounter <= limiterHold) {
        ++holdCounter;
    } else {
        g = g * releaseKeep + target * releaseCoefficient;
    }
    gainState[size_t(c)] = g;
    meter[size_t(c)] = std::min(meter[size_t(c)], g);
    channelGains[size_t(c)] = std::min(g, currentMinGain);
    return g;
}

float BrickwallLimiter::computeGain(int32_t c, float x) {
    // With a threshold of 0.5, an x of 2 gives a target of 0.25, which brings it down to the
    // threshold exactly.
    return smoothGain(c, x > threshold ? threshold / x : 1.0f);
}

// Derives the release time from how long limiting lasted: autoReleaseCounter counts limited
// samples, and the first sample back at or below the threshold turns them into milliseconds. 400
// samples give 10 ms; the clamp keeps the result between 1.25 ms for 50 or fewer and 250 ms for
// 10000 or more.
float BrickwallLimiter::computeGainAutoRelease(int32_t c, float x) {
    const float target = x > threshold ? threshold / x : 1.0f;
    // A count of 1 is too little evidence; it is not cleared and adds to the next limited stretch.
    if (x <= threshold && autoReleaseCounter >= kAutoReleaseEvidence) {
        const int32_t n = std::clamp(autoReleaseCounter, kAutoReleaseMinCount, kAutoReleaseMaxCount);
        const float ms = kAutoReleaseMsPerSample * float(n);
        releaseKeep = float(std::exp(-1000.0 / (sampleRate * double(ms))));
        releaseCoefficient = 1.0f - releaseKeep;
        autoReleaseCounter = 0;
    }
    // Runs after the update, so a release step on this sample already uses the new coefficient.
    const float g = smoothGain(c, target);
    if (target < 1.0f) ++autoReleaseCounter;
    return g;
}

// ---- Detectors

void BrickwallLimiter::rectifyAndLink(float** signal, float* peaks, int32_t channels, int32_t length,
                                      bool link) {
    // Overwrites the signal with its magnitudes, so callers must pass buffers they own. When
    // linking, signal[0] ends up with the maximum across channels while the others keep their own
    // magnitudes.
    for (int32_t c = 0; c < channels; ++c) {
        float* s = signal[c];
        float m = 0.0f;
        for (int32_t k = 0; k < length; ++k) {
            s[k] = std::fabs(s[k]);
            m = std::max(m, s[k]);
        }
        peaks[c] = std::max(peaks[c], m);
        inputPeak = std::max(inputPeak, peaks[c]);
    }
    if (!link) return;
    float* first = signal[0];
    // Two channels take a direct path; other counts, one included, go through the general loop,
    // which also raises values to kDetectorFloor.
    if (channels == 2) {
        const float* second = signal[1];
        for (int32_t k = 0; k < length; ++k)
            first[k] = std::max(first[k], second[k]);
        return;
    }
    for (int32_t k = 0; k < length; ++k) {
        float m = kDetectorFloor;
        for (int32_t c = 0; c < channels; ++c)
            m = std::max(m, signal[c][k]);
        first[k] = m;
    }
}

void BrickwallLimiter::samplePeakDetector(float** input, float** detector, float* peaks, int32_t channels,
                                          int32_t frames, bool link) {
    // Works on a copy because rectifyAndLink changes its buffers in place, and processUnlinked
    // still has to send the untouched input through the delays.
    for (int32_t c = 0; c < channels; ++c)
        std::copy(input[c], input[c] + frames, detector[c]);
    rectifyAndLink(detector, peaks, channels, frames, link);
}

void BrickwallLimiter::truePeakDetector(float** input, float** detector, float* peaks, int32_t channels,
                                        int32_t frames, bool link) {
    for (int32_t c = 0; c < channels; ++c)
        oversampledBuffers[size_t(c)] = upsamplers[size_t(c)]->upsampleInternal(input[c], frames);
    // Peaks are measured at the higher rate, where a maximum between two input samples can show
    // up. At an oversampling of 4, 256 frames become 1024 values.
    const int32_t length = frames * oversampling;
    rectifyAndLink(oversampledBuffers.data(), peaks, channels, length, link);
    // Brings the magnitudes back to the frame rate, since the process modes read one detector
    // value per frame.
    for (int32_t c = 0; c < channels; ++c) {
        int32_t count = 0;
        reducers[size_t(c)]->decimateMax(oversampledBuffers[size_t(c)], detector[c], length, count,
                                         float(oversampling));
    }
}

// ---- Processing

void BrickwallLimiter::process(float** inputs, float** outputs, int32_t frames) {
    // Zero channels also end here, as windowMaxima is then empty; the linked path relies on this
    // when it uses channel 0.
    if (!prepared || windowMaxima.empty() || frames <= 0) return;
    if (frames <= blockSize) {
        (this->*processMode)(inputs, outputs, frames);
        return;
    }
    // Longer blocks than the buffers hold run in pieces of the block size.
    if (channelCount > kMaxPieceChannels) return;
    float* in[kMaxPieceChannels];
    float* out[kMaxPieceChannels];
    // With a block size of 512, 1200 frames run as 512, 512 and 176.
    for (int32_t done = 0; done < frames; done += blockSize) {
        for (int32_t c = 0; c < channelCount; ++c) {
            in[c] = inputs[c] + done;
            out[c] = outputs[c] + done;
        }
        (this->*processMode)(in, out, std::min(blockSize, frames - done));
    }
}

void BrickwallLimiter::processSilence(int32_t) {
    outputRamp.finish();
}

void BrickwallLimiter::processUnlinked(float** inputs, float** outputs, int32_t frames) {
    float** detector = detectorBuffers.channels();
    (this->*peakDetector)(inputs, detector, inputPeaks.data(), channelCount, frames, false);
    // The detector has already read all inputs, and a channel's input enters its delay before its
    // output is written, so a channel's input and output may share a buffer.
    for (int32_t c = 0; c < channelCount; ++c) {
        delays[size_t(c)]->processBlock(inputs[c], delayedInput[c], frames);
        FindMaxList<float>& maximum = *windowMaxima[size_t(c)];
        float* d = detector[c];
        for (int32_t k = 0; k < frames; ++k)
            d[k] = maximum.push(d[k]);
        const float* delayed = delayedInput[c];
        float* out = outputs[c];
        for (int32_t k = 0; k < frames; ++k)
            out[k] = clip(delayed[k] * gain(c, d[k]));
    }
}

void BrickwallLimiter::processLinked(float** inputs, float** outputs, int32_t frames) {
    // Takes in the inputs of all channels before the loop below writes an output.
    delayInputs(inputs, frames);
    float** detector = detectorBuffers.channels();
    (this->*peakDetector)(inputs, detector, inputPeaks.data(), channelCount, frames, true);
    FindMaxList<float>& maximum = *windowMaxima[0];
    float* d = detector[0];
    // Replaces the detector values by the window's maximum, so the gain stays down while a peak
    // travels through the delay.
    for (int32_t k = 0; k < frames; ++k)
        d[k] = maximum.push(d[k]);
    for (int32_t k = 0; k < frames; ++k) {
        // Called once per frame, outside the channel loop, because it advances the gain and hold
        // state.
        const float g = gain(0, d[k]);
        for (int32_t c = 0; c < channelCount; ++c)
            outputs[c][k] = clip(delayedInput[c][k] * g);
    }
    // smoothGain ran for channel 0 alone, so its reading is copied for collectGainReduction on the
    // other channels.
    for (int32_t c = 1; c < channelCount; ++c)
        channelGains[size_t(c)] = channelGains[0];
}

} // namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE
