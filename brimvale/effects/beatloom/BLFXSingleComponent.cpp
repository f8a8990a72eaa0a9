/*
 * Declares the effect's buses and parameters, saves and restores its grid size, and builds the
 * objects that process audio. `setupProcessing` stores the sample rate and block capacity,
 * `setBusArrangements` passes the speaker layout to the base class, and both end in
 * `rebuildProcessing`, which sizes and creates the recorders, effects and stretchers. A non-null
 * `recorderA_` is the shared sign that a build succeeded. The grid lives in `gridIndex_` and
 * `gridFactor_`, both set through `setGrid`. Controller calls for an id without a parameter answer
 * kResultFalse.
 */
#include "brimvale/effects/beatloom/BLFXSingleComponent.h"

#include <algorithm>
#include <cstdio>

#include "brimvale/base/IBStream.h"
#include "brimvale/effects/beatloom/BeatMarkRing.h"
#include "brimvale/effects/beatloom/BeatloomParameter.h"
#include "brimvale/effects/beatloom/CrossfadeTables.h"
#include "brimvale/effects/beatloom/CycleEffect.h"
#include "brimvale/effects/beatloom/EffectGroups.h"
#include "brimvale/effects/beatloom/GateEffect.h"
#include "brimvale/effects/beatloom/GridSizeParameter.h"
#include "brimvale/effects/beatloom/RecordBuffer.h"
#include "brimvale/effects/beatloom/SilentChannels.h"
#include "brimvale/effects/beatloom/StateDictionary.h"
#include "brimvale/effects/beatloom/StutterEffect.h"
#include "brimvale/effects/beatloom/TapeEffect.h"
#include "brimvale/effects/beatloom/TimeStretch.h"
#include "brimvale/sdk/kmx/FixedWideText.h"
#include "brimvale/sdk/kmx/IUnitInfo.h"
#include "brimvale/sdk/kmx/Parameter.h"

