/*
 * Runs a swept all-pass phaser sample by sample. Set-up builds one state object per channel, with
 * stage memory, filter, sweep and ramps, and picks one member routine for plain blocks and one for
 * side-chain blocks. Parameter changes mostly set ramp targets, which the routines then approach
 * while audio runs. A sample takes its break frequency from the sweep, the manual position or the
 * side-chain envelope, goes through feedback, filter and stages, and is mixed with the dry input.
 * Channels must exist before a block is processed, and a new channel count or mode must select the
 * routines again.
 */
#include "brimvale/effects/pluginset/phaser/PhaserAlgo.h"

#include <cmath>

#include "brimvale/effects/dsp/DspUtilities.h"

namespace Brimvale::PluginSet::PhaserPlugin::Algo32::inline BRIMVALE_SIDE {

float phaserMixRampTime = 0.5f;

namespace {

constexpr int32_t kExponential = 1;
constexpr double kOn = 0.5;
constexpr float kStartLower = 0.1f;
constexpr float kStartUpper = 1.0f;
constexpr float kStartPosition = 0.5f;
constexpr float kStartFeedback = 0.5f;
constexpr float kStartGain = 1.0f;

void prepareRamp(Dsp::FadeObject& ramp, float seconds, float value) {
    ramp.setFadeTime(seconds);
    ramp.setGain(value);
}

} // namespace

// State of one channel. It must stay at one address, because the ramp table points at its own
// members and the class keeps raw pointers to its envelope buffer; a copy would still point into
// the source object.
struct PhaserAlgo::Channel {
    Channel(int32_t maxBlockSize, double sampleRate)
        : filter(maxBlockSize, sampleRate, kLowCutHz, kHighCutHz), envelope(size_t(maxBlockSize), 0.0f),
          sweep(kExponential, float(sampleRate)), lower(Dsp::FadeObject::kLinear, float(sampleRate)),
          upper(Dsp::FadeObject::kLinear, float(sampleRate)), position(Dsp::FadeObject::kLinear, float(sampleRate)),
          feedback(Dsp::FadeObject::kLinear, float(sampleRate)), wet(Dsp::FadeObject::kLinear, float(sampleRate)),
          dry(Dsp::FadeObject::kLinear, float(sampleRate)) {
        prepareRamp(sweep, kGlideSeconds, 0.0f);
        prepareRamp(lower, kGlideSeconds, kStartLower);
        prepareRamp(upper, kGlideSeconds, kStartUpper);
        prepareRamp(position, kPositionGlideSeconds, kStartPosition);
        prepareRamp(feedback, kGlideSeconds, kStartFeedback);
        prepareRamp(wet, phaserMixRampTime, kStartGain);
        prepareRamp(dry, phaserMixRampTime, kStartGain);
    }
    // Lets code treat the ramps alike when gliding is switched or finished. A new ramp member must
    // be added here too, or it would miss both.
    Dsp::FadeObject* ramps[7] = {&sweep, &lower, &upper, &position, &feedback, &wet, &dry};

