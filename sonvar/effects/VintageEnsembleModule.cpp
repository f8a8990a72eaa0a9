/*
 * Thickens a mono or stereo signal by mixing it with three delayed copies whose delays keep
 * drifting. run() splits a block at control ticks: controlTick() derives the next delays from two
 * LFOs and moves the smoothed controls, then renderSamples() glides towards those delays, mixes
 * the copies with the input and stores the filtered mono sum for later reads. Level, depth and
 * width changes set targets, so they reach the sound through these ticks. Switching off fades the
 * wet part first; after that, blocks are copied straight through. The controller and factory at
 * the end use the same parameter table and class ids.
 */
#include "sonvar/effects/VintageEnsembleModule.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "sonvar/core/BlockContext.h"
#include "sonvar/effects/EffectModuleFactory.h"
#include "sonvar/effects/ModulatedDelay.h"
#include "sonvar/registry/EffectModuleTables.h"

namespace Sonvar {

namespace {

constexpr double kOn = 0.5;
// Both delays are in seconds and become samples in setupProcessing().
constexpr double kMaxDelay = 0.002312;
constexpr double kMinDelay = 0.0005;
constexpr double kSilence = 0.00001;
constexpr int32_t kTick = 32;

double plainOf(int32_t id, double normalized) {
    return vintageEnsembleParameterTable().toPlain(id, normalized);
}

// The 32-bit pointer array is reused for 64-bit blocks, so Sample must match the block's
// symbolicSampleSize, as process() arranges.
template <class Sample> Sample* channel(const Brimvale::Kmx::BusBuffers& bus, int32_t c) {
    return reinterpret_cast<Sample*>(bus.channelBuffers32[c]);
}

} // namespace

Brimvale::FUnknown* VintageEnsembleProcessor::createInstance(void*) {
    return static_cast<Brimvale::Kmx::IAudioProcessor*>(new VintageEnsembleProcessor);
}

VintageEnsembleProcessor::VintageEnsembleProcessor()
    : voiceA_(lfoA_, heldNotes_, 0, true), voiceB_(lfoB_, heldNotes_, 0, true) {
    voiceA_.component = &lfoA_;
    voiceB_.component = &lfoB_;
    controllerClass_ = kVintageEnsembleControllerClassId;
    addAudioInput(u"Stereo In", Brimvale::Kmx::kStereo);
    addAudioOutput(u"Stereo Out", Brimvale::Kmx::kStereo);
    // Needed before the defaults are applied, because the filter coefficients and LFO rates
    // computed there divide by it.
    sampleRate_ = processSetup().sampleRate;
    const ParameterTable& table = vintageEnsembleParameterTable();
    for (int32_t i = 0; i < table.count; ++i) setParameterValue(table.rows[i].id, table.rows[i].defaultNormalized);
    for (VoiceLFO3Phase* voice : {&voiceA_, &voiceB_}) {
        voice->start(0, 0.0f);
        voice->envelopeLevel = 1.0;
    }
    Brimvale::Kmx::ProcessSetup setup = processSetup();
    setupProcessing(setup);
}

Brimvale::tresult VintageEnsembleProcessor::findInterface(const Brimvale::FUID& asked, void** obj) {
    if (asked == kVintageEnsembleProcessorClassId)
        return answerInterface(static_cast<EffectModuleProcessor*>(this), obj);
    return EffectModuleProcessor::findInterface(asked, obj);
}

int32_t VintageEnsembleProcessor::setupProcessing(Brimvale::Kmx::ProcessSetup& setup) {
    const double sr = setup.sampleRate;
    // Lines have a fixed length while delays in samples grow with the rate, hence the upper limit.
    // Writing the test as !(sr > 0.0) turns away NaN as well as zero and negative rates.
    if (sr > kMaxSampleRate || !(sr > 0.0)) return Brimvale::kResultFalse;
    sampleRate_ = sr;
    maxDelay_ = kMaxDelay * sr;
    minDelay_ = kMinDelay * sr;
    // Steps are per control tick, so they shrink as the rate rises and the glide takes the same
    // time in seconds. fxLevel_ is a linear gain converted from decibels and gets a step 25 times
    // larger.
    for (SmoothedControl* s : {&shape_, &phase_, &depth_, &widthI_, &widthH_, &dry_, &wet_, &shimmer_}) s->step = 128.0 / sr;
    fxLevel_.step = 25.0 * 128.0 / sr;
    // Holds until the first controlTick() sets a limit from the actual distance.
    for (Tap& tap : taps_) tap.limit = 0.5;
    lfoA_.setSampleRate(sr);
    lfoB_.setSampleRate(sr);
    return EffectModuleProcessor::setupProcessing(setup);
}

// Increments are cycles per control tick: 1.5 Hz at 48 kHz is 1.5 / 1500 = 0.001. The second LFO
// runs at the same rate times the shimmer factor.
void VintageEnsembleProcessor::setRates(double rate, double sr) {
    lfoA_.increment = float(rate / (sr / kTick));
    lfoB_.increment = float(shimmerFactor_ * rate / (sr / kTick));
}

void VintageEnsembleProcessor::updateMix() {
    const bool on = enabled_ && !bypassed_;
    // Dry and wet follow a quarter circle, so their powers add up to 1: a mix of 0.5 gives about
    // 0.707 for both. When off, the angle 0 makes the wet target exactly 0, which the equality
    // tests in run() and isBypassedBy() rely on.
    const double angle = on ? std::numbers::pi / 2.0 * values_[kMixId] : 0.0;
    dry_.target = std::cos(angle);
    wet_.target = std::sin(angle);
    fxLevel_.target = on ? std::pow(10.0, plainOf(kFxLevelId, values_[kFxLevelId]) / 20.0) : 1.0;
}

void VintageEnsembleProcessor::clearLines() {
    std::memset(lines_, 0, sizeof lines_);
    // Writing moves from the end of the line downwards, so older samples lie at higher indices.
    write_ = kLineLength - 1;
}

void VintageEnsembleProcessor::setParameterValue(int32_t id, double v) {
    if (id < 0 || id > kEnableId) return;
    values_[id] = v;
    switch (id) {
    case kRateId:
        freeRate_ = plainOf(kRateId, v);
        // A new base rate also changes the shimmer rate, so both ids share the code below.
        [[fallthrough]];
    case kShimmerRateId:
        shimmerFactor_ = plainOf(kShimmerRateId, values_[kShimmerRateId]);
        shimmerRate_ = shimmerFactor_ * freeRate_;
        if (!tempoSync_) setRates(freeRate_, sampleRate_);
        else lastTempo_ = 0.0;
        break;
    case kTempoSyncId: tempoSync_ = v >= kOn; break;
    case kSyncNoteId:
        syncBeats_ = syncNoteBeats(int32_t(std::lround(plainOf(kSyncNoteId, v))));
        lastTempo_ = 0.0;
        break;
    case kDepthId: depth_.target = v; break;
    case kShimmerId: shimmer_.target = v; break;
    case kShapeId: shape_.target = v; break;
    case kPhaseId: phase_.target = v / 2.0; break;
    case kLowCutId: lowCutK_ = std::exp(-2.0 * std::numbers::pi * plainOf(kLowCutId, v) / sampleRate_); break;
    case kHighCutId: highCutK_ = std::exp(-2.0 * std::numbers::pi * plainOf(kHighCutId, v) / sampleRate_); break;
    case kWidthId:
        // The three weights of a side, twice widthI_ plus widthH_, add up to 1 at any width. Full
        // width gives 0.5, 0.5 and 0; width 0 gives three thirds, which makes both sides equal.
        widthI_.target = 0.5 - (1.0 - v) / 6.0;
        widthH_.target = (1.0 - v) / 3.0;
        break;
    case kBypassId:
        bypassed_ = v >= kOn;
        updateMix();
        break;
    case kEnableId:
    case kMixId:
    case kFxLevelId:
        // Read from values_ and not from v, because v may belong to the mix or level id.
        enabled_ = values_[kEnableId] >= kOn;
        updateMix();
        break;
    default: break;
    }
}

bool VintageEnsembleProcessor::isBypassedBy(int32_t bits) const {
    // A disabled module counts as bypassed only once the wet part has reached 0, so its fade-out
    // is still rendered.
    return EffectModuleProcessor::isBypassedBy(bits) || (!enabled_ && wet_.current == 0.0);
}

int32_t VintageEnsembleProcessor::processWithBypassFade(BlockContext& context, bool toBypass) {
    // Returning from bypass would otherwise replay what the lines held when it began.
    if (!toBypass) clearLines();
    return EffectModuleProcessor::processWithBypassFade(context, toBypass);
}

int32_t VintageEnsembleProcessor::process(BlockContext& context) {
    if (!beginEffectBlock(context)) return 0;
    const int32_t size = context.processData.symbolicSampleSize;
    const int32_t result = size == kSample32   ? run<float>(context)
                           : size == kSample64 ? run<double>(context)
                                               : 1;
    finishEffectBlock(context);
    return result;
}

// Used after an idle stretch, when gliding from old values would be heard as a sweep.
void VintageEnsembleProcessor::jumpToTargets() {
    for (SmoothedControl* s : {&shape_, &phase_, &depth_, &widthI_, &widthH_, &fxLevel_, &dry_, &wet_, &shimmer_})
        s->jump();
    for (Tap& tap : taps_) tap.current = tap.target;
    phaseOffset_ = phase_.current;
}

template <class Sample> int32_t VintageEnsembleProcessor::run(BlockContext& context) {
    Brimvale::Kmx::ProcessData& data = context.processData;
    if (data.numInputs != 1 || data.numOutputs != 1 || data.inputs == nullptr || data.outputs == nullptr) return 1;
    Brimvale::Kmx::BusBuffers& input = data.inputs[0];
    Brimvale::Kmx::BusBuffers& output = data.outputs[0];
    if (input.numChannels != output.numChannels) return 1;
    const Brimvale::Kmx::ProcessContext* host = data.processContext;
    const double tempo = host != nullptr ? host->tempo : 0.0;
    // Recomputes on a tempo change or when sync has just been switched on; without a host tempo
    // the present rates stay. At 120 beats per minute a note of half a beat gives 120 / (60 * 0.5)
    // = 4 Hz.
    if (tempoSync_ && tempo > 0.0 && (tempo != lastTempo_ || !wasSynced_)) {
        setRates(tempo / (60.0 * syncBeats_), sampleRate_);
        lastTempo_ = tempo;
    } else if (!tempoSync_ && wasSynced_) {
        setRates(freeRate_, sampleRate_);
    }
    wasSynced_ = tempoSync_;

    const int32_t channels = std::min(input.numChannels, 2);
    const int32_t n = data.numSamples;
    const int32_t offset = context.nestedOffset;
    // The wet level must have faded to 0 before the plain copy takes over, or the switch would
    // click. Input and output may share a buffer, in which case nothing is copied.
    if ((!enabled_ || bypassed_) && wet_.current == 0.0) {
        for (int32_t c = 0; c < input.numChannels; ++c) {
            const Sample* from = channel<Sample>(input, c) + offset;
            Sample* to = channel<Sample>(output, c) + offset;
            if (from != to) std::copy(from, from + n, to);
        }
        output.silenceFlags = input.silenceFlags;
        idle_ = true;
        return 0;
    }
    if (channels == 0) return 0;
    const Sample* in[2] = {};
    Sample* out[2] = {};
    for (int32_t c = 0; c < channels; ++c) {
        in[c] = channel<Sample>(input, c) + offset;
        out[c] = channel<Sample>(output, c) + offset;
    }
    const uint64_t mask = (uint64_t(1) << channels) - 1;
    // Silent input alone is not enough to skip rendering: the lines may still be sounding, so the
    // previous block's output must have been quiet too.
    if ((input.silenceFlags & mask) == mask && tailSilent_) {
        for (int32_t c = 0; c < channels; ++c) std::fill(out[c], out[c] + n, Sample(0));
        idle_ = true;
    } else {
        if (idle_) {
            jumpToTargets();
            voiceA_.advance();
            voiceB_.advance();
        }
        const int64_t before = silentCount_;
        runInControlTicks(
            samplesToTick_, n, [this] { controlTick(); },
            [&](int32_t first, int32_t count) { renderSamples(in, out, channels, first, count); });
        // The counter restarts at a loud sample, so it can grow by n only if the entire block was
        // quiet. The block is then overwritten with exact zeros to match the silence flag set
        // below.
        tailSilent_ = silentCount_ - before == n;
        if (tailSilent_)
            for (int32_t c = 0; c < channels; ++c) std::fill(out[c], out[c] + n, Sample(0));
        idle_ = false;
    }
    output.silenceFlags = tailSilent_ ? output.silenceFlags | mask : output.silenceFlags & ~mask;
    return data.symbolicSampleSize == kSample32 ? mixSend(context) : 0;
}

void VintageEnsembleProcessor::controlTick() {
    // Samples one LFO at phases p, p + phi and p + 2 phi, folded back into one cycle. With p =
    // 0.75 and phi = 0.5 these are 0.75, 0.25 and 0.75; wrap records that the second one crossed
    // the cycle's end.
    const auto threePhases = [this](VoiceLFO3Phase& voice, double values[kTaps]) {
        const float p = voice.phase();
        const float phi = float(phaseOffset_);
        values[0] = voice.evaluate(0, p);
        float second = p + phi;
        int32_t wrap = 0;
        if (second >= 1.0f) {
            second -= 1.0f;
            wrap = 1;
        } else if (second < 0.0f) {
            second += 1.0f;
            wrap = -1;
        }
        values[1] = voice.evaluate(wrap, second);
        float third = p + 2.0f * phi;
        if (third >= 2.0f) third -= 2.0f;
        else if (third >= 1.0f) third -= 1.0f;
        values[2] = voice.evaluate(0, third);
    };
    double a[kTaps], b[kTaps];
    threePhases(voiceA_, a);
    threePhases(voiceB_, b);
    const double h = shape_.current, d = depth_.current, m = shimmer_.current;
    // Maps -1 to 1 onto 0 to 1, then bends it: shape 0 leaves g as it is, shape 1 gives g squared.
    const auto shaped = [h](double x) {
        const double g = 0.5 * x + 0.5;
        return g * (1.0 - h + h * g);
    };
    for (int32_t k = 0; k < kTaps; ++k) {
        Tap& tap = taps_[k];
        // Depth 0 fixes the delay at minDelay_ + maxDelay_. At 48 kHz, with depth 0.5, shape and
        // shimmer 0 and the LFO at 0, the factor is 1 - 0.5 + 0.25 = 0.75 and the delay about 24 +
        // 83.2 = 107.2 samples.
        tap.target = minDelay_ + maxDelay_ * (1.0 - d + d * shaped(a[k]) + d * m * shaped(b[k]));
        // Covers the distance at constant speed over one tick: a move of 6 samples is limited to
        // 0.1875 per sample.
        tap.limit = std::fabs(tap.target - tap.current) / kTick;
    }
    phase_.move();
    phaseOffset_ = phase_.current;
    voiceA_.advance();
    voiceB_.advance();
    for (SmoothedControl* s : {&shape_, &depth_, &widthI_, &widthH_, &fxLevel_, &wet_, &dry_, &shimmer_}) s->move();
}

template <class Sample>
void VintageEnsembleProcessor::renderSamples(const Sample* const* in, Sample* const* out, int32_t channels,
                                             int32_t first, int32_t count) {
    const double dry = dry_.current, wet = wet_.current * fxLevel_.current;
    const double wi = widthI_.current, wh = widthH_.current;
    for (int32_t i = first; i < first + count; ++i) {
        const double inL = double(in[0][i]);
        const double inR = channels > 1 ? double(in[1][i]) : inL;
        const double x = channels > 1 ? (inL + inR) * 0.5 : inL;
        double t[kTaps];
        for (int32_t k = 0; k < kTaps; ++k) {
            const double delay = taps_[k].current;
            const int32_t whole = int32_t(delay);
            // The slot at write_ is filled only after the reads, so it still holds the oldest
            // sample here.
            int32_t p = write_ + whole;
            if (p > kLineLength - 1) p -= kLineLength;
            t[k] = catmullRom(lines_[k] + p, delay - whole);
        }
        bool quiet;
        if (channels == 1) {
            const double o = dry * x + wet * (t[0] + t[1] + t[2]) / 3.0;
            out[0][i] = Sample(o);
            quiet = std::fabs(o) < kSilence;
        } else {
            // The right side mirrors the left by swapping the first and third copies, while the
            // second stays in the centre.
            const double l = dry * inL + wet * (wi * t[0] + wi * t[1] + wh * t[2]);
            const double r = dry * inR + wet * (wi * t[2] + wi * t[1] + wh * t[0]);
            out[0][i] = Sample(l);
            out[1][i] = Sample(r);
            quiet = std::fabs(l) < kSilence && std::fabs(r) < kSilence;
        }
        silentCount_ = quiet ? silentCount_ + 1 : 0;
        lowCut_ = x + (lowCut_ - x) * lowCutK_;
        // Subtracting the lowpassed signal leaves the highs; the loop below then chains one-pole
        // lowpasses, each fed by the one before.
        double y = x - lowCut_;
        for (double& s : highCut_) {
            s = y + (s - y) * highCutK_;
            y = s;
        }
        for (int32_t k = 0; k < kTaps; ++k) {
            lines_[k][write_] = y;
            // Repeats the first four samples past the end, so the interpolation can read beyond
            // the last index without wrapping.
            if (write_ < 4) lines_[k][write_ + kLineLength] = y;
            Tap& tap = taps_[k];
            tap.current += std::clamp(tap.target - tap.current, -tap.limit, tap.limit);
        }
        write_ = write_ == 0 ? kLineLength - 1 : write_ - 1;
    }
}

// Controller

Brimvale::FUnknown* VintageEnsembleController::createInstance(void*) {
    return static_cast<Brimvale::Kmx::IEditController*>(new VintageEnsembleController);
}

VintageEnsembleController::VintageEnsembleController()
    : ModuleController(kVintageEnsembleProcessorClassId, vintageEnsembleParameterTable().count,
                       vintageEnsembleParameterTable().rows, nullptr) {}

Brimvale::tresult VintageEnsembleController::findInterface(const Brimvale::FUID& asked, void** obj) {
    if (asked == kVintageEnsembleControllerClassId) return answerInterface(static_cast<ModuleController*>(this), obj);
    return ModuleController::findInterface(asked, obj);
}

Brimvale::Kmx::IPluginFactory* createVintageEnsembleModuleFactory() {
    // Static, so the records are built on the first call and shared by later ones.
    static const EffectModuleClassRecords records({"Vintage Ensemble", "Fx|Modulation", "1.0.0",
                                                   kVintageEnsembleProcessorClassId, kVintageEnsembleControllerClassId,
                                                   VintageEnsembleProcessor::createInstance,
                                                   VintageEnsembleController::createInstance});
    return newEffectModuleFactory(records);
}

} // namespace Sonvar
