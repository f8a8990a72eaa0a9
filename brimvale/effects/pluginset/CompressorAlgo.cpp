/*
 * Maps parameter ids to the compressor's settings and mixes unprocessed input back into its
 * output. Both process entry points lead to processWithDry, which calls processDynamics directly
 * when no dry signal is needed, and otherwise works in pieces of at most blockSize and adds the
 * dry part after each.
 */
#include "brimvale/effects/pluginset/CompressorAlgo.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "brimvale/effects/pluginset/CompressorTable.h"

namespace Brimvale::PluginSet::DynamicsPlugin::inline BRIMVALE_SIDE {

namespace {

constexpr float kOn = 0.5f;
constexpr double kShortestHoldSeconds = 0.0001;
constexpr float kRmsPercent = 0.01f;
constexpr float kDryPercent = 0.01f;
constexpr int32_t kMaxPieceChannels = 32;

} // namespace

CompressorAlgo::CompressorAlgo(int32_t maxBlockSize, double rate)
    : Compressor(maxBlockSize, rate), dryFade(BRIMVALE_DSP_NAMESPACE::FadeObject::kLinear, float(rate)) {
    // No dry signal is heard until kDryMix sets a target.
    dryFade.setGain(0.0f);
}

int32_t CompressorAlgo::initialize() {
    dryFade.setSampleRate(float(sampleRate));
    dryFade.setMaxBlockSize(blockSize);
    return Compressor::initialize();
}

void CompressorAlgo::allocateBlockBuffers() {
    Compressor::allocateBlockBuffers();
    if constexpr (kCompressorHasHighRatioAndDryMix) {
        dryInput.allocate(channelCount, blockSize, 0.0f);
        if (prepared) dryFade.setMaxBlockSize(blockSize);
    }
}

void CompressorAlgo::freeBlockBuffers() {
    dryInput.free();
    Compressor::freeBlockBuffers();
}

void CompressorAlgo::setProcessing(bool on) {
    dryFade.setEnabled(on);
    // Ends a running fade, so that it does not resume when processing is switched on again.
    if (!on) dryFade.finish();
    Compressor::setProcessing(on);
}

// Returns whether the id was handled; setParameter tries its remaining ids only after false.
bool CompressorAlgo::setCommonParameter(int32_t id, float v) {
    const bool on = v >= kOn;
    switch (id) {
    case kThreshold: setThreshold(v); return true;
    case kRelease:
        manualReleaseMs = v;
        setRelease(v);
        return true;
    case kHold:
        setHold(v);
        // Keeps the hold from being zero samples: 0.0001 s at 48 kHz gives 4.
        if (holdSamples == 0) holdSamples = int32_t(sampleRate * kShortestHoldSeconds);
        return true;
    case kMakeup: setMakeupGain(v); return true;
    case kSoftKnee: setSoftKnee(on); return true;
    case kRms: setRmsWeight(v * kRmsPercent); return true;
    case kRatio: setRatio(v); return true;
    case kAutoMakeup: setAutoMakeup(on); return true;
    case kAutoRelease:
        setAutoRelease(on);
        // Brings back the last manual release time, which was stored even if it arrived while auto
        // release was on.
        if (!on) setRelease(manualReleaseMs);
        return true;
    case kBypass: setBypass(on); return true;
    case kResetGainReduction: resetGainReductionMeter(); return true;
    default: return false;
    }
}

void CompressorAlgo::setParameter(int32_t id, double value) {
    const auto v = float(value);
    if constexpr (kCompressorHasHighRatioAndDryMix) {
        switch (id) {
        case kRatio:
            // Stored even while the high ratio is on, so that switching it off returns to the
            // latest ratio.
            storedRatio = v;
            setRatio(highRatioOn ? kHighRatioValue : v);
            return;
        case kHighRatio:
            highRatioOn = v >= kOn;
            setRatio(highRatioOn ? kHighRatioValue : storedRatio);
            return;
        // The value is a percentage: 50 becomes a gain of 0.5, reached by a glide.
        case kDryMix: dryFade.setTarget(v * kDryPercent); return;
        default: break;
        }
    }
    if (setCommonParameter(id, v)) return;
    if (id == kAttack) setAttack(v);
    // Live mode is the inverse of look-ahead: 0 turns look-ahead on, 1 turns it off. getParameter
    // inverts it back.
    if (id == kLive) setLookAhead(std::trunc(v + 0.5f) < 1.0f);
    if (id == kMakeupMode) setAutoMakeupDivisor(std::trunc(v + 0.5f) == 1.0f ? kStrongMakeupDivisor : kDefaultMakeupDivisor);
}

double CompressorAlgo::getParameter(int32_t id) {
    if (id == kLive) return lookAhead ? 0.0 : 1.0;
    if (id == kGainReductionMax) return getGainReduction();
    // Read before collectGainReduction runs, so the caller gets the minimum as it stood before
    // that call.
    const float lowest = currentMinGain;
    collectGainReduction();
    return lowest;
}

void CompressorAlgo::process(float** inputs, float** outputs, int32_t frames) {
    processWithDry(inputs, inputs, outputs, frames);
}

void CompressorAlgo::processWithSideChain(float** inputs, float** outputs, float** sideChainInputs, int32_t frames) {
    // The argument order changes here: processWithDry takes the detector signal ahead of the
    // outputs.
    processWithDry(inputs, sideChainInputs, outputs, frames);
}

void CompressorAlgo::processWithDry(float** inputs, float** detector, float** outputs, int32_t frames) {
    // A fade towards 0 still counts as needed, or the dry signal would break off in mid-glide.
    const bool dryNeeded = kCompressorHasHighRatioAndDryMix && !bypass &&
                           (dryFade.getTarget() > 0.0f || dryFade.isFading());
    if (!dryNeeded || !prepared || frames <= 0) {
        processDynamics(inputs, detector, outputs, frames);
        return;
    }
    float* in[kMaxPieceChannels];
    float* det[kMaxPieceChannels];
    float* out[kMaxPieceChannels];
    const int32_t channels = std::min(channelCount, kMaxPieceChannels);
    for (int32_t done = 0; done < frames; done += blockSize) {
        const int32_t n = std::min(blockSize, frames - done);
        for (int32_t c = 0; c < channels; ++c) {
            in[c] = inputs[c] + done;
            det[c] = detector[c] + done;
            out[c] = outputs[c] + done;
            // Copied before processing, since the outputs may be the same buffers as the inputs.
            if (!lookAhead) std::memcpy(dryInput[c], in[c], sizeof(float) * size_t(n));
        }
        processDynamics(in, det, out, n);
        // The look-ahead routines leave the delayed input of the piece behind.
        addDry(lookAhead ? delayedInput.channels() : dryInput.channels(), out, n);
    }
}

// The dry signal is added on top of the compressed one, not crossfaded: at 100 percent the full
// input joins an output that keeps its level.
void CompressorAlgo::addDry(float** dry, float** outputs, int32_t n) {
    const float* ramp = dryFade.movingRamp(n); // nullptr: one still gain
    const float held = dryFade.heldGain();
    for (int32_t c = 0; c < std::min(channelCount, kMaxPieceChannels); ++c)
        for (int32_t k = 0; k < n; ++k)
            outputs[c][k] += dry[c][k] * (ramp ? ramp[k] : held);
}

} // namespace Brimvale::PluginSet::DynamicsPlugin::inline BRIMVALE_SIDE