namespace Brimvale::Beatloom::inline BRIMVALE_SIDE {

namespace {

// Equals the number of effect keys: pitches 53 to 71 give the indices 0 to 18 that the group
// stacks take.
constexpr int32_t kGroupKeys = 19;
constexpr int32_t kGridKeyRoom = 16;
constexpr int32_t kStateVersion = 1;
constexpr const char* kVersionKey = "version";
constexpr const char* kGridSizeKey = "gridsize";
// Two quarter notes at 30 BPM, which is 4 seconds, or 176400 samples at 44100 Hz.
constexpr double kStretchSeconds = 2.0 * 60.0 / 30.0;

Kmx::ParameterInfo makeInfo(Kmx::ParamId id, const char* title, int32_t stepCount, int32_t flags) {
    Kmx::ParameterInfo info;
    info.id = id;
    Kmx::FixedWideText(info.title, Kmx::kTextUnits).assignAscii(title);
    info.stepCount = stepCount;
    info.flags = flags;
    return info;
}

} // namespace

BLFXSingleComponent::BLFXSingleComponent()
    : groupKeys_{ButtonStack(kGroupKeys), ButtonStack(kGroupKeys), ButtonStack(kGroupKeys),
                 ButtonStack(kGroupKeys)},
      gridKeys_(kGridKeyRoom) {}

// Defaulted here rather than in the header because destroying the `TimeStretch` pointers needs the
// complete type, which the header only forward-declares.
BLFXSingleComponent::~BLFXSingleComponent() = default;

tresult BLFXSingleComponent::findInterface(const FUID& iid, void** obj) {
    if constexpr (kAppSide) {
        // The app build hides the unit interface even if the base class offers it, and clears
        // `*obj` so the caller is not left with a stale pointer.
        if (iid == Kmx::IUnitInfo::iid) {
            *obj = nullptr;
            return kNoInterface;
        }
    }
    return SingleComponentEffect::findInterface(iid, obj);
}

tresult BLFXSingleComponent::initialize(FUnknown* context) {
    // The base class goes first; if it fails, no bus or parameter is added.
    const tresult result = SingleComponentEffect::initialize(context);
    if (result != kResultOk) {
        return result;
    }
    addAudioInput(u"Audio Input", Kmx::kStereo);
    addAudioOutput(u"Audio Output", Kmx::kStereo);
    addEventInput(u"Midi In", 1);

    parameters_.add(new GridSizeParameter());
    char title[32];
    // The step count is one less than the number of entries, since entry 0 counts too: a group of
    // 8 entries has 7 steps. Ids run upwards from `kFirstId` in group order, and `groupOf` and the
    // key handling rely on that.
    for (int32_t group = 1; group <= EffectGroups::kCount; ++group) {
        std::snprintf(title, sizeof title, "Effect Group %d", group);
        parameters_.add(
            new BeatloomParameter(makeInfo(EffectGroups::kFirstId + static_cast<uint32_t>(group - 1), title,
                                           EffectGroups::entryCount(group) - 1, Kmx::kCanAutomate)));
    }
    // Ids 1000 to 1018, titled "FX Button 00" to "FX Button 18". Their flags are 0, so unlike the
    // groups they are not offered for automation.
    for (int32_t k = 0; k < kButtons; ++k) {
        std::snprintf(title, sizeof title, "FX Button %02d", k);
        parameters_.add(
            new BeatloomParameter(makeInfo(kFirstButtonId + static_cast<uint32_t>(k), title, 1, 0)));
    }
    parameters_.add(
        new BeatloomParameter(makeInfo(kBypassId, "Bypass", 1, Kmx::kCanAutomate | Kmx::kIsBypass)));
    return result;
}

// State

void BLFXSingleComponent::writeState(IBStream* state) const {
    // Without a stream nothing is written, yet both callers still answer kResultOk.
    if (state == nullptr) {
        return;
    }
    StateDictionary dictionary;
    dictionary[kVersionKey] = kStateVersion;
    dictionary[kGridSizeKey] = gridIndex_;
    dictionary.write(*state);
}

tresult BLFXSingleComponent::getState(IBStream* state) {
    writeState(state);
    return kResultOk;
}

tresult BLFXSingleComponent::saveState(IBStream* state) {
    if constexpr (!kAppSide) {
        writeState(state);
    }
    return kResultOk;
}

tresult BLFXSingleComponent::applyComponentState(IBStream* state) {
    StateDictionary dictionary;
    // The defaults are set before reading, so a record without a grid size, or no stream at all,
    // selects grid 0 instead of leaving the current one.
    dictionary[kVersionKey] = kStateVersion;
    dictionary[kGridSizeKey] = 0;
    if (state != nullptr) {
        dictionary.read(*state);
    }
    // An index outside 0-3 is ignored, so the stored grid always names one of the four sizes.
    const int32_t index = dictionary[kGridSizeKey];
    if (index >= 0 && index <= GridSizeParameter::kSteps) {
        setGrid(index);
        // Keeps the parameter the host sees in step with the grid just set. Index 2 of 3 steps
        // becomes about 0.6667, the same float division the grid keys use when they report a
        // change.
        setNormalizedValue(
            GridSizeParameter::kId,
            static_cast<double>(static_cast<float>(index) / static_cast<float>(GridSizeParameter::kSteps)));
    }
    return kResultOk;
}

// The factor counts grid steps per quarter note: index 0 gives 4.0, a step every sixteenth, and
// index 3 gives 0.5, a step every two quarters.
void BLFXSingleComponent::setGrid(int32_t index) {
    static constexpr double kFactors[] = {4.0, 2.0, 1.0, 0.5};
    gridIndex_ = index;
    if (index >= 0 && index <= GridSizeParameter::kSteps) {
        gridFactor_ = kFactors[index];
    }
}

// Controller

tresult BLFXSingleComponent::valueToText(Kmx::ParamId id, Kmx::ParamValue valueNormalized,
                                         char16_t text[128]) {
    Kmx::Parameter* parameter = parameterObject(id);
    if (parameter == nullptr) {
        return kResultFalse;
    }
    // Group values show the entry's name; the remaining parameters format their own value.
    // `groupOf` answers 0 for an id outside the groups.
    if (const int32_t group = EffectGroups::groupOf(id); group != 0) {
        const int32_t entry = EffectGroups::entryForValue(valueNormalized, EffectGroups::entryCount(group));
        Kmx::FixedWideText(text, Kmx::kTextUnits).assign(EffectGroups::text(group, entry));
        return kResultOk;
    }
    parameter->formatValue(valueNormalized, text);
    return kResultOk;
}

tresult BLFXSingleComponent::beginEdit(Kmx::ParamId id) {
    return parameterObject(id) == nullptr ? kResultFalse : SingleComponentEffect::beginEdit(id);
}

tresult BLFXSingleComponent::performEdit(Kmx::ParamId id, Kmx::ParamValue valueNormalized) {
    if (parameterObject(id) == nullptr) {
        return kResultFalse;
    }
    if (id >= kFirstButtonId && id < kFirstButtonId + kButtons) {
        return kResultOk;
    }
    return SingleComponentEffect::performEdit(id, valueNormalized);
}

tresult BLFXSingleComponent::endEdit(Kmx::ParamId id) {
    return parameterObject(id) == nullptr ? kResultFalse : SingleComponentEffect::endEdit(id);
}

// Component

tresult BLFXSingleComponent::getBusInfo(int32_t mediaType, int32_t direction, int32_t index,
                                        Kmx::BusInfo& info) {
    const tresult result = SingleComponentEffect::getBusInfo(mediaType, direction, index, info);
    // The app build reports a bad bus index as kResultFalse. `rebuildProcessing` passes this
    // result on when the input bus cannot be found.
    return kAppSide && result == kInvalidArgument ? kResultFalse : result;
}

tresult BLFXSingleComponent::activateBus(int32_t mediaType, int32_t direction, int32_t index, bool state) {
    const tresult result = SingleComponentEffect::activateBus(mediaType, direction, index, state);
    return kAppSide && result == kInvalidArgument ? kResultFalse : result;
}

// Processor set-up

tresult BLFXSingleComponent::setBusArrangements(Kmx::SpeakerArrangement* inputs, int32_t numIns,
                                                Kmx::SpeakerArrangement* outputs, int32_t numOuts) {
    // The null checks come before the arrays are read. Input and output must match because the
    // effects write as many output channels as they read.
    if (numIns != 1 || numOuts != 1 || inputs == nullptr || outputs == nullptr || inputs[0] != outputs[0]) {
        return kResultFalse;
    }
    const tresult stored = SingleComponentEffect::setBusArrangements(inputs, numIns, outputs, numOuts);
    // The app build rebuilds even when the base class refuses the arrangement, using the channel
    // count the bus then reports; the factory build stops here.
    if (stored != kResultOk && !kAppSide) {
        return stored;
    }
    return rebuildProcessing();
}

uint32_t BLFXSingleComponent::getLatencySamples() {
    // `recorderA_` is tested as well because a failed rebuild leaves the old stretchers in place,
    // and their latency must not be reported.
    return recorderA_ != nullptr && stretchers_[0] != nullptr
               ? static_cast<uint32_t>(stretchers_[0]->latency())
               : 0;
}

tresult BLFXSingleComponent::setupProcessing(Kmx::ProcessSetup& setup) {
    sampleRate_ = setup.sampleRate;
    // Twice the largest block but at least 2048: a block of 1024 gives 2048, one of 4096 gives
    // 8192.
    capacity_ = std::max(kMinCapacity, 2 * setup.maxSamplesPerBlock);
    return rebuildProcessing();
}

tresult BLFXSingleComponent::setProcessing(bool state) {
    processing_ = state;
    return kResultOk;
}

tresult BLFXSingleComponent::rebuildProcessing() {
    Kmx::BusInfo bus;
    const tresult found = getBusInfo(Kmx::kAudio, Kmx::kInput, 0, bus);
    // A host sets up the same way several times in a row (arrangement, rate, block size): the
    // buffers, seconds long, are built once as long as nothing was processed in between.
    const Layout layout{sampleRate_, capacity_, bus.channelCount};
    // A processed block leaves audio in the buffers, so the build is reused only while
    // `processedSinceBuild_` is false.
    if (found == kResultOk && recorderA_ != nullptr && !processedSinceBuild_ && layout == built_) {
        CrossfadeTables().prepare(static_cast<float>(sampleRate_));
        return kResultOk;
    }
    // Everything is released before the checks below, so a failed set-up leaves `recorderA_` null
    // and `process` refuses to run.
    recorderA_.reset();
    recorderB_.reset();
    beatMarks_.reset();
    tape_.reset();
    stutter_.reset();
    cycle_.reset();
    gate_.reset();

    channelCount_ = 0;
    if (found != kResultOk) {
        return found;
    }
    // The stretcher array and the channel pointers of a pass have 8 slots; a wider bus would index
    // past their end.
    if (bus.channelCount > kMaxChannels) {
        return kResultFalse;
    }
    // 8.5 seconds, which is 374850 samples at 44100 Hz. The first recorder holds three times that.
    const auto length = static_cast<int32_t>(sampleRate_ * kRecordSeconds);
    channelCount_ = bus.channelCount;
    const int32_t channels = channelCount_;
    const auto stretchCapacity = static_cast<int32_t>(sampleRate_ * kStretchSeconds);
    // One allocation serves all the objects built from `block`. The sum must match what the
    // constructors below take, with the same channel counts and lengths: two recorders, stutter,
    // cycle and one stretcher per channel. Change a length there and it has to change here.
    SilentBlock block(RecordBuffer::blockSamples(channels, 3 * length) + RecordBuffer::blockSamples(channels, length) +
                      StutterEffect::blockSamples(channels, length) + CycleEffect::blockSamples(channels, length) +
                      static_cast<size_t>(channels) * TimeStretch::blockSamples(kStretchFrame, stretchCapacity));
    // Kept in a local until the end, so if a later allocation throws, `recorderA_` stays null and
    // the half-finished build is not taken for a complete one. The tape effect shares this
    // recorder.
    auto recorderA = std::make_shared<RecordBuffer>(block, channels, 3 * length);
    recorderB_ = std::make_shared<RecordBuffer>(block, channels, length);
    beatMarks_ = std::make_shared<BeatMarkRing>(recorderB_, capacity_);
    tape_ = std::make_shared<TapeEffect>(recorderA, channels);
    stutter_ = std::make_shared<StutterEffect>(block, channels, length);
    cycle_ = std::make_shared<CycleEffect>(block, channels, length);
    gate_ = std::make_shared<GateEffect>(channels);
    CrossfadeTables().prepare(static_cast<float>(sampleRate_)); // shared with the effects' handles

    // All eight slots are cleared, not just those refilled: going from two channels to one would
    // otherwise keep a stretcher in slot 1.
    for (auto& stretcher : stretchers_) {
        stretcher.reset();
    }
    for (int32_t c = 0; c < channels; ++c) {
        stretchers_[static_cast<size_t>(c)] = std::make_unique<TimeStretch>(
            block, kStretchFrame, kStretchOverlap, stretchCapacity, static_cast<float>(sampleRate_));
    }
    // Marks the build as complete; from here `process` and the latency query accept it.
    recorderA_ = std::move(recorderA);
    built_ = layout;
    processedSinceBuild_ = false;
    return kResultOk;
}

} // namespace Brimvale::Beatloom::inline BRIMVALE_SIDE
