/*
 * Runs each channel through three parallel band filters, sums them and blends the result with the
 * dry signal. Parameter changes only set targets or component settings; the work is then done in
 * stretches between control ticks. Each tick moves the glides, filters and LFOs, and renderSamples
 * works out the modulation for the stretch and runs the filters in groups. Filter b * 2 + k
 * belongs to band b and buffer k, a layout that several methods rely on. When both the input and
 * the filters' tail are silent, rendering is skipped but the LFOs and filters keep ticking.
 */
#include "sonvar/effects/ResonatorModule.h"

#include <algorithm>
#include <cmath>

#include "sonvar/core/BlockContext.h"
#include "sonvar/core/MIDIMonitor.h"
#include "sonvar/core/ParameterType.h"
#include "sonvar/core/SlotProcessor.h"
#include "sonvar/effects/EffectModuleFactory.h"
#include "sonvar/effects/ModulatedDelay.h"
#include "sonvar/registry/AmpFilterEnvelopeTables.h"
#include "sonvar/registry/EffectModuleTables.h"

namespace Sonvar {

namespace {

constexpr double kOn = 0.5;
constexpr int32_t kFilterClassic = 1;
// About -120 dB; a summed filter output below this counts as silent.
constexpr float kSilence = 0.000001f;
// "Shape" entries whose mid band is summed inverted: "Band-Pass 1", "Peak 1", "Wings 3", "Wings 4".
constexpr bool kMidInverted[14] = {false, false, true, false, false, false, true,
                                   false, false, false, false, false, true, true};

double plainOf(int32_t id, double normalized) {
    return resonatorParameterTable().toPlain(id, normalized);
}

// Ids 10 to 39 hold three bands of ten ids: 27 is band 1 with offset 7. Other ids give -1.
int32_t bandOf(int32_t id) {
    return id >= 10 && id < 40 ? id / 10 - 1 : -1;
}

// The same scheme for ids 110 to 139: 125 is LFO 1 with offset 5.
int32_t lfoOf(int32_t id) {
    return id >= 110 && id < 140 ? (id - 110) / 10 : -1;
}

} // namespace

void ResonatorProcessor::Glide::move(double t, double f) {
    const double d = target - current;
    if (std::fabs(d) <= t) {
        current = target;
        return;
    }
    const double s = d > 0.0 ? t : -t;
    current += s + f * (d - s);
}

ParameterType* ResonatorProcessor::parameterTypeForId(int32_t id) {
    const ParameterDef* row = resonatorParameterTable().find(id);
    return row != nullptr ? row->type : nullptr;
}

Brimvale::FUnknown* ResonatorProcessor::createInstance(void*) {
    return static_cast<Brimvale::Kmx::IAudioProcessor*>(new ResonatorProcessor);
}

ResonatorProcessor::ResonatorProcessor() {
    controllerClass_ = kResonatorProcessorClassId;
    // setParameter takes normalised values, so the filter type's number is first converted by the
    // filter table's own type.
    const double classic = filterParameterTable().find(Filter::kType)->type->toNormalized(kFilterClassic);
    for (int32_t i = 0; i < kBands * 2; ++i) {
        components_[i].setParameter(Filter::kType, classic);
        filters_[i] = std::make_unique<VoiceFilter<2>>(components_[i], 1);
        // The filters are started here once rather than by notes, as the effect runs on a
        // continuous signal.
        filters_[i]->startNote(0.0);
    }
    for (int32_t b = 0; b < kBands; ++b) {
        // Current and target both begin at 1, so the gain does not fade in.
        bands_[b].gain = Glide{1.0, 1.0};
        bands_[b].lfoSource = b;
    }
    for (int32_t l = 0; l < kLfos; ++l) {
        lfos_[l] = std::make_unique<VoiceLFO<LFORandom>>(lfoComponents_[l], heldNotes_, 0, false);
        lfos_[l]->start(0, lfoComponents_[l].trigger.startPhase[0]);
    }
    // Takes the rate from the base's present setup, so the components and the division in
    // controlTick have one even before setupProcessing is called.
    Brimvale::Kmx::ProcessSetup setup = processSetup();
    for (Filter& f : components_) f.setSampleRate(setup.sampleRate);
    for (LFO& l : lfoComponents_) l.setSampleRate(setup.sampleRate);
    sampleRate_ = setup.sampleRate;
}

ResonatorProcessor::~ResonatorProcessor() = default;

Brimvale::tresult ResonatorProcessor::findInterface(const Brimvale::FUID& asked, void** obj) {
    if (asked == kResonatorProcessorClassId) return answerInterface(static_cast<EffectModuleProcessor*>(this), obj);
    return EffectModuleProcessor::findInterface(asked, obj);
}

int32_t ResonatorProcessor::setupProcessing(Brimvale::Kmx::ProcessSetup& setup) {
    const int32_t result = EffectModuleProcessor::setupProcessing(setup);
    sampleRate_ = setup.sampleRate;
    for (Filter& f : components_) f.setSampleRate(setup.sampleRate);
    for (LFO& l : lfoComponents_) l.setSampleRate(setup.sampleRate);
    return result;
}

// Wet and dry targets add up to 1: a mix of 0.3 gives 0.3 and 0.7, and bypass gives 0 and 1. Only
// the targets change here, so bypass fades over the control ticks. As both glides follow the same
// rule, the sum stays at 1 on the way if it began there.
void ResonatorProcessor::updateMix() {
    wet_.target = bypassed_ ? 0.0 : mix_;
    dry_.target = 1.0 - wet_.target;
}

// `v` is normalised. For bands and LFOs the id splits into an index and an offset, id % 10.
// Continuous values mostly go into glide targets, while switches and list choices take effect
// directly.
void ResonatorProcessor::setParameterValue(int32_t id, double v) {
    const int32_t b = bandOf(id), l = lfoOf(id);
    if (id == kEnableId) {
        enabled_ = v >= kOn;
    } else if (id == kBypassId) {
        bypassed_ = v >= kOn;
        updateMix();
    } else if (id == kShapeId) {
        // The clamp keeps the rounded entry within the 14 elements of kMidInverted.
        midInverted_ = kMidInverted[std::clamp(int32_t(std::lround(plainOf(id, v))), 0, 13)];
    } else if (id == kMixId) {
        mix_ = v;
        updateMix();
    } else if (id == kSpreadId) {
        spread_.target = plainOf(id, v) * kSpreadPerPercent;
    } else if (b >= 0) {
        Band& band = bands_[b];
        switch (id % 10) {
        case kCutoffOffset: {
            // The resonator's cutoff and the filter component's need not share a scale, so the
            // value goes through its plain form and is normalised again by the filter's type. Both
            // channels' filters get it.
            const double cutoff = filterParameterTable().find(Filter::kCutoff)->type->toNormalized(plainOf(id, v));
            for (int32_t c = 0; c < 2; ++c) components_[b * 2 + c].setParameter(Filter::kCutoff, cutoff);
            break;
        }
        case kResonanceOffset:
            for (int32_t c = 0; c < 2; ++c) components_[b * 2 + c].setParameter(Filter::kResonance, v);
            break;
        case kGainOffset: band.gain.target = v; break;
        case kLfoSourceOffset: band.lfoSource = std::clamp(int32_t(std::lround(plainOf(id, v))), 0, kLfos - 1); break;
        case kLfoModOffset: band.lfoMod.target = plainOf(id, v) / 100.0; break;
        // Not clamped, unlike the LFO source: controllerValue gives 0 for a number outside the
        // monitor's range, so a negative entry means no controller.
        case kCtrlSourceOffset: band.controller = int32_t(std::lround(plainOf(id, v))); break;
        case kCtrlModOffset: band.ctrlMod.target = plainOf(id, v) / 100.0; break;
        case kCtrlBipolarOffset: band.bipolar = v >= kOn; break;
        default: break;
        }
    } else if (l >= 0) {
        LFO& lfo = lfoComponents_[l];
        switch (id % 10) {
        case kWaveformOffset: lfo.setParameter(LFO::kWaveformId, v); break;
        case kLfoShapeOffset: lfo.setParameter(LFO::kShapeId, v); break;
        // Written straight into the component as phase per control step, the frequency divided by
        // the control rate. getParameterValue multiplies by the same rate to get the frequency
        // back.
        case kFreqOffset: lfo.increment = float(plainOf(id, v) / lfo.controlRate); break;
        case kSyncNoteOffset: lfo.setParameter(LFO::kSyncNoteId, v); break;
        case kTempoSyncOffset: lfo.trigger.syncMode = v >= kOn ? PhaseAccumulator::kHostPosition : PhaseAccumulator::kFree; break;
        case kPhaseSpreadOffset: phaseSpread_[l].target = plainOf(id, v) / 100.0; break;
        default: break;
        }
    }
    // Runs for every id, including those that no branch above handles.
    ModuleProcessor::setParameterValue(id, v);
}

double ResonatorProcessor::getParameterValue(int32_t id) {
    const int32_t l = lfoOf(id);
    // Only an LFO's monitor id reports a live value; all other ids read as 0.
    if (l < 0 || id % 10 != kMonitorOffset) return 0.0;
    const LFO& lfo = lfoComponents_[l];
    return LFO::displayPhase(lfos_[l]->phase(), lfo.increment * lfo.controlRate);
}

// channelIndex_ maps a buffer's position to its side: 0 for mask bit 0, 1 for mask bit 1, -1 for
// none. With only bit 1 set, buffer 0 maps to side 1. The LFO phase offset is used only when both
// sides are present; at full phase spread the sides sit at +0.25 and -0.25, half a cycle apart.
void ResonatorProcessor::setChannelMask(uint64_t inputArrangement, uint64_t outputArrangement) {
    EffectModuleProcessor::setChannelMask(inputArrangement, outputArrangement);
    const uint64_t mask = channelMask();
    channelIndex_[0] = channelIndex_[1] = -1;
    int32_t next = 0;
    if ((mask & 1) != 0) channelIndex_[next++] = 0;
    if ((mask & 2) != 0) channelIndex_[next] = 1;
    const bool both = (mask & 3) == 3;
    phaseSign_[0] = both ? 0.25 : 0.0;
    phaseSign_[1] = both ? -0.25 : 0.0;
}

bool ResonatorProcessor::isBypassedBy(int32_t bits) const {
    // A switched-off module counts as bypassed whatever the bits say.
    return EffectModuleProcessor::isBypassedBy(bits) || !enabled_;
}

// The one list of glides, used both for jumping and for moving; a glide added to the class but not
// here would stay at its first value. `f` is a plain function pointer, so its lambdas cannot
// capture and the two numbers are passed through instead.
void ResonatorProcessor::forEachGlide(void (*f)(Glide&, double, double), double t, double f2) {
    f(dry_, t, f2);
    f(wet_, t, f2);
    f(spread_, t, f2);
    for (Band& band : bands_) {
        f(band.gain, t, f2);
        f(band.lfoMod, t, f2);
        f(band.ctrlMod, t, f2);
    }
    for (Glide& g : phaseSpread_) f(g, t, f2);
}

void ResonatorProcessor::jumpToTargets() {
    forEachGlide([](Glide& g, double, double) { g.jump(); }, 0.0, 0.0);
    for (auto& lfo : lfos_) lfo->advance();
}

int32_t ResonatorProcessor::process(BlockContext& context) {
    // If the base declines the block, neither run nor finishEffectBlock is called. Once it
    // accepts, finishEffectBlock runs even if run returned 1.
    if (!beginEffectBlock(context)) return 0;
    const int32_t result = run(context);
    finishEffectBlock(context);
    return result;
}

int32_t ResonatorProcessor::run(BlockContext& context) {
    Brimvale::Kmx::ProcessData& data = context.processData;
    if (data.numInputs != 1 || data.numOutputs != 1 || data.inputs == nullptr || data.outputs == nullptr) return 1;
    Brimvale::Kmx::BusBuffers& input = data.inputs[0];
    Brimvale::Kmx::BusBuffers& output = data.outputs[0];
    // Only 32-bit blocks: a 64-bit one is refused, not read as floats.
    if (input.numChannels != output.numChannels || data.symbolicSampleSize != kSample32) return 1;
    const int32_t n = data.numSamples;
    const int64_t position = context.blockStart + context.nestedOffset;
    // A block that does not continue the last one, such as after a jump in the song, clears the
    // filters and drops unfinished glides, so nothing from the old place rings on. After 256
    // samples at position 1000, the next block must start at 1256.
    if (!started_ || position != expectedPosition_) {
        for (auto& f : filters_) f->reset();
        jumpToTargets();
        started_ = true;
    }
    for (auto& f : filters_) {
        f->takeSettings();
        f->setKeyFollowInputs(f->note, f->pitchOffset, f->octaveOffset);
        f->setVelocity(0.0);
    }
    // Synced LFOs follow the host's musical position and tempo.
    for (auto& lfo : lfos_) lfo->followTransport(data.processContext);
    expectedPosition_ = position + n;
    // Fetched anew for each block; without a slot there is no monitor and controllerValue returns
    // 0.
    monitor_ = context.slotProcessor != nullptr ? context.slotProcessor->monitor() : nullptr;
    midiChannel_ = context.slotProcessor != nullptr ? std::clamp(context.slotProcessor->midiChannel(), 0, 15) : 0;

    const int32_t channels = std::min(input.numChannels, 2);
    uint64_t mask = 0;
    for (int32_t c = 0; c < channels; ++c)
        if (channelIndex_[c] >= 0) mask |= uint64_t(1) << c;
    const int32_t offset = context.nestedOffset;
    const float* in[2] = {};
    float* out[2] = {};
    for (int32_t c = 0; c < channels; ++c) {
        in[c] = input.channelBuffers32[c] + offset;
        out[c] = output.channelBuffers32[c] + offset;
    }
    // Silent only if the flag of every mapped channel is set.
    const bool inputSilent = (input.silenceFlags & mask) == mask;
    // Both conditions are needed: the tail test looks at the filter sums alone, so new input could
    // still be heard through the dry path or excite the filters. The ticks go on so that the LFO
    // phases and the tick spacing stay in step with time.
    if (tailSilent_ && inputSilent) {
        runInControlTicks(samplesToTick_, n, [this] {
            for (auto& lfo : lfos_) lfo->tick();
            for (auto& f : filters_) f->tick();
        }, [](int32_t, int32_t) {});
        for (int32_t c = 0; c < channels; ++c)
            if ((mask >> c) & 1) {
                // When input and output share a buffer, it already holds the silent input and
                // needs no clearing.
                if (in[c] != out[c]) std::fill(out[c], out[c] + n, 0.0f);
            }
        output.silenceFlags |= mask;
    } else {
        // The ticks of the silent branch leave the glides where they were, so after silent input
        // they jump to their targets instead of sweeping audibly from old values.
        if (inputWasSilent_) jumpToTargets();
        const int64_t before = silentCount_;
        runInControlTicks(
            samplesToTick_, n, [this] { controlTick(); },
            [&](int32_t first, int32_t count) { renderSamples(in, out, channels, first, count); });
        // True only if every sample of the block was quiet, since a louder one sets the counter
        // back to 0. With n = 64, a count going from 100 to 164 passes; one loud sample at the end
        // gives 0 - 100 and fails.
        tailSilent_ = silentCount_ - before == n;
        output.silenceFlags &= ~mask;
    }
    inputWasSilent_ = inputSilent;
    return mixSend(context);
}

// Called every 32 samples, so the step shrinks as the sample rate grows and the glide time stays
// the same: 0.002 at 44100 Hz, 0.001 at 88200 Hz. The limits of 1 keep a very low rate from
// overshooting. At this point the filters still hold the modulation that the previous
// renderSamples wrote.
void ResonatorProcessor::controlTick() {
    const double t = std::min(1.0, 88.2 / sampleRate_);
    forEachGlide([](Glide& g, double t2, double f) { g.move(t2, f); }, t, std::min(1.0, 10.0 * t));
    for (auto& f : filters_) f->tick();
    for (auto& lfo : lfos_) lfo->tick();
}

double ResonatorProcessor::controllerValue(const Band& band) const {
    if (band.controller < 0 || monitor_ == nullptr || band.controller >= MIDIMonitor::kControllers) return 0.0;
    const double c = monitor_->controllerValue(midiChannel_, band.controller);
    // Bipolar stretches the value around its centre: 0.75 becomes 0.5 and 0.25 becomes -0.5.
    return band.bipolar ? 2.0 * c - 1.0 : c;
}

// Handles one stretch between ticks, with modulation, gains and mix held constant over it. `count`
// must not exceed kTick, the size of the local buffers.
void ResonatorProcessor::renderSamples(const float* const* in, float* const* out, int32_t channels, int32_t first,
                                       int32_t count) {
    // The modulation of every filter first, band by band; then the filters, four side by side.
    int32_t running[kBands * 2]; // filter indexes, band by band
    int32_t runningCount = 0;
    for (int32_t b = 0; b < kBands; ++b) {
        const Band& band = bands_[b];
        const double c = controllerValue(band);
        // A third for each of the three bands keeps their sum at the level of one; the middle band
        // is subtracted for the inverted shapes.
        const double bandGain = (b == 1 && midInverted_) ? -1.0 / 3.0 : 1.0 / 3.0;
        VoiceLFO<LFORandom>& lfo = *lfos_[band.lfoSource];
        for (int32_t k = 0; k < channels; ++k) {
            const int32_t i = channelIndex_[k];
            if (i < 0) continue;
            // Each side reads the LFO at its own shifted phase. From 0.9 with a shift of 0.25, x
            // is 1.15, which becomes 0.15 with wrap 1, telling evaluate that this side is already
            // in the next cycle. One correction is enough as long as the shift is smaller than a
            // whole cycle.
            float x = lfo.phase() + float(phaseSpread_[band.lfoSource].current * phaseSign_[i]);
            int32_t wrap = 0;
            if (x >= 1.0f) {
                x -= 1.0f;
                wrap = 1;
            } else if (x < 0.0f) {
                x += 1.0f;
                wrap = -1;
            }
            const double value = lfo.evaluate(wrap, x);
            VoiceFilter<2>& filter = *filters_[b * 2 + k];
            // Adds three offsets: the spread with its sign for the side, the LFO at half depth and
            // the controller. An LFO value of 1 at a depth of 0.5 adds 0.25.
            filter.cutoffMod = spread_.current * cutoffSign_[i] + 0.5 * value * band.lfoMod.current + c * band.ctrlMod.current;
            filter.inputGain = band.gain.current;
            filter.outputGain = bandGain;
            running[runningCount++] = b * 2 + k;
        }
    }
    float sums[2][kTick] = {};
    // With four lanes, a stereo block's six filters run as a group of four and a group of two.
    for (int32_t group = 0; group < runningCount; group += kFilterSideBySideLanes)
        runFiltersSideBySide(running + group, std::min(kFilterSideBySideLanes, runningCount - group), in, first, count,
                             sums);
    const float wet = float(wet_.current), dry = float(dry_.current);
    // The output is written only after all filters have read the input, so input and output may be
    // the same buffer.
    for (int32_t s = 0; s < count; ++s) {
        bool quiet = true;
        for (int32_t k = 0; k < channels; ++k) {
            if (channelIndex_[k] < 0) continue;
            // Tests the sums before the mix is applied, so a low mix does not make a ringing
            // filter look silent. One loud channel is enough to restart the count.
            quiet = quiet && std::fabs(sums[k][s]) < kSilence;
            out[k][first + s] = sums[k][s] * wet + in[k][first + s] * dry;
        }
        silentCount_ = quiet ? silentCount_ + 1 : 0;
    }
}

// Interleaves the lanes, so sample 3 of lane 1 is at 3 * 4 + 1 = 13, runs the kernel on `frames`
// in place and adds each lane to its channel's sum. The sums accumulate over the groups, so the
// caller must clear them first. Unused lanes stay zero with null states.
void ResonatorProcessor::runFiltersSideBySide(const int32_t* indexes, int32_t lanes, const float* const* in,
                                              int32_t first, int32_t count, float (&sums)[2][kTick]) {
    // What VoiceFilter::process does for one filter, for each lane: the gains around the kernel
    // unless in the compatibility mode.
    constexpr int32_t kLanes = kFilterSideBySideLanes;
    float frames[kTick * kLanes] = {};
    FilterKernelState* states[kLanes] = {};
    for (int32_t j = 0; j < lanes; ++j) {
        VoiceFilter<2>& filter = *filters_[indexes[j]];
        states[j] = &filter.state;
        // Even filter indexes belong to buffer 0 and odd ones to buffer 1, as laid out in
        // renderSamples.
        const float* source = in[indexes[j] % 2] + first;
        const bool scaled = !filter.filter->y3Compatibility && filter.inputGain != 1.0;
        for (int32_t s = 0; s < count; ++s) frames[s * kLanes + j] = scaled ? source[s] * float(filter.inputGain) : source[s];
    }
    sideBySideKernel_(states, lanes, frames, count);
    for (int32_t j = 0; j < lanes; ++j) {
        const VoiceFilter<2>& filter = *filters_[indexes[j]];
        float* sum = sums[indexes[j] % 2];
        const bool scaled = !filter.filter->y3Compatibility && filter.outputGain != 1.0;
        for (int32_t s = 0; s < count; ++s) {
            const float y = frames[s * kLanes + j];
            sum[s] += scaled ? y * float(filter.outputGain) : y;
        }
    }
}

// Controller

Brimvale::FUnknown* ResonatorController::createInstance(void*) {
    return static_cast<Brimvale::Kmx::IEditController*>(new ResonatorController);
}

// Uses the same parameter table that the processor reads its plain values from, so both sides
// agree on ids and ranges.
ResonatorController::ResonatorController()
    : ModuleController(kResonatorProcessorClassId, resonatorParameterTable().count, resonatorParameterTable().rows,
                       nullptr) {}

Brimvale::tresult ResonatorController::findInterface(const Brimvale::FUID& asked, void** obj) {
    if (asked == kResonatorControllerClassId) return answerInterface(static_cast<ModuleController*>(this), obj);
    return ModuleController::findInterface(asked, obj);
}

Brimvale::Kmx::IPluginFactory* createResonatorModuleFactory() {
    // Built on the first call and kept for the whole run, so each factory is made from the same
    // records.
    static const EffectModuleClassRecords records({"Resonator", "Fx|Filter", "1.0.0", kResonatorProcessorClassId,
                                                   kResonatorControllerClassId, ResonatorProcessor::createInstance,
                                                   ResonatorController::createInstance});
    return newEffectModuleFactory(records);
}

} // namespace Sonvar
