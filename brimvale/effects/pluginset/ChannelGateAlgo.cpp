/*
 * Runs the noise gate with a detector that is the input itself, the input through a side-chain
 * filter, or a separate side-chain signal. setParameter() turns plain values into settings of the
 * Gate base. process() cuts the host's block into pieces and picks the detector for each, while
 * processWithSideChain() uses the one it is given. Both do nothing until the base is prepared, and
 * both finish by adding the dither.
 */
#include "brimvale/effects/pluginset/ChannelGateAlgo.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Brimvale::PluginSet::DynamicsPlugin::inline BRIMVALE_SIDE {

namespace {

constexpr double kOn = 0.5;
/** Hold times that give no samples hold this long instead (4 samples at 44.1 kHz). */
constexpr double kShortestHoldSeconds = 0.0001;
constexpr float kRmsPercent = 0.01f;
constexpr int32_t kMaxPieceChannels = 32;

} // namespace

ChannelGateAlgo::ChannelGateAlgo(int32_t maxBlockSize, double rate) : Gate(maxBlockSize, rate) {
    setLookAhead(false);
}

void ChannelGateAlgo::setParameter(int32_t id, double value) {
    const auto v = float(value);
    const bool on = value >= kOn;
    switch (id) {
    case kThreshold: setThreshold(v); break;
    case kAttack: setAttack(v); break;
    case kRelease:
        // Kept so that turning auto release off can bring back the manual time.
        manualReleaseMs = v;
        setRelease(v);
        break;
    case kHold:
        setHold(v);
        // setHold() has to run first, since its result is what is tested. The product is
        // truncated: 48 kHz gives 4.8, so 4 samples.
        if (holdSamples == 0) holdSamples = int32_t(sampleRate * kShortestHoldSeconds);
        break;
    case kRms: setRmsWeight(v * kRmsPercent); break;
    case kSideChainOn: setSideChainFilterOn(on); break;
    case kListen: listen = on; break;
    case kFilterType:
        // Values are split halfway between the steps: 0.4 is still low-pass, 1.4 is band-pass and
        // 1.5 is already high-pass.
        setSideChainFilterType(value < 0.5 ? kLowPass : value < 1.5 ? kBandPass : kHighPass, true);
        break;
    case kFilterFrequency: setSideChainFrequency(v, true); break;
    case kQ: setSideChainQ(v, true); break;
    case kAutoRelease:
        setAutoRelease(on);
        if (!on) setRelease(manualReleaseMs);
        break;
    case kRange: setRange(v); break;
    default: break;
    }
}

double ChannelGateAlgo::getParameter(int32_t id) {
    if (id == kLive) return lookAhead ? 0.0 : 1.0;
    return getGateState();
}

void ChannelGateAlgo::updateSideChainFilters() {
    const float q = sideChainFilterType == kBandPass ? sideChainQ : kShelfQ;
    // Without section arrays nothing is designed. Sections A and B get the same design and must
    // stay alike, although filterDetector() runs only A.
    for (int32_t c = 0; sideChainSectionsA && c < channelCount; ++c) {
        designSideChainSection(sideChainSectionsA[size_t(c)], sideChainFilterType, false, sideChainFrequency,
                               sampleRate, q, sideChainGain);
        designSideChainSection(sideChainSectionsB[size_t(c)], sideChainFilterType, false, sideChainFrequency,
                               sampleRate, q, sideChainGain);
    }
}

// Needs n of at least 1, because the last output sample is read after filtering.
void ChannelGateAlgo::filterDetector(int32_t c, const float* in, float* out, int32_t n) {
    SideChainSection& section = sideChainSectionsA[size_t(c)];
    if (section.bypass != 0) {
        if (in != out) std::memmove(out, in, sizeof(float) * size_t(n));
        return;
    }
    section.filter.processBlock(in, out, n);
    // A subnormal last sample means the filter's tail has all but died out; clearing the state
    // keeps it from going on in slow subnormal arithmetic.
    if (std::fpclassify(out[n - 1]) == FP_SUBNORMAL) section.filter.clearState();
}

void ChannelGateAlgo::process(float** inputs, float** outputs, int32_t frames) {
    if (!prepared || frames <= 0) return;
    // The side-chain work buffers hold one block: longer blocks run in pieces.
    float* in[kMaxPieceChannels];
    float* out[kMaxPieceChannels];
    const int32_t channels = std::min(channelCount, kMaxPieceChannels);
    // With a block size of 512, 1200 frames run as pieces of 512, 512 and 176.
    for (int32_t done = 0; done < frames; done += blockSize) {
        for (int32_t c = 0; c < channels; ++c) {
            in[c] = inputs[c] + done;
            out[c] = outputs[c] + done;
        }
        processPiece(in, out, std::min(blockSize, frames - done));
    }
}

void ChannelGateAlgo::processPiece(float** in, float** out, int32_t n) {
    // Listening puts the filtered detector straight on the outputs. processDynamics() is not
    // called, so the gate does not act on what is heard.
    if (sideChainFilterOn && listen) {
        for (int32_t c = 0; c < channelCount; ++c)
            filterDetector(c, in[c], out[c], n);
    } else if (sideChainFilterOn) {
        for (int32_t c = 0; c < channelCount; ++c)
            filterDetector(c, in[c], sideChainWork[c], n);
        processDynamics(in, sideChainWork.channels(), out, n);
    } else {
        processDynamics(in, in, out, n);
    }
    addDither(out, channelCount, n);
}

void ChannelGateAlgo::processWithSideChain(float** inputs, float** outputs, float** sideChainInputs, int32_t frames) {
    if (!prepared || frames <= 0) return;
    // Runs unsplit, as the given detector does not pass through sideChainWork. The listen setting
    // plays no part here.
    processDynamics(inputs, sideChainInputs, outputs, frames);
    addDither(outputs, channelCount, frames);
}

// The sign alternates, so an even number of samples adds up to no offset. Near full scale the
// amount is lost in float rounding; it only counts when the signal is close to silence.
void ChannelGateAlgo::addDither(float** outputs, int32_t channels, int32_t n) {
    for (int32_t c = 0; c < channels; ++c)
        for (int32_t k = 0; k < n; ++k)
            outputs[c][k] += (k % 2 == 0) ? kDither : -kDither;
}

} // namespace Brimvale::PluginSet::DynamicsPlugin::inline BRIMVALE_SIDE
