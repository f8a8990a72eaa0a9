/*
 * Runs a stereo chorus and flanger: each channel has a circular delay line read at a fractional,
 * moving position, with filtered feedback into both lines. Parameter changes mostly set targets;
 * run() checks the buses, follows the host tempo and splits the block into control ticks and
 * sample runs. controlTick() turns the LFO, the sample-and-hold and the shape and depth controls
 * into a delay target per channel, and renderSamples() glides towards it while mixing and writing
 * the lines. Bypass, disabling and silence skip that work, so the idle and silence state decides
 * how the next audible block starts.
 */
#include "sonvar/effects/ChorusFlangerModule.h"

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
constexpr double kShortDelay = 0.012;
constexpr double kLongDelay = 0.024;
// Added to every delay target, so zero modulation still leaves a delay: 24 samples at 48000.
constexpr double kMinDelay = 0.0005;
constexpr double kSilence = 0.00001;
constexpr double kSoftLoopGain = 0.68;
// Samples between control ticks. The LFO increment, the step length and the delay glide are all
// derived from it.
constexpr int32_t kTick = 32;

double plainOf(int32_t id, double normalized) {
    return chorusFlangerParameterTable().toPlain(id, normalized);
}

template <class Sample> Sample* channel(const Brimvale::Kmx::BusBuffers& bus, int32_t c) {
    // The same pointer array serves both sample sizes; Sample must match the block's
    // symbolicSampleSize, which process() ensures.
    return reinterpret_cast<Sample*>(bus.channelBuffers32[c]);
}

} // namespace

// Moves by a constant amount and stops exactly on the target. The sign of the slope is irrelevant,
// as the comparison picks the direction.
void ChorusFlangerProcessor::Held::move() {
    if (current < target) current = std::min(current + std::fabs(slope), target);
    else if (current > target) current = std::max(current - std::fabs(slope), target);
}

Brimvale::FUnknown* ChorusFlangerProcessor::createInstance(void*) {
    return static_cast<Brimvale::Kmx::IAudioProcessor*>(new ChorusFlangerProcessor);
}

ChorusFlangerProcessor::ChorusFlangerProcessor() : voice_(lfo_, heldNotes_, 0, true) {
    controllerClass_ = kChorusFlangerControllerClassId;
    addAudioInput(u"Stereo In", Brimvale::Kmx::kStereo);
    addAudioOutput(u"Stereo Out", Brimvale::Kmx::kStereo);
    // Must precede the parameter loop: the tone coefficient, step length and longest delay are
    // computed from this rate.
    sampleRate_ = processSetup().sampleRate;
    const ParameterTable& table = chorusFlangerParameterTable();
    for (int32_t i = 0; i < table.count; ++i) setParameterValue(table.rows[i].id, table.rows[i].defaultNormalized);
    voice_.start(0, 0.0f);
    voice_.envelopeLevel = 1.0;
    Brimvale::Kmx::ProcessSetup setup = processSetup();
    setupProcessing(setup);
}

Brimvale::tresult ChorusFlangerProcessor::findInterface(const Brimvale::FUID& asked, void** obj) {
    if (asked == kChorusFlangerProcessorClassId)
        return answerInterface(static_cast<EffectModuleProcessor*>(this), obj);
    return EffectModuleProcessor::findInterface(asked, obj);
}

int32_t ChorusFlangerProcessor::setupProcessing(Brimvale::Kmx::ProcessSetup& setup) {
    const double sr = setup.sampleRate;
    // Written as a negated comparison so that NaN is refused along with zero and negative rates,
    // before any state changes.
    if (sr > kMaxSampleRate || !(sr > 0.0)) return Brimvale::kResultFalse;
    sampleRate_ = sr;
    minDelay_ = kMinDelay * sr;
    maxDelay_ = (long_ ? kLongDelay : kShortDelay) * sr;
    for (SmoothedControl* s : {&inputGain_, &wetLevel_, &random_, &snhMix_, &shape_, &phaseOffset_, &depth_, &dry_, &wet_})
        s->step = 128.0 / sr;
    // One-pole coefficient for 20 Hz. renderSamples() subtracts the signal smoothed with it, which
    // keeps DC from building up in the feedback loop.
    dcK_ = std::exp(-2.0 * std::numbers::pi * 20.0 / sr);
    delay_[0].limit = delay_[1].limit = 0.5;
    lfo_.setSampleRate(sr);
    return EffectModuleProcessor::setupProcessing(setup);
}