    float manualPosition = kStartPosition;
    bool rising = true;
    float previousInput[kStages] = {};
    float previousOutput[kStages] = {};
    Dsp::FilterLCHC filter;
    // Holds one value per frame, sized to the maximum block, so a side-chain block may not be
    // longer than that.
    std::vector<float> envelope;
    Dsp::FadeObject sweep;
    Dsp::FadeObject lower;
    Dsp::FadeObject upper;
    Dsp::FadeObject position;
    Dsp::FadeObject feedback;
    Dsp::FadeObject wet;
    Dsp::FadeObject dry;
};

PhaserAlgo::PhaserAlgo(int32_t maxBlockSize, double sampleRate) : Algo<double>(sampleRate, maxBlockSize) {}

PhaserAlgo::~PhaserAlgo() = default;

// ---- Set-up

int32_t PhaserAlgo::initialize() {
    mixCompensation = 1.0f;
    selectRoutines();
    buildChannels();
    reset();
    selectRoutines();
    follower = std::make_unique<Dsp::AudioMod>();
    follower->setSampleRate(sampleRate);
    follower->setAttack(kEnvelopeAttackMs);
    follower->setRelease(kEnvelopeReleaseMs);
    follower->setChannelCounts(inputChannels, inputChannels);
    // Sends the current base through the parameter path to give the new channels their sweep
    // bounds: 100 / 5 = 20 goes in and becomes 100 again. The channels must already be built.
    setParameter(kWidth, base / kWidthToHz);
    // The sweep is multiplied by this once per sample, so it covers the factor of 16 in sampleRate
    // / (2 * rate) samples. At 0.5 and 48 kHz that is 48000 samples, or one second up and one
    // second down.
    upFactor = std::pow(kRangeRatio, rate / float(sampleRate * 0.5));
    downFactor = 1.0f / upFactor;
    for (int32_t c = 0; c < int32_t(channels.size()); ++c)
        channels[size_t(c)]->position.setTarget(wrappedPosition(c));
    prepared = 1;
    return Dsp::kAlgoAccepted;
}

int32_t PhaserAlgo::terminate() {
    channels.clear();
    // These pointers lead into the channels just destroyed, so both lists are emptied together.
    // With no channels left, the process calls return at once.
    envelopes.clear();
    follower.reset();
    released = 1;
    return Dsp::kAlgoAccepted;
}

void PhaserAlgo::buildChannels() {
    channels.clear();
    envelopes.clear();
    for (int32_t c = 0; c < inputChannels; ++c) {
        channels.push_back(std::make_unique<Channel>(blockSize, sampleRate));
        // The pointer stays valid while the list grows, because the channel lives on the heap and
        // its envelope is not resized.
        envelopes.push_back(channels.back()->envelope.data());
    }
}

int32_t PhaserAlgo::setChannelCounts(int32_t inputs, int32_t outputs, int32_t sideChainInputs) {
    if (inputs != outputs || inputs < 1 || (sideChainInputs != 0 && sideChainInputs != inputs))
        return Dsp::kAlgoRefused;
    if (inputs != inputChannels) {
        inputChannels = outputChannels = inputs;
        buildChannels();
        reset();
    }
    selectRoutines();
    if (follower) follower->setChannelCounts(inputs, inputs);
    return Dsp::kAlgoAccepted;
}

// Must run after a change of mode or channel count. The side-chain routine does not depend on
// manual mode, and the cross-feeding version is taken for exactly two channels.
void PhaserAlgo::selectRoutines() {
    const bool stereo = inputChannels == 2 && outputChannels == 2;
    if (stereo) {
        mainRoutine = manualMode != 0 ? &PhaserAlgo::processStereo<Source::Manual>
                                      : &PhaserAlgo::processStereo<Source::Sweep>;
        sideChainRoutine = &PhaserAlgo::processStereo<Source::SideChain>;
    } else {
        mainRoutine = manualMode != 0 ? &PhaserAlgo::processGeneral<Source::Manual>
                                      : &PhaserAlgo::processGeneral<Source::Sweep>;
        sideChainRoutine = &PhaserAlgo::processGeneral<Source::SideChain>;
    }
}

// Start of the sweep as pi * f / sampleRate, with later channels starting higher. With base 100,
// spread 0.25 and 48 kHz, channel 0 starts at about 0.00654 and channel 1 at about 0.00818.
float PhaserAlgo::sweepStart(int32_t channel) const {
    return base * kPi * (1.0f + float(channel) * spatialSpread) / float(sampleRate);
}

float PhaserAlgo::wrappedPosition(int32_t channel) const {
    const float position = channels[size_t(channel)]->manualPosition + float(channel) * spatialSpread;
    // Keeps the offset position within the bounds: 0.9 + 0.25 = 1.15 becomes 0.15, while exactly 1
    // stays 1.
    return position > 1.0f ? position - 1.0f : position;
}

// ---- Parameters

void PhaserAlgo::setParameter(int32_t id, double plain) {
    const float value = float(plain);
    switch (id) {
    case kMix: {
        float dry = 1.0f, wet = 0.0f;
        Dsp::dryWetGains(dry, wet, value / 100.0f);
        // Lowers both gains as the wet share grows. A wet gain of 1 gives a factor of 0.5, so the
        // wet target becomes 0.5.
        mixCompensation = 1.0f - wet * 0.5f;
        for (auto& channel : channels) {
            channel->dry.setTarget(dry * mixCompensation);
            channel->wet.setTarget(wet * mixCompensation);
        }
        break;
    }
    case kRate:
        // Compares with the last accepted rate, so small steps still add up: from 0.5, 0.504 and
        // 0.508 are ignored and 0.512 is taken.
        if (std::fabs(plain - double(rate)) < double(kMinRateChange)) break;
        rate = value;
        upFactor = std::pow(kRangeRatio, rate / float(sampleRate * 0.5));
        downFactor = 1.0f / upFactor;
        break;
    case kWidth:
        base = value * kWidthToHz;
        for (auto& channel : channels) {
            // Only the bounds move here. A sweep left outside them is turned round by stepSweep
            // and travels back in. Width 20 at 48 kHz gives bounds of about 0.00654 and 0.1047.
            channel->lower.setTarget(base * kPi / float(sampleRate));
            channel->upper.setTarget(base * kPi * kRangeRatio / float(sampleRate));
        }
        break;
    case kLowCut:
        for (auto& channel : channels)
            channel->filter.setLowCut(value);
        break;
    case kHighCut:
        for (auto& channel : channels)
            channel->filter.setHighCut(value);
        break;
    case kFeedback:
        for (auto& channel : channels)
            channel->feedback.setTarget(value / 100.0f);
        break;
    case kModMode:
        manualMode = plain >= kOn ? 1 : 0;
        selectRoutines();
        break;
    case kManualPosition:
        for (int32_t c = 0; c < int32_t(channels.size()); ++c) {
            channels[size_t(c)]->manualPosition = value / 100.0f;
            channels[size_t(c)]->position.setTarget(wrappedPosition(c));
        }
        break;
    case kSpatial:
        spatialSpread = value / 100.0f;
        for (int32_t c = 0; c < int32_t(channels.size()); ++c) {
            // The sweep glides to its new start instead of jumping, and keeps its direction.
            channels[size_t(c)]->sweep.setTarget(sweepStart(c));
            channels[size_t(c)]->position.setTarget(wrappedPosition(c));
        }
        break;
    default:
        break;
    }
}

void PhaserAlgo::setProcessing(bool on) {
    processing = on;
    for (auto& channel : channels) {
        for (Dsp::FadeObject* ramp : channel->ramps)
            ramp->setEnabled(on);
        channel->filter.setProcessing(on);
    }
    reset();
}

void PhaserAlgo::reset() {
    for (int32_t c = 0; c < int32_t(channels.size()); ++c) {
        Channel& channel = *channels[size_t(c)];
        std::fill(std::begin(channel.previousInput), std::end(channel.previousInput), 0.0f);
        std::fill(std::begin(channel.previousOutput), std::end(channel.previousOutput), 0.0f);
        channel.rising = true;
        channel.filter.reset();
        channel.sweep.setTarget(sweepStart(c));
        // Ends the glide at once, so the sweep restarts exactly at its start value.
        channel.sweep.finish();
    }
}

// ---- Processing

template <PhaserAlgo::Source S> float PhaserAlgo::breakFrequency(Channel& channel, int32_t frame) {
    // Call once per sample and channel, since reading the ramps advances them. In sweep mode the
    // bounds are left to stepSweep.
    if constexpr (S == Source::Sweep) {
        // A new start glides in; otherwise the sweep moves by its own factor (stepSweep).
        return channel.sweep.isFading() ? channel.sweep.nextGain() : channel.sweep.getGain();
    } else {
        const float lo = channel.lower.nextGain();
        const float hi = channel.upper.nextGain();
        const float at = S == Source::Manual ? channel.position.nextGain() : channel.envelope[size_t(frame)];
        // Interpolates linearly in frequency, not in octaves: halfway between 100 Hz and 1600 Hz
        // is 850 Hz.
        return lo + (hi - lo) * at;
    }
}

float PhaserAlgo::runStages(Channel& channel, float input, float w) {
    // The stored output is still that of the previous sample, and this one-sample delay is what
    // makes the feedback loop computable.
    float u = input + channel.feedback.nextGain() * channel.previousOutput[kStages - 1];
    u = channel.filter.processSample(u);
    // Coefficient of a first-order all-pass from the bilinear transform, where w stands for tan(pi
    // * f / sampleRate); pi * f / sampleRate is close to it at low frequencies. For w = 0.00654, a
    // is about 0.987.
    const float a = (1.0f - w) / (1.0f + w);
    for (int32_t k = 0; k < kStages; ++k) {
        float y = a * (u + channel.previousOutput[k]) - channel.previousInput[k];
        // Rounds values far below the guard to exactly zero, so a decaying tail does not linger in
        // slow denormal numbers. It relies on the compiler not simplifying the sum away.
        y = (y + kDenormalGuard) - kDenormalGuard;
        channel.previousInput[k] = u;
        channel.previousOutput[k] = y;
        u = y;
    }
    return u;
}

void PhaserAlgo::stepSweep(Channel& channel, float w) {
    // With a base of zero both bounds tend to zero and there is no range to sweep, so the sweep
    // stays where it is.
    if (base <= 0.0f) return;
    float sweep = w;
    // While a new start glides in, the ramp already moves the sweep; only the turning test below
    // applies then.
    if (!channel.sweep.isFading()) {
        sweep = w * (channel.rising ? upFactor : downFactor);
        channel.sweep.setGain(sweep);
    }
    if (sweep > channel.upper.nextGain())
        channel.rising = false;
    else if (sweep < channel.lower.nextGain())
        channel.rising = true;
}

template <PhaserAlgo::Source S> void PhaserAlgo::processGeneral(float** inputs, float** outputs, int32_t frames) {
    for (int32_t c = 0; c < inputChannels; ++c) {
        Channel& channel = *channels[size_t(c)];
        for (int32_t n = 0; n < frames; ++n) {
            // Read before the output is written, so input and output may be the same buffer.
            const float in = inputs[c][n];
            const float w = breakFrequency<S>(channel, n);
            const float y = runStages(channel, in, w);
            outputs[c][n] = y * channel.wet.nextGain() + in * channel.dry.nextGain();
            if constexpr (S == Source::Sweep) stepSweep(channel, w);
        }
    }
    processed = 1;
}

// Handles both channels within one frame, because each output needs the other channel's wet
// sample. Both inputs are read before either output is written, so in-place buffers work here too.
template <PhaserAlgo::Source S> void PhaserAlgo::processStereo(float** inputs, float** outputs, int32_t frames) {
    Channel& left = *channels[0];
    Channel& right = *channels[1];
    for (int32_t n = 0; n < frames; ++n) {
        const float inL = inputs[0][n];
        const float inR = inputs[1][n];
        const float wL = breakFrequency<S>(left, n);
        const float yL = runStages(left, inL, wL);
        if constexpr (S == Source::Sweep) stepSweep(left, wL);
        const float wR = breakFrequency<S>(right, n);
        const float yR = runStages(right, inR, wR);
        if constexpr (S == Source::Sweep) stepSweep(right, wR);
        outputs[0][n] = (yL + kCrossFeed * yR) * left.wet.nextGain() + inL * left.dry.nextGain();
        outputs[1][n] = (kCrossFeed * yL + yR) * right.wet.nextGain() + inR * right.dry.nextGain();
    }
    processed = 1;
}

void PhaserAlgo::process(float** inputs, float** outputs, int32_t frames) {
    if (mainRoutine != nullptr && !channels.empty()) (this->*mainRoutine)(inputs, outputs, frames);
}

void PhaserAlgo::followSideChain(float** sideChainInputs, int32_t frames) {
    follower->process(sideChainInputs, envelopes.data(), frames);
}

void PhaserAlgo::processWithSideChain(float** inputs, float** outputs, float** sideChainInputs, int32_t frames) {
    if (sideChainRoutine == nullptr || channels.empty() || !follower) return;
    // Must come first: the routine reads the envelope of this same block, frame by frame.
    followSideChain(sideChainInputs, frames);
    (this->*sideChainRoutine)(inputs, outputs, frames);
}

void PhaserAlgo::processSilence(int32_t frames) {
    if (processed == 0) return;
    for (auto& channel : channels) {
        // Ends the glides at their targets, so the next audio starts with the settled values.
        for (Dsp::FadeObject* ramp : channel->ramps)
            ramp->finish();
        channel->filter.processSilence(frames);
    }
    reset();
    processed = 0;
}

// ---- Queries

float PhaserAlgo::dryTarget(int32_t channel) const {
    // Like the other queries, needs a channel index below the number of channels built.
    return channels[size_t(channel)]->dry.getTarget();
}

float PhaserAlgo::wetTarget(int32_t channel) const {
    return channels[size_t(channel)]->wet.getTarget();
}

float PhaserAlgo::positionTarget(int32_t channel) const {
    return channels[size_t(channel)]->position.getTarget();
}

// Moves only while the sweep routine runs; manual and side-chain blocks leave it as it was.
float PhaserAlgo::sweepValue(int32_t channel) const {
    return channels[size_t(channel)]->sweep.getGain();
}

bool PhaserAlgo::isRising(int32_t channel) const {
    return channels[size_t(channel)]->rising;
}

} // namespace Brimvale::PluginSet::PhaserPlugin::Algo32::inline BRIMVALE_SIDE
