/*
 * Sets up the channel compressor's algorithm with its starting values and meters its output,
 * keeping a bypass flag of its own to decide whether levels are taken.
 */
#include "brimvale/effects/pluginset/ChCompressorImp.h"

#include <memory>

#include "brimvale/effects/pluginset/ChCompressorAlgo.h"
#include "brimvale/effects/pluginset/CompressorTable.h"

namespace Brimvale::PluginSet::DynamicsPlugin::inline BRIMVALE_SIDE {

namespace {

constexpr double kOn = 0.5;

std::unique_ptr<CompressorAlgo> channelAlgorithm(int32_t maxBlockSize, double sampleRate) {
    // These three values go in before the base takes ownership, so the algorithm is complete when
    // the base constructor receives it.
    auto algorithm = std::make_unique<ChCompressorAlgo>(maxBlockSize, sampleRate);
    algorithm->setParameter(CompressorAlgo::kAutoMakeup, 1.0);
    algorithm->setParameter(CompressorAlgo::kSoftKnee, 0.0);
    algorithm->setParameter(CompressorAlgo::kHold, 1.0);
    return algorithm;
}

} // namespace

ChCompressorImp::ChCompressorImp(int32_t maxBlockSize, double sampleRate)
    : CompressorImp(channelAlgorithm(maxBlockSize, sampleRate), kChCompressorTable) {
    // Called from this body, where virtual calls already reach this class's overrides.
    setupParameters(kChCompressorTable);
}

void ChCompressorImp::setParameter(int32_t id, double value) {
    if (id == kBypassId) bypassed = value >= kOn;
    CompressorImp::setParameter(id, value);
}

void ChCompressorImp::measureOutput(float** outputs, int32_t frames) {
    if (!bypassed) measureLevels(outputs, outputLevels.data(), outputPeak, outputChannels, frames);
    // Silence is detected during bypass as well; only the levels are skipped.
    detectSilence(outputs, frames, outputChannels);
}

} // namespace Brimvale::PluginSet::DynamicsPlugin::inline BRIMVALE_SIDE