void ChorusFlangerProcessor::setIncrement(double hz, double sr) {
    // The LFO advances once per tick, not per sample, so the increment is cycles per tick: 1 Hz at
    // 48000 gives 1 / 1500.
    lfo_.increment = float(hz / (sr / kTick));
}

void ChorusFlangerProcessor::updateStepLength() {
    // Very slow rates count as a 1000 second period, which also avoids dividing by zero. At 0.5
    // Hz, 8 steps and 48000, a step lasts 0.25 s, or 375 ticks.
    const double period = rate_ < 0.001 ? 1000.0 : 1.0 / rate_;
    ticksPerStep_ = sampleRate_ * (period / steps_) / kTick;
    held_[0].ticksPerStep = held_[1].ticksPerStep = ticksPerStep_;
}

void ChorusFlangerProcessor::updateMix() {
    // Equal-power mix: a mix of 0.5 gives about 0.707 for both gains. Disabled or bypassed means
    // angle 0, so dry heads for 1 and wet for exactly 0, which the idle tests compare against.
    const double angle = enabled_ && !bypassed_ ? std::numbers::pi / 2.0 * values_[kMixId] : 0.0;
    dry_.target = std::cos(angle);
    wet_.target = std::sin(angle);
}

void ChorusFlangerProcessor::clearLines() {
    std::memset(lines_, 0, sizeof lines_);
    write_ = kLineLength - 1;
}

void ChorusFlangerProcessor::setParameterValue(int32_t id, double v) {
    if (id < 0 || id > kSyncNoteId) return;
    values_[id] = v;
    switch (id) {
    case kTypeId:
        long_ = v >= kOn;
        lfo_.waveform = long_ ? LFO::kSine : LFO::kTriangle;
        maxDelay_ = (long_ ? kLongDelay : kShortDelay) * sampleRate_;
        break;
    case kRateId:
        // The free rate is remembered even while synced, so that switching sync off can return to
        // it.
        freeRate_ = plainOf(kRateId, v);
        if (!tempoSync_) {
            rate_ = freeRate_;
            setIncrement(rate_, sampleRate_);
            updateStepLength();
        }
        break;
    case kStepsId:
        // At least one step, because updateStepLength() divides by this.
        steps_ = std::max(1, int32_t(std::lround(plainOf(kStepsId, v))));
        updateStepLength();
        break;
    case kSmoothId:
        held_[0].smoothing = held_[1].smoothing = v;
        updateStepLength();
        break;
    case kDepthId: depth_.target = v; break;
    case kShapeId: shape_.target = v; break;
    case kRandomId: random_.target = v; break;
    case kSnHMixId: snhMix_.target = v; break;
    case kPhaseId:
        phaseOffset_.target = v / 2.0;
        // The same offset as a fraction of the 32-bit range, for the random values: v = 1 gives
        // 2^31, half the range, just as phaseOffset_ becomes half a cycle.
        phaseBits_ = uint32_t(v * 2147483648.0);
        break;
    case kClipId:
    case kFeedbackId: {
        // Both ids are handled together from values_, so the result doesn't depend on which
        // arrives last. Input gain drops to 0.5 at full feedback of either sign, yet is still
        // about 0.99 at f = 0.5. The soft clip has slope 1.5 around zero, hence the smaller loop
        // gain: 1.5 * 0.68 = 1.02 at full feedback.
        softClip_ = values_[kClipId] < kOn;
        const double f = 2.0 * values_[kFeedbackId] - 1.0;
        inputGain_.target = 1.0 - 0.5 * std::pow(f, 6.0);
        wetLevel_.target = 1.0;
        feedback_ = f * (softClip_ ? kSoftLoopGain : 1.0);
        break;
    }
    case kCrossFeedbackId: crossFeedback_ = v; break;
    case kToneId: {
        // Bends the control so that low cutoffs get more travel: v = 0 gives 1000 Hz, 0.5 about
        // 3000 Hz and 1 gives 22050 Hz.
        const double fc = 1000.0 + 21050.0 * (v + 0.925687 * (std::pow(v, 4.0) - v));
        toneK_ = std::exp(-2.0 * std::numbers::pi * fc / sampleRate_);
        break;
    }
    case kBypassId:
        bypassed_ = v >= kOn;
        updateMix();
        break;
    case kMixId: updateMix(); break;
    case kEnableId:
        if ((v >= kOn) != enabled_) {
            // Lines are cleared only when the wet signal has fully faded; re-enabling during the
            // fade keeps the sounding content and avoids a gap.
            if (!enabled_ && wet_.current == 0.0) clearLines();
            enabled_ = !enabled_;
        }
        updateMix();
        break;
    case kTempoSyncId: {
        const bool on = v >= kOn;
        // Only the rate and step length return here; run() resets the LFO increment when it sees
        // that the previous block was synced.
        if (tempoSync_ && !on) {
            rate_ = freeRate_;
            updateStepLength();
        }
        tempoSync_ = on;
        break;
    }
    case kSyncNoteId:
        syncBeats_ = syncNoteBeats(int32_t(std::lround(plainOf(kSyncNoteId, v))));
        // No valid tempo equals zero, so the next synced block with a tempo recomputes the rate.
        lastTempo_ = 0.0;
        break;
    default: break;
    }
}

