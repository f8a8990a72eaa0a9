/*
 * Filters and scales each block, two channels at a time: low cut, high cut, then gain, in the
 * cheapest of three routines that the settings and running fades allow. A parameter change stores
 * its value, pushes it to the filters and gain stages of the channels, and has chooseRoutine pick
 * again. While a fade or ramp holds up a cheaper routine, process asks chooseRoutine after each
 * block. Sides in which no section ran are skipped until a change wakes them. Channels must be
 * built by initialize or setChannelCounts first; without them process leaves the outputs
 * untouched.
 */
#include "brimvale/effects/pluginset/ChannelInput.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "brimvale/effects/dsp/FadeObject.h"
#include "brimvale/effects/dsp/FilterFade.h"
#include "brimvale/effects/dsp/FilterLCHC.h"

namespace Brimvale::PluginSet::ChannelInputPlugin::inline BRIMVALE_SIDE {

using BRIMVALE_DSP_NAMESPACE::BiquadCoefficients;
using BRIMVALE_DSP_NAMESPACE::FadeObject;
using BRIMVALE_DSP_NAMESPACE::FilterFade;
using BRIMVALE_DSP_NAMESPACE::FilterLCHC;
using BRIMVALE_DSP_NAMESPACE::kAlgoAccepted;
using BRIMVALE_DSP_NAMESPACE::kAlgoRefused;

namespace {

constexpr double kOn = 0.5;
constexpr float kZeroGainWindow = 0.001f;
constexpr int32_t kFadeCurve = 1;
constexpr int32_t kPair = 2; // channels filtered side by side
constexpr float kOnePoleLowCutHz = 50.0f;
constexpr float kOnePoleHighCutHz = 18000.0f;
/** The cascade's design frequency over the cut-off, for 1 .. 4 sections. */
constexpr float kLowCutFactors[ChannelInput::kMaxSections] = {1.0f, 0.85f, 0.79f, 0.70f};
// Stacked low-pass sections pull the combined cut-off down, so each is designed higher, by about
// the reciprocal of the low-cut factor: 10000 Hz with four sections is designed at 14300 Hz.
constexpr float kHighCutFactors[ChannelInput::kMaxSections] = {1.0f, 1.18f, 1.27f, 1.43f};

void copy(const float* in, float* out, int32_t n) {
    // In-place processing needs no copy; memmove also copes with buffers that overlap in part.
    if (in != out) std::memmove(out, in, sizeof(float) * size_t(n));
}

int32_t sectionCountOf(double slope) {
    // Rounds to the nearest count before clamping: 2.4 gives 2, 2.5 gives 3, 7 gives 4 and
    // negative values give 0, the one-pole slope.
    return std::clamp(int32_t(slope + 0.5), 0, ChannelInput::kMaxSections);
}

} // namespace

ChannelInput::ChannelInput(int32_t maxBlockSize, double rate) : Algo<double>(rate, maxBlockSize) {}

ChannelInput::~ChannelInput() = default;

int32_t ChannelInput::initialize() {
    buildChannels();
    // A safe start for any settings: buildChannels has left the routine unsettled, so the first
    // block runs in full and then picks a cheaper one if it can.
    routine = Routine::kFull;
    return kAlgoAccepted;
}

int32_t ChannelInput::terminate() {
    // With no channels left, process returns at once until they are built again.
    channels.clear();
    terminated = true;
    return kAlgoAccepted;
}

void ChannelInput::buildChannels() {
    wakeSides();
    channels.clear();
    channels = std::vector<Channel>(size_t(channelCount)); // a channel is made in place, never moved
    for (Channel& channel : channels) {
        for (auto* side : {&channel.lowCut, &channel.highCut}) {
            // All four sections are made whatever the slope, so a later slope change only alters
            // how many of them run.
            for (auto& section : *side) {
                section.emplace(blockSize, kFadeCurve, sampleRate, fadeTimeMs);
                section->initialize();
                section->reset();
                section->setProcessing(processing);
            }
        }
        channel.gain.emplace(FadeObject::kLinear, float(sampleRate));
        channel.gain->setFadeTime(kGainFadeSeconds);
        channel.gain->setEnabled(processing);
        channel.onePole.emplace(blockSize, sampleRate, kOnePoleLowCutHz, kOnePoleHighCutHz);
        channel.onePole->setProcessing(processing);
    }
    // The targets are set and finished at once, so that new channels start at the present gain
    // instead of ramping to it.
    setGainTargets();
    for (Channel& channel : channels)
        channel.gain->finish();
    // New filters know none of the stored settings, so switches and tuning are both pushed to them
    // again.
    switchLowCut();
    switchHighCut();
    tuneLowCut();
    tuneHighCut();
}

// Clears signal history and ends gain ramps; the parameter values stay.
void ChannelInput::reset() {
    wakeSides();
    for (Channel& channel : channels) {
        for (auto* side : {&channel.lowCut, &channel.highCut})
            for (auto& section : *side)
                section->reset();
        channel.gain->finish();
        channel.onePole->reset();
    }
}

void ChannelInput::setProcessing(bool on) {
    wakeSides();
    // Kept as well as passed on, because buildChannels hands it to channels made later.
    processing = on;
    for (Channel& channel : channels) {
        channel.gain->setEnabled(on);
        for (auto* side : {&channel.lowCut, &channel.highCut})
            for (auto& section : *side)
                section->setProcessing(on);
        channel.onePole->setProcessing(on);
    }
}

int32_t ChannelInput::setChannelCounts(int32_t inputs, int32_t outputs, int32_t) {
    if (inputs != outputs || inputs <= 0) return kAlgoRefused;
    // An unchanged count keeps the running filters and their history; after terminate the list is
    // empty and is built again.
    if (inputs == channelCount && !channels.empty()) return kAlgoAccepted;
    channelCount = inputs;
    buildChannels();
    reset();
    // Comes last because it looks at the ramps and fades of the new channels.
    chooseRoutine();
    return kAlgoAccepted;
}

// ---- Parameters

void ChannelInput::setParameter(int32_t id, double value) {
    // Runs before the id is looked at, so an unknown id also makes the next block choose its
    // routine again.
    wakeSides();
    const auto v = float(value);
    const bool on = value >= kOn;
    switch (id) {
    case kGain:
        // A gain this close to 0 dB, such as 0.0005, becomes exactly 0, so that the comparison
        // below can let the gain stage drop out.
        gainDb = std::fabs(v) < kZeroGainWindow ? 0.0f : v;
        gainNeeded = gainDb != 0.0f;
        setGainTargets();
        break;
    case kPhaseInvert:
        phaseSign = on ? -1.0f : 1.0f;
        setGainTargets();
        // The flip takes effect at once instead of ramping through zero; a gain ramp still under
        // way ends with it.
        for (Channel& channel : channels)
            channel.gain->finish();
        break;
    case kLowCutOn:
        lowCutOn = on;
        switchLowCut();
        break;
    case kHighCutOn:
        highCutOn = on;
        switchHighCut();
        break;
    case kLowCutFrequency:
        lowCutHz = v;
        tuneLowCut();
        break;
    case kHighCutFrequency:
        highCutHz = v;
        tuneHighCut();
        break;
    case kBypass:
        filtersBypassed = on;
        switchLowCut();
        switchHighCut();
        break;
    case kFastParamChange:
        // Also stored, so that channels built later get the same fade time.
        fadeTimeMs = on ? kFastFadeMs : kSlowFadeMs;
        for (Channel& channel : channels)
            for (auto* side : {&channel.lowCut, &channel.highCut})
                for (auto& section : *side)
                    section->setParameter(FilterFade::kFadeTimeMs, fadeTimeMs);
        break;
    case kLowCutSlope:
        // The count must be stored before tuning, since tuneLowCut uses it to choose between the
        // one-pole filter and the sections.
        lowCutCount = sectionCountOf(value);
        tuneLowCut();
        break;
    case kHighCutSlope:
        highCutCount = sectionCountOf(value);
        tuneHighCut();
        break;
    case kLowCutWidth:
        lowCutWidth = v;
        tuneLowCut();
        break;
    case kHighCutWidth:
        highCutWidth = v;
        tuneHighCut();
        break;
    default: return;
    }
    chooseRoutine();
}

void ChannelInput::setGainTargets() {
    // The phase lives in the sign of the gain: -6 dB inverted gives about -0.501. At -48 dB and
    // below the target is exactly zero, not the small factor the formula would give.
    const float target = gainDb <= kMuteBelowDb ? 0.0f : phaseSign * std::pow(10.0f, gainDb * 0.05f);
    for (Channel& channel : channels)
        channel.gain->setTarget(target);
}

void ChannelInput::switchLowCut() {
    const bool off = !lowCutOn || filtersBypassed;
    for (Channel& channel : channels) {
        for (auto& section : channel.lowCut)
            section->setBypass(off);
        // The one-pole filter serves this side only at slope 0; otherwise the sections do the work
        // and it must stay out, or the signal would be cut twice.
        channel.onePole->setLowCutEnabled(!off && lowCutCount == 0);
    }
}

void ChannelInput::switchHighCut() {
    const bool off = !highCutOn || filtersBypassed;
    for (Channel& channel : channels) {
        for (auto& section : channel.highCut)
            section->setBypass(off);
        channel.onePole->setHighCutEnabled(!off && highCutCount == 0);
    }
}

float ChannelInput::designedLowCut() const {
    // Count 0 has no entry in the table and uses the plain frequency. With three sections, 80 Hz
    // is designed at 80 * 0.79 = 63.2 Hz.
    return lowCutCount == 0 ? lowCutHz : lowCutHz * kLowCutFactors[lowCutCount - 1];
}

float ChannelInput::designedHighCut() const {
    return highCutCount == 0 ? highCutHz : highCutHz * kHighCutFactors[highCutCount - 1];
}

void ChannelInput::tuneLowCut() {
    for (Channel& channel : channels) {
        if (lowCutCount == 0) {
            channel.onePole->setLowCut(lowCutHz);
        } else {
            for (auto& section : channel.lowCut)
                section->setFilter(FilterFade::kHighPass, false, designedLowCut(), lowCutWidth, 0.0);
        }
        // A slope change arrives here without passing through switchLowCut, so the one-pole filter
        // is switched on or off here too.
        channel.onePole->setLowCutEnabled(lowCutCount == 0 && lowCutOn && !filtersBypassed);
    }
}

void ChannelInput::tuneHighCut() {
    for (Channel& channel : channels) {
        if (highCutCount == 0) {
            channel.onePole->setHighCut(highCutHz);
        } else {
            for (auto& section : channel.highCut)
                section->setFilter(FilterFade::kLowPass, false, designedHighCut(), highCutWidth, 0.0);
        }
        channel.onePole->setHighCutEnabled(highCutCount == 0 && highCutOn && !filtersBypassed);
    }
}

// ---- Activity

bool ChannelInput::isMoving() const {
    // Only the sections that run can finish a fade; the others wait until the slope needs them.
    const bool onePoleRuns = lowCutCount == 0 || highCutCount == 0;
    // The optionals are read unchecked: buildChannels fills each one before a channel can be seen
    // here.
    for (const Channel& channel : channels) {
        if (channel.gain->isFading() || (onePoleRuns && channel.onePole->isGliding())) return true;
        for (int32_t i = 0; i < kMaxSections; ++i) {
            const FilterFade& low = *channel.lowCut[size_t(i)];
            const FilterFade& high = *channel.highCut[size_t(i)];
            // A pending change counts as well as a running fade, or the routine could settle
            // before that change has been carried out.
            if (i < lowCutCount && (low.isFading() || low.isChangePending())) return true;
            if (i < highCutCount && (high.isFading() || high.isChangePending())) return true;
        }
    }
    return false;
}

bool ChannelInput::isActive() const {
    return gainNeeded || phaseSign < 0.0f || (!filtersBypassed && (lowCutOn || highCutOn)) || isMoving();
}

double ChannelInput::getParameter(int32_t id) {
    if (id != kActive) return 0.0;
    // Running fades and the bypass do not count here, unlike in isActive: with the low cut on and
    // the filters bypassed this still gives 1.
    return gainNeeded || phaseSign < 0.0f || lowCutOn || highCutOn ? 1.0 : 0.0;
}

void ChannelInput::chooseRoutine() {
    // A gain ramp that still moves keeps the gain stage, so that returning to 0 dB glides too.
    bool rampMoving = false;
    for (const Channel& channel : channels)
        rampMoving = rampMoving || channel.gain->isFading();
    if (gainNeeded || phaseSign < 0.0f || rampMoving) {
        routine = Routine::kFull;
        // Gain or inverted phase needs this routine until a parameter changes. If only a ramp
        // does, the choice stays open and is made again after each block.
        routineSettled = gainNeeded || phaseSign < 0.0f;
        return;
    }
    const bool filtersOff = filtersBypassed || (!lowCutOn && !highCutOn);
    // Asked only when the filters are off: they may still be fading out, and copying too early
    // would cut that fade short. With a side on, filtersOnly is needed anyway and settles at once.
    const bool moving = filtersOff && isMoving();
    routine = filtersOff && !moving ? Routine::kPassThrough : Routine::kFiltersOnly;
    routineSettled = !moving;
}

// ---- Processing

void ChannelInput::process(float** inputs, float** outputs, int32_t frames) {
    if (frames <= 0 || channels.empty()) return;
    switch (routine) {
    case Routine::kFull: fullRoutine(inputs, outputs, frames); break;
    case Routine::kFiltersOnly: filtersOnly(inputs, outputs, frames); break;
    case Routine::kPassThrough: passThrough(inputs, outputs, frames); break;
    }
    // Fades and ramps end inside blocks: settle on the cheaper routine once they have.
    if (!routineSettled) chooseRoutine();
}

// Runs a side as a cascade. The first section that runs for a channel reads the input, and the
// later ones work in place on the output. Sections that are not active are passed over without
// touching the buffers.
void ChannelInput::runSide(std::array<std::optional<FilterFade>, kMaxSections> Channel::*side, int32_t sections,
                           int32_t first, int32_t count, float** in, float** out, int32_t n, bool* ran, bool& sideRan) {
    auto filterOf = [&](int32_t c, int32_t i) { return &*(channels[size_t(first + c)].*side)[size_t(i)]; };
    for (int32_t i = 0; i < sections; ++i) {
        FilterFade* filters[2] = {};
        const float* from[2] = {};
        bool active[2] = {};
        for (int32_t c = 0; c < count; ++c) {
            filters[c] = filterOf(c, i);
            // Chosen per channel, since a section may be active in one channel of the pair and not
            // in the other.
            from[c] = ran[c] ? out[first + c] : in[first + c];
            active[c] = filters[c]->isActive();
        }
        const bool pair = count == 2 && active[0] && active[1];
        // Needs both channels active in both sections. With four active sections the loop makes
        // two such steps; with three it does sections 0 and 1 together and section 2 as a plain
        // pair.
        if (pair && i + 1 < sections && filterOf(0, i + 1)->isActive() && filterOf(1, i + 1)->isActive()) {
            // Two sections of the pair at once.
            FilterFade* const next[2] = {filterOf(0, i + 1), filterOf(1, i + 1)};
            FilterFade::processCascadePair(filters, next, from, out + first, n);
            // The next section has just been run, so the loop must skip it.
            ++i;
        } else if (pair) {
            FilterFade::processPair(*filters[0], *filters[1], from, out + first, n);
        } else {
            // Reached when the channel has no partner or only one of the two is active.
            for (int32_t c = 0; c < count; ++c)
                if (active[c]) filters[c]->processFilter(from[c], out[first + c], n);
        }
        for (int32_t c = 0; c < count; ++c) {
            ran[c] = ran[c] || active[c];
            sideRan = sideRan || active[c];
        }
    }
}

void ChannelInput::runFilters(int32_t first, int32_t count, float** in, float** out, int32_t n, SidesRan& sidesRan) {
    // Shared by both sides: the high cut reads the low cut's output where a section ran, and the
    // untouched input where none did.
    bool ran[2] = {false, false};
    if (!lowCutResting) runSide(&Channel::lowCut, lowCutCount, first, count, in, out, n, ran, sidesRan.low);
    if (!highCutResting) runSide(&Channel::highCut, highCutCount, first, count, in, out, n, ran, sidesRan.high);
    for (int32_t c = 0; c < count; ++c) {
        // Without a filtered block the output still holds old data, and both the one-pole filter
        // and the gain stage work on the output in place.
        if (!ran[c]) copy(in[first + c], out[first + c], n);
        // One filter object covers both sides. If only one side is at slope 0, the other is
        // disabled inside it, so that side is filtered by its sections alone.
        if (lowCutCount == 0 || highCutCount == 0)
            channels[size_t(first + c)].onePole->processBlock(out[first + c], out[first + c], n);
    }
}

void ChannelInput::settleSides(const SidesRan& sidesRan) {
    // One flag covers all channels, so a single running section keeps the side awake. At slope 0
    // no section runs and the side rests after one block; the one-pole filter runs regardless of
    // the flag.
    lowCutResting = !sidesRan.low;
    highCutResting = !sidesRan.high;
}

void ChannelInput::fullRoutine(float** in, float** out, int32_t n) {
    SidesRan sidesRan;
    for (int32_t c = 0; c < channelCount; c += kPair) {
        // An odd last channel goes alone: five channels run as 2, 2 and 1.
        const int32_t count = std::min(kPair, channelCount - c);
        runFilters(c, count, in, out, n, sidesRan);
        for (int32_t k = c; k < c + count; ++k) {
            FadeObject& gain = *channels[size_t(k)].gain;
            // Applied after the filters, on an output that runFilters has filled even when no
            // section ran.
            gain.applyGain(out[k], n);
            // A linear ramp ends within rounding of its target; land on it, so that a mute is silent.
            if (!gain.isFading() && gain.getGain() != gain.getTarget()) gain.finish();
        }
    }
    settleSides(sidesRan);
}

// Leaves the gain stage out, which is right only because chooseRoutine picks this routine when the
// gain is 0 dB, the phase is normal and no ramp is moving.
void ChannelInput::filtersOnly(float** in, float** out, int32_t n) {
    SidesRan sidesRan;
    for (int32_t c = 0; c < channelCount; c += kPair)
        runFilters(c, std::min(kPair, channelCount - c), in, out, n, sidesRan);
    settleSides(sidesRan);
}

void ChannelInput::passThrough(float** in, float** out, int32_t n) {
    for (int32_t c = 0; c < channelCount; ++c)
        copy(in[c], out[c], n);
}

void ChannelInput::processSilence(int32_t frames) {
    wakeSides();
    for (Channel& channel : channels) {
        for (auto* side : {&channel.lowCut, &channel.highCut}) {
            for (auto& section : *side) {
                // The fade is finished before the reset, so that the section starts the next sound
                // on its final setting with no history.
                section->setParameter(FilterFade::kFinishNow, 1.0);
                section->reset();
            }
        }
        channel.gain->finish();
        channel.onePole->processSilence(frames);
        channel.onePole->reset();
    }
    // Chosen after the ramps and fades have been ended, so they no longer hold the input in a
    // dearer routine.
    chooseRoutine();
}

// ---- Curve data

BiquadCoefficients ChannelInput::sideCoefficients(bool lowCut) const {
    BiquadCoefficients set;
    const bool on = lowCut ? lowCutOn : highCutOn;
    if (!on || channels.empty()) return set;
    // Channel 0 stands for all, since every setting is pushed to the channels alike. A side that
    // is off keeps the default set.
    const Channel& channel = channels[0];
    // Only the first section's set is given, not the response of the whole cascade.
    if ((lowCut ? lowCutCount : highCutCount) >= 1) {
        (lowCut ? channel.lowCut : channel.highCut)[0]->getCoefficients(set);
        return set;
    }
    const double c = lowCut ? channel.onePole->lowCutCoefficient() : channel.onePole->highCutCoefficient();
    set.a1 = -c;
    // Scaled for unity gain in the pass band. With c = 0.9 the low cut gets b0 = 0.95 and b1 =
    // -0.95, which blocks DC; the high cut gets 0.05 twice, and 0.1 / (1 - 0.9) = 1 at DC.
    set.b0 = lowCut ? (1.0 - set.a1) / 2.0 : (1.0 + set.a1) / 2.0;
    set.b1 = lowCut ? -set.b0 : set.b0;
    return set;
}

int32_t ChannelInput::getData(int32_t key, void* out, int32_t) {
    // A null pointer or an unknown key gives 0 with nothing written.
    if (out == nullptr) return 0;
    auto* values = static_cast<double*>(out);
    auto put = [](const BiquadCoefficients& set, double* at) {
        at[0] = set.b0;
        at[1] = set.b1;
        at[2] = set.b2;
        at[3] = set.a1;
        at[4] = set.a2;
    };
    switch (key) {
    case kBothCoefficients:
        put(sideCoefficients(true), values);
        // The low cut fills the first five doubles and the high cut the next five, so the caller's
        // buffer must hold ten for this key.
        put(sideCoefficients(false), values + 5);
        return 1;
    case kLowCutCoefficients: put(sideCoefficients(true), values); return 1;
    case kHighCutCoefficients: put(sideCoefficients(false), values); return 1;
    default: return 0;
    }
}

} // namespace Brimvale::PluginSet::ChannelInputPlugin::inline BRIMVALE_SIDE
