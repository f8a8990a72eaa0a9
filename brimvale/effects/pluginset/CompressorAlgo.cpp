#include "brimvale/effects/pluginset/CompressorAlgo.h"

#include <cmath>

namespace Brimvale::PluginSet::DynamicsPlugin::inline BRIMVALE_SIDE {

namespace {

constexpr float kOn = 0.5f;
constexpr double kShortestHoldSeconds = 0.0001;
constexpr float kRmsPercent = 0.01f;

} // namespace

CompressorAlgo::CompressorAlgo(int32_t maxBlockSize, double rate) : Compressor(maxBlockSize, rate) {}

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
        if (holdSamples == 0) holdSamples = int32_t(sampleRate * kShortestHoldSeconds);
        return true;
    case kMakeup: setMakeupGain(v); return true;
    case kSoftKnee: setSoftKnee(on); return true;
    case kRms: setRmsWeight(v * kRmsPercent); return true;
    case kRatio: setRatio(v); return true;
    case kAutoMakeup: setAutoMakeup(on); return true;
    case kAutoRelease:
        setAutoRelease(on);
        if (!on) setRelease(manualReleaseMs);
        return true;
    case kBypass: setBypass(on); return true;
    case kResetGainReduction: resetGainReductionMeter(); return true;
    default: return false;
    }
}

void CompressorAlgo::setParameter(int32_t id, double value) {
    const auto v = float(value);
    if (setCommonParameter(id, v)) return;
    if (id == kAttack) setAttack(v);
    if (id == kLive) setLookAhead(std::trunc(v + 0.5f) < 1.0f);
    if (id == kMakeupMode) setAutoMakeupDivisor(std::trunc(v + 0.5f) == 1.0f ? kStrongMakeupDivisor : kDefaultMakeupDivisor);
}

double CompressorAlgo::getParameter(int32_t id) {
    if (id == kLive) return lookAhead ? 0.0 : 1.0;
    if (id == kGainReductionMax) return getGainReduction();
    const float lowest = currentMinGain;
    collectGainReduction();
    return lowest;
}

void CompressorAlgo::process(float** inputs, float** outputs, int32_t frames) {
    processDynamics(inputs, inputs, outputs, frames);
}

} // namespace Brimvale::PluginSet::DynamicsPlugin::inline BRIMVALE_SIDE