bool ChorusFlangerProcessor::isBypassedBy(int32_t bits) const {
    // Disabling counts as bypass only once the wet gain has reached zero, so the fade-out is still
    // rendered.
    return EffectModuleProcessor::isBypassedBy(bits) || (!enabled_ && wet_.current == 0.0);
}

int32_t ChorusFlangerProcessor::processWithBypassFade(BlockContext& context, bool toBypass) {
    // Coming back from bypass, the lines would otherwise replay audio from before it.
    if (!toBypass) clearLines();
    return EffectModuleProcessor::processWithBypassFade(context, toBypass);
}

int32_t ChorusFlangerProcessor::process(BlockContext& context) {
    if (!beginEffectBlock(context)) return 0;
    const int32_t size = context.processData.symbolicSampleSize;
    const int32_t result = size == kSample32   ? run<float>(context)
                           : size == kSample64 ? run<double>(context)
                                               : 1;
    finishEffectBlock(context);
    return result;
}

// Used after idle blocks, during which no control moved; without it, old values would glide
// audibly into the new sound.
void ChorusFlangerProcessor::jumpToTargets() {
    for (SmoothedControl* s : {&inputGain_, &wetLevel_, &random_, &snhMix_, &shape_, &phaseOffset_, &depth_, &dry_, &wet_})
        s->jump();
    delay_[0].current = delay_[0].target;
    delay_[1].current = delay_[1].target;
}

template <class Sample> int32_t ChorusFlangerProcessor::run(BlockContext& context) {
    Brimvale::Kmx::ProcessData& data = context.processData;
    if (data.numInputs != 1 || data.numOutputs != 1 || data.inputs == nullptr || data.outputs == nullptr) return 1;
    Brimvale::Kmx::BusBuffers& input = data.inputs[0];
    Brimvale::Kmx::BusBuffers& output = data.outputs[0];
    if (input.numChannels != output.numChannels) return 1;
    const bool synced = tempoSync_;
    const Brimvale::Kmx::ProcessContext* host = data.processContext;
    const double tempo = host != nullptr ? host->tempo : 0.0;
    if (synced && tempo > 0.0 && (tempo != lastTempo_ || !wasSynced_)) {
        // Beats per minute to cycles per second: 120 with a one-beat note gives 2 Hz, with two
        // beats 1 Hz.
        rate_ = tempo / (60.0 * syncBeats_);
        setIncrement(rate_, sampleRate_);
        updateStepLength();
        lastTempo_ = tempo;
    } else if (!synced && wasSynced_) {
        setIncrement(freeRate_, sampleRate_);
    }
    wasSynced_ = synced;

    const int32_t channels = std::min(input.numChannels, 2);
    const int32_t n = data.numSamples;
    const int32_t offset = context.nestedOffset;
    const Sample* in[2] = {};
    Sample* out[2] = {};
    for (int32_t c = 0; c < channels; ++c) {
        in[c] = channel<Sample>(input, c) + offset;
        out[c] = channel<Sample>(output, c) + offset;
    }
    // Disabled and faded out: copies all channels, including those beyond the two processed, and
    // skips the copy when the buffers are shared.
    if (!enabled_ && wet_.current == 0.0) {
        for (int32_t c = 0; c < input.numChannels; ++c) {
            const Sample* from = channel<Sample>(input, c) + offset;
            Sample* to = channel<Sample>(output, c) + offset;
            if (from != to) std::copy(from, from + n, to);
        }
        output.silenceFlags = input.silenceFlags;
        idle_ = true;
        return 0;
    }
    const uint64_t mask = (uint64_t(1) << channels) - 1;
    // The input flags alone aren't enough, since delayed sound may still be ringing; the last
    // rendered block must have been quiet too.
    if ((input.silenceFlags & mask) == mask && tailSilent_) {
        for (int32_t c = 0; c < channels; ++c) std::fill(out[c], out[c] + n, Sample(0));
        idle_ = true;
    } else {
        if (idle_) {
            jumpToTargets();
            secondTapOffset_ = phaseOffset_.current;
            voice_.advance();
        }
        const int64_t before = silentCount_;
        runInControlTicks(
            samplesToTick_, n, [this] { controlTick(); },
            [&](int32_t first, int32_t count) { renderSamples(in, out, channels, first, count); });
        // The counter restarts at any audible sample, so it grows by exactly n only if the whole
        // block was quiet. The output is then set to true zero to match the silence flags.
        tailSilent_ = silentCount_ - before == n;
        if (tailSilent_)
            for (int32_t c = 0; c < channels; ++c) std::fill(out[c], out[c] + n, Sample(0));
        idle_ = false;
    }
    output.silenceFlags = tailSilent_ ? output.silenceFlags | mask : output.silenceFlags & ~mask;
    return data.symbolicSampleSize == kSample32 ? mixSend(context) : 0;
}

