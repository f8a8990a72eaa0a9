#include "brimvale/effects/pluginset/delays/DelaysImp.h"

#include <cmath>
#include <cstring>

namespace Brimvale::PluginSet::DelaysPlugin::Algo32::inline BRIMVALE_SIDE {

namespace {

constexpr int32_t kRoutingSetupId = 17;

} // namespace

DelaysImp::DelaysImp(int32_t parameterCount, const Descriptor* table, int32_t tempoSync, int32_t syncNote,
                     double rate)
    : AlgoAccessor(parameterCount, table), tempoSyncId(tempoSync), syncNoteId(syncNote), sampleRate(rate) {}

void DelaysImp::sendAlgorithmSetup(int32_t id, double value) {
    if (id == kRoutingSetupId && algo) algo->setParameter(id, value);
}

void DelaysImp::gateInput(float** inputs, int32_t frames) {
    if (inputs == nullptr || frames <= 0) return;
    float peak = 0.0f;
    for (int32_t c = 0; c < inputChannels; ++c)
        for (int32_t i = 0; i < frames; ++i)
            peak = std::max(peak, std::fabs(inputs[c][i]));
    if (peak >= gateThreshold) {
        // Sound at the input: the output is not silent until the tail hold says so.
        silent = false;
        return;
    }
    for (int32_t c = 0; c < inputChannels; ++c)
        std::memset(inputs[c], 0, sizeof(float) * size_t(frames));
}

void DelaysImp::processAlgo(float** inputs, float** outputs, int32_t frames) {
    gateInput(inputs, frames);
    AlgoAccessor::processAlgo(inputs, outputs, frames);
    if (holdArmed != 0) checkTail(outputs, frames);
}

void DelaysImp::processAlgoWithSideChain(float** inputs, float** outputs, float** sideChainInputs, int32_t frames) {
    gateInput(inputs, frames);
    AlgoAccessor::processAlgoWithSideChain(inputs, outputs, sideChainInputs, frames);
    if (holdArmed != 0) checkTail(outputs, frames);
}

bool DelaysImp::isSilent() {
    if (!algo) return true;
    if (holdArmed == 0 && !silent) {
        holdArmed = 1;
        countdown = {false, int64_t(algo->getParameter(0) * sampleRate / 1000.0), 0};
    }
    return silent;
}

void DelaysImp::checkTail(float** outputs, int32_t frames) {
    for (int32_t c = 0; c < outputChannels; ++c)
        for (int32_t i = 0; i < frames; i += kSilenceStride)
            if (std::fabs(outputs[c][i]) > silenceThreshold) {
                silent = false;
                countdown.elapsed = false;
                countdown.count = 0;
                return;
            }
    if (countdown.elapsed) {
        silent = true;
        holdArmed = 0;
        return;
    }
    silent = false;
    countdown.count += frames;
    if (countdown.count >= countdown.length) countdown.elapsed = true;
}

} // namespace Brimvale::PluginSet::DelaysPlugin::Algo32::inline BRIMVALE_SIDE
