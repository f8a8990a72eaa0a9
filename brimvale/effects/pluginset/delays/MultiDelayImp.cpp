#include "brimvale/effects/pluginset/delays/MultiDelayImp.h"

#include <algorithm>
#include <memory>

#include "brimvale/effects/pluginset/delays/MultiDelayTable.h"
#include "brimvale/effects/pluginset/delays/MultiDelaysAlgo.h"
#include "brimvale/sdk/kmx/KmxTypes.h"

namespace Brimvale::PluginSet::DelaysPlugin::Algo32::inline BRIMVALE_SIDE {

namespace {

constexpr double kOn = 0.5;
constexpr double kIndexRounding = 0.0001;
constexpr double kMsPerMinute = 60000.0;
constexpr int32_t kLastSyncNote = int32_t(std::size(kSyncNoteDivisors)) - 1;
constexpr double kPanLeft = -100.0;
constexpr double kPanRight = 100.0;
constexpr int32_t kLineB = MultiDelaysAlgo::kLineBOffset;

/** Line A and line B of a value split by a balance -1..1: the side away from the balance shrinks. */
void split(double value, double balance, double& a, double& b) {
    a = balance >= 0.0 ? value : value * (1.0 + balance);
    b = balance >= 0.0 ? value * (1.0 - balance) : value;
}

} // namespace

MultiDelayImp::MultiDelayImp(int32_t maxBlockSize, double rate) : StereoDelayImp(kMultiDelayRows, kMultiDelayTable, rate) {
    auto owned = std::make_unique<MultiDelaysAlgo>(maxBlockSize, rate);
    algorithm = owned.get();
    algo = std::move(owned);
    setupParameters(kMultiDelayTable);
    sendAlgorithmSetup(MultiDelaysAlgo::kRoutingSetup, MultiDelaysAlgo::kStereo);
    applyDelaySplit(baseDelayMs());
    applyFeedbackSplit();
}

double MultiDelayImp::recorded(int32_t id) {
    int32_t index = -1;
    return findParameterIndex(id, index) ? 0.0 : entries[index].value;
}

void MultiDelayImp::setParameter(int32_t id, double value) {
    int32_t index = -1;
    if (!findParameterIndex(id, index)) entries[index].value = value;
    switch (id) {
    case kSyncNoteId:
        syncNoteA = syncNoteB = std::clamp(int32_t(value + kIndexRounding), 0, kLastSyncNote);
        lastTempo = 0.0;
        break;
    case kTempoSyncId: {
        const uint8_t on = value >= kOn ? 1 : 0;
        const bool turnedOff = on == 0 && syncA != 0;
        syncA = syncB = on;
        lastTempo = 0.0;
        if (turnedOff) applyDelaySplit(baseDelayMs());
        break;
    }
    case kFeedbackId:
    case kFeedbackBalanceId:
        applyFeedbackSplit();
        break;
    case kDelayTimeId:
    case kDelayBalanceId:
        applyDelaySplit(baseDelayMs());
        break;
    case kDelayModeId:
        applyRouting();
        applyFeedbackSplit();
        break;
    case kLowFilterId:
        algo->setParameter(MultiDelaysAlgo::kLowCut, value);
        algo->setParameter(MultiDelaysAlgo::kLowCut + kLineB, value);
        break;
    case kHighFilterId:
        algo->setParameter(MultiDelaysAlgo::kHighCut, value);
        algo->setParameter(MultiDelaysAlgo::kHighCut + kLineB, value);
        break;
    case kMixId:
        algo->setParameter(MultiDelaysAlgo::kMix, value);
        algo->setParameter(MultiDelaysAlgo::kMix + kLineB, value);
        break;
    default:
        break; // recorded only (bypass is the processor's)
    }
}

double MultiDelayImp::baseDelayMs() {
    if (syncA == 0) return recorded(kDelayTimeId);
    return lastTempoFloat > 0.0f ? kMsPerMinute / double(lastTempoFloat) / double(kSyncNoteDivisors[syncNoteA]) : 0.0;
}

void MultiDelayImp::applyDelaySplit(double baseMs) {
    double a = 0.0, b = 0.0;
    split(baseMs, recorded(kDelayBalanceId), a, b);
    algo->setParameter(MultiDelaysAlgo::kDelay, a);
    algo->setParameter(MultiDelaysAlgo::kDelay + kLineB, b);
}

void MultiDelayImp::applyFeedbackSplit() {
    const double feedback = recorded(kFeedbackId);
    double a = feedback, b = feedback;
    if (int32_t(recorded(kDelayModeId)) == 0) split(feedback, recorded(kFeedbackBalanceId), a, b);
    algo->setParameter(MultiDelaysAlgo::kFeedback, a);
    algo->setParameter(MultiDelaysAlgo::kFeedback + kLineB, b);
}

void MultiDelayImp::applyRouting() {
    constexpr int32_t kRoutingOfMode[] = {MultiDelaysAlgo::kStereo, MultiDelaysAlgo::kCross, MultiDelaysAlgo::kPingPong};
    const int32_t mode = int32_t(recorded(kDelayModeId));
    if (mode < 0 || mode >= int32_t(std::size(kRoutingOfMode))) return;
    sendAlgorithmSetup(MultiDelaysAlgo::kRoutingSetup, MultiDelaysAlgo::kStereo);
    algorithm->setRouting(kRoutingOfMode[mode]);
    algo->setParameter(MultiDelaysAlgo::kPanA, kPanLeft);
    algo->setParameter(MultiDelaysAlgo::kPanB, kPanRight);
}

void MultiDelayImp::setProcessContext(Brimvale::Kmx::ProcessContext* context) {
    if (context == nullptr || (context->state & Brimvale::Kmx::ProcessContext::kTempoValid) == 0 || !algo) return;
    if (context->tempo == lastTempo) return;
    if (syncA != 0 && syncB != 0)
        applyDelaySplit(kMsPerMinute / context->tempo / double(kSyncNoteDivisors[syncNoteA]));
    lastTempo = context->tempo;
    lastTempoFloat = float(context->tempo);
}

} // namespace Brimvale::PluginSet::DelaysPlugin::Algo32::inline BRIMVALE_SIDE