void ChorusFlangerProcessor::controlTick() {
    const float phase = voice_.phase();
    double gL = 0.5 * voice_.evaluate(0, phase) + 0.5;
    // The second channel reads the LFO at an offset phase. Phase 0.8 with offset 0.5 gives 1.3,
    // read as 0.3 with wrap 1 for the next cycle.
    float second = phase + float(secondTapOffset_);
    int32_t wrap = 0;
    if (second >= 1.0f) {
        second -= 1.0f;
        wrap = 1;
    } else if (second < 0.0f) {
        second += 1.0f;
        wrap = -1;
    }
    double gR = 0.5 * voice_.evaluate(wrap, second) + 0.5;
    if (snhMix_.current > 0.0) {
        // New values are taken only when the phase enters another step: with 8 steps, phase 0.6 is
        // index 4.
        const int32_t index = int32_t(phase * float(steps_));
        if (index != snhIndex_) {
            snhIndex_ = index;
            const double r = random_.current;
            double t[2] = {gL, gR};
            if (r > 0.0) {
                // Unsigned arithmetic wraps at 2^32 on purpose, and so does the shifted value for
                // the other channel. Scaling by 2^-32 brings both into 0 to 1.
                snhSeed_ = snhSeed_ * 105006369u + 1647583521u;
                const uint32_t other = phase <= 0.5f ? snhSeed_ - phaseBits_ : snhSeed_ + phaseBits_;
                t[0] = gL * (1.0 - r) + r * double(snhSeed_) * 0x1p-32;
                t[1] = gR * (1.0 - r) + r * double(other) * 0x1p-32;
            }
            for (int32_t c = 0; c < 2; ++c) {
                Held& h = held_[c];
                h.target = t[c];
                // Smoothing is the part of a step spent gliding: 0.5 of 375 ticks arrives after
                // 187.5. With none, a slope of 1.0 crosses the unit range in one move.
                const double ticks = h.ticksPerStep * h.smoothing;
                h.slope = ticks != 0.0 ? (h.target - h.current) / ticks : 1.0;
            }
        }
        const double s = snhMix_.current;
        gL = gL * (1.0 - s) + s * held_[0].current;
        gR = gR * (1.0 - s) + s * held_[1].current;
    }
    const double h = shape_.current, d = depth_.current;
    const double g[2] = {gL, gR};
    for (int32_t c = 0; c < 2; ++c) {
        // Shape blends a linear curve into a squared one: g = 0.5 gives 0.5 at h = 0 and 0.25 at h
        // = 1.
        double x = d * g[c] * (1.0 - h + h * g[c]);
        // The long type hangs the sweep from the top, so depth 0 rests at the longest delay; the
        // short type rests at the minimum.
        if (long_) x = 1.0 - d + x;
        Delay& delay = delay_[c];
        delay.target = x * maxDelay_ + minDelay_;
        // Spreads the change over one tick: a difference of 16 samples moves 0.5 per sample.
        delay.limit = std::fabs(delay.target - delay.current) / kTick;
    }
    // Controls move after the targets are computed, so this tick used the values from before the
    // move.
    for (SmoothedControl* s : {&inputGain_, &wetLevel_, &random_, &snhMix_, &shape_, &phaseOffset_, &depth_, &dry_, &wet_})
        s->move();
    secondTapOffset_ = phaseOffset_.current;
    held_[0].move();
    held_[1].move();
    voice_.advance();
}

