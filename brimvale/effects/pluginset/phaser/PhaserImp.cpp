/*
 * Feeds the phaser algorithm's rate from one of two sources, the rate row or the transport's
 * tempo. setParameter records values and switches between the sources, while setProcessContext
 * computes the synced rate when the tempo or the sync note has changed. lastTempo links them:
 * setting it to zero makes the next valid tempo count as new. Processing goes through the base
 * class, followed by silence detection on the finished output.
 */
#include "brimvale/effects/pluginset/phaser/PhaserImp.h"

#include <algorithm>
#include <memory>

#include "brimvale/effects/pluginset/phaser/PhaserAlgo.h"
#include "brimvale/effects/pluginset/phaser/PhaserTable.h"
#include "brimvale/sdk/kmx/KmxTypes.h"

namespace Brimvale::PluginSet::PhaserPlugin::Algo32::inline BRIMVALE_SIDE {

namespace {

constexpr double kOn = 0.5;
// A plain value just below a whole number, such as 2.99995, becomes 3.00005 and truncates to index
// 3 instead of 2.
constexpr double kIndexRounding = 0.0001;
constexpr double kSecondsPerMinute = 60.0;
constexpr int32_t kLastSyncNote = int32_t(std::size(kSyncNoteFactors)) - 1;

} // namespace

PhaserImp::PhaserImp(int32_t maxBlockSize, double sampleRate) : AlgoAccessor(kPhaserRows, kPhaserTable) {
    auto owned = std::make_unique<PhaserAlgo>(maxBlockSize, sampleRate);
    // Taken before the move, which leaves owned empty.
    algorithm = owned.get();
    algo = std::move(owned);
    setupParameters(kPhaserTable);
    tailSamples = int32_t(sampleRate);
}

double PhaserImp::recorded(int32_t id) {
    int32_t index = -1;
    // findParameterIndex answers non-zero for an unknown id, which then reads as 0.0.
    return findParameterIndex(id, index) ? 0.0 : entries[index].value;
}

void PhaserImp::record(int32_t id, double value) {
    int32_t index = -1;
    if (!findParameterIndex(id, index)) entries[index].value = value;
}

void PhaserImp::setParameter(int32_t id, double value) {
    if (id == kRateId && tempoSync != 0) {
        record(id, value);
        return;
    }
    if (id == kSyncNoteId) {
        syncNote = std::clamp(int32_t(value + kIndexRounding), 0, kLastSyncNote);
        lastTempo = 0.0;
    } else if (id == kTempoSyncId) {
        const uint8_t on = value >= kOn ? 1 : 0;
        lastTempo = 0.0;
        // Must run before tempoSync is overwritten: the old value tells a real switch from on to
        // off from a repeated off.
        if (on == 0 && tempoSync != 0) algo->setParameter(kRateId, recorded(kRateId));
        tempoSync = on;
    }
    AlgoAccessor::setParameter(id, value);
}

void PhaserImp::setProcessContext(Brimvale::Kmx::ProcessContext* context) {
    if (context == nullptr || (context->state & Brimvale::Kmx::ProcessContext::kTempoValid) == 0 || tempoSync == 0)
        return;
    if (context->tempo == lastTempo) return;
    // At tempo 120 and sync note 1 the rate is 120 / 60 x 0.5 = 1.
    algo->setParameter(kRateId, context->tempo / kSecondsPerMinute * kSyncNoteFactors[syncNote]);
    lastTempo = context->tempo;
}

void PhaserImp::processAlgo(float** inputs, float** outputs, int32_t frames) {
    AlgoAccessor::processAlgo(inputs, outputs, frames);
    detectSilence(outputs, frames, outputChannels);
}

void PhaserImp::processAlgoWithSideChain(float** inputs, float** outputs, float** sideChainInputs, int32_t frames) {
    AlgoAccessor::processAlgoWithSideChain(inputs, outputs, sideChainInputs, frames);
    detectSilence(outputs, frames, outputChannels);
}

} // namespace Brimvale::PluginSet::PhaserPlugin::Algo32::inline BRIMVALE_SIDE