template <class Sample>
void ChorusFlangerProcessor::renderSamples(const Sample* const* in, Sample* const* out, int32_t channels, int32_t first,
                                           int32_t count) {
    const double dry = dry_.current, wet = wet_.current * wetLevel_.current, inGain = inputGain_.current;
    for (int32_t i = first; i < first + count; ++i) {
        double y[2], clipped[2];
        for (int32_t c = 0; c < 2; ++c) {
            const double d = delay_[c].current;
            const int32_t whole = int32_t(d);
            const double f = d - whole;
            // The write position runs downwards, so older samples lie at higher indices and the
            // delay is added, then wrapped.
            int32_t p = write_ + whole;
            if (p > kLineLength - 1) p -= kLineLength;
            y[c] = catmullRom(lines_[c] + p, f);
            // Only the feedback path is clipped; the output below uses the unclipped y.
            clipped[c] = softClip_ ? 1.5 * y[c] - 0.5 * y[c] * y[c] * y[c] : y[c];
        }
        bool quiet = true;
        // With one channel the second input stays zero, but both lines still run, as cross
        // feedback can pass signal between them.
        double x[2] = {0.0, 0.0};
        for (int32_t c = 0; c < channels; ++c) {
            x[c] = double(in[c][i]);
            const double o = dry * x[c] + wet * y[c];
            out[c][i] = Sample(o);
            quiet = quiet && std::fabs(o) < kSilence;
        }
        silentCount_ = quiet ? silentCount_ + 1 : 0;
        const double xf = crossFeedback_;
        // Cross feedback 0 feeds each line from itself, 1 swaps the two, and 0.5 gives both the
        // same average.
        const double feed[2] = {feedback_ * (xf * clipped[1] + (1.0 - xf) * clipped[0]) + x[0] * inGain,
                                feedback_ * (xf * clipped[0] + (1.0 - xf) * clipped[1]) + x[1] * inGain};
        for (int32_t c = 0; c < 2; ++c) {
            tone_[c] = feed[c] + (tone_[c] - feed[c]) * toneK_;
            // Bounds what enters the line, so strong feedback cannot grow without limit.
            const double v = std::clamp(tone_[c], -1.0, 1.0);
            dc_[c] = v + (dc_[c] - v) * dcK_;
            const double written = v - dc_[c];
            lines_[c][write_] = written;
            // The first four cells are repeated past the end, letting the interpolation read
            // neighbours there without wrapping.
            if (write_ < 4) lines_[c][write_ + kLineLength] = written;
            Delay& delay = delay_[c];
            delay.current += std::clamp(delay.target - delay.current, -delay.limit, delay.limit);
        }
        write_ = write_ == 0 ? kLineLength - 1 : write_ - 1;
    }
}

// Controller

Brimvale::FUnknown* ChorusFlangerController::createInstance(void*) {
    // The cast selects which base the returned FUnknown pointer is reached through.
    return static_cast<Brimvale::Kmx::IEditController*>(new ChorusFlangerController);
}

ChorusFlangerController::ChorusFlangerController()
    : ModuleController(kChorusFlangerProcessorClassId, chorusFlangerParameterTable().count,
                       chorusFlangerParameterTable().rows, nullptr) {}

Brimvale::tresult ChorusFlangerController::findInterface(const Brimvale::FUID& asked, void** obj) {
    if (asked == kChorusFlangerControllerClassId) return answerInterface(static_cast<ModuleController*>(this), obj);
    return ModuleController::findInterface(asked, obj);
}

Brimvale::Kmx::IPluginFactory* createChorusFlangerModuleFactory() {
    // Built on the first call and reused by later ones.
    static const EffectModuleClassRecords records({"ChorusFlanger", "Fx|Modulation", "1.0.0",
                                                   kChorusFlangerProcessorClassId, kChorusFlangerControllerClassId,
                                                   ChorusFlangerProcessor::createInstance,
                                                   ChorusFlangerController::createInstance});
    return newEffectModuleFactory(records);
}

} // namespace Sonvar
