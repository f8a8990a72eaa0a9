/*
 * Saturates audio with a biased arctangent placed between two pairs of shelving filters. Each
 * block passes the pre shelves, is upsampled if the rate calls for it, shaped, freed of its DC
 * offset, brought back to the base rate, and finished by the post shelves and the output gain.
 * Drive and output gain glide through ramps shared by all channels. initialize or setChannelCounts
 * must have built the sections before process does anything, and terminate takes them away again.
 */
#include "brimvale/effects/pluginset/ChSaturatorTube.h"

#include <algorithm>
#include <cmath>

#include "brimvale/effects/dsp/AlgoAccessor.h"
#include "brimvale/effects/dsp/FilterFade.h"

namespace Brimvale::PluginSet::SaturatorPlugin::inline BRIMVALE_SIDE {

namespace {

constexpr double kSwitchThreshold = 0.5;
constexpr int32_t kHighFactor = 4;
constexpr int32_t kLowFactor = 8;

int32_t factorFor(double rate) {
    return rate < ChSaturatorTube::kHighRate ? kLowFactor : kHighFactor;
}

// Amplitude decibels: 20 dB gives 10, and -6 dB about 0.5.
float fromDb(float db) {
    return std::pow(10.0f, db / 20.0f);
}

/** A section over a block: a copy while it is unity. */
void runSection(Dsp::BiquadSection& section, const float* input, float* output, int32_t frames) {
    // A unity section working in place costs nothing, and its filter state is not advanced.
    if (section.unity) {
        if (input != output) std::copy_n(input, frames, output);
        return;
    }
    section.processBlock(input, output, frames);
}

} // namespace

ChSaturatorTube::ChSaturatorTube(int32_t frames, double rate) : Algo(rate, frames) {}

ChSaturatorTube::~ChSaturatorTube() = default;

// The constant level that stands for silent input at drive g. From 1 upwards it is the shaper's
// formula with the input at zero; the branch also keeps 1 - g from becoming zero in the division.
// A drive of 0.5 gives k = 2.
float ChSaturatorTube::silenceResponse(float g) {
    if (g >= 1.0f) return std::pow(g, kLevelExponent) * std::atan(kBias);
    const float k = 2.0f * g / (1.0f - g);
    return kBias * (k + 1.0f) / (k * std::abs(kBias) + 1.0f);
}

float ChSaturatorTube::driveFor(float value) {
    if constexpr (kKeepsDrivesAboveOne) return value <= 1.0f ? kMinDrive : value;
    return std::max(value, kMinDrive);
}

const Dsp::BiquadSection* ChSaturatorTube::section(int32_t channel, int32_t which) const {
    if (channel < 0 || channel >= int32_t(channels.size())) return nullptr;
    const Channel& c = channels[size_t(channel)];
    // The order is pre low, post low, pre high, post high, so 1 selects the low shelf behind the
    // shaper. An index outside 0 to 3 or an unknown channel gives null.
    const std::unique_ptr<Dsp::BiquadSection>* all[] = {&c.preLow, &c.postLow, &c.preHigh, &c.postHigh};
    return which >= 0 && which < 4 ? all[which]->get() : nullptr;
}

// ---- Parameters

void ChSaturatorTube::designLow(Channel& channel) const {
    Dsp::FilterFade::designSection(*channel.preLow, Dsp::FilterFade::kLowShelf, false, kLowHz, kShelfWidth, lowGain);
    // The opposite gain of the pre shelf: lows raised by 6 dB before the shaper are lowered by 6
    // dB after it, which changes how hard they are driven more than how loud they end up.
    Dsp::FilterFade::designSection(*channel.postLow, Dsp::FilterFade::kLowShelf, false, kLowHz, kShelfWidth, -lowGain);
}

void ChSaturatorTube::designHigh(Channel& channel) const {
    Dsp::FilterFade::designSection(*channel.preHigh, Dsp::FilterFade::kHighShelf, false, kHighHz, kShelfWidth,
                                   highGain);
    // Scaled from the same highGain, so both high shelves return to zero gain together.
    Dsp::FilterFade::designSection(*channel.postHigh, Dsp::FilterFade::kHighShelf, false, kHighHz, kShelfWidth,
                                   kHighDeEmphasis * highGain);
}

void ChSaturatorTube::setParameter(int32_t id, double value) {
    const auto v = float(value);
    switch (id) {
    case kDrive:
        if (v == drive) break;
        drive = driveFor(v);
        driveRamp.setTarget(drive);
        outputRamp.setTarget(fromDb(output));
        break;
    case kOutput:
        if (v == output) break;
        output = v;
        outputRamp.setTarget(fromDb(v));
        driveRamp.setTarget(drive);
        break;
    case kLowFreq:
        if (v == lowGain) break;
        lowGain = v;
        for (Channel& channel : channels)
            designLow(channel);
        break;
    case kHighFreq:
        if (v == highGain) break;
        highGain = v;
        for (Channel& channel : channels)
            designHigh(channel);
        break;
    case kOversampling: {
        oversampling = value >= kSwitchThreshold;
        // Only the rate changes: the ramps were sized for the oversampled block at set-up, and
        // without resampling (above 96 kHz) the base rate stays.
        const auto r = float(resamples() ? sampleRate * factor : sampleRate);
        if (dc) dc->setSampleRate(r);
        for (Dsp::FadeObject* ramp : {&driveRamp, &outputRamp})
            ramp->setSampleRate(r);
        driveRamp.setTarget(1.0f);
        outputRamp.setTarget(kOutputStartGain);
        outputRamp.setTarget(fromDb(output));
        driveRamp.setTarget(drive);
        break;
    }
    default: break;
    }
    // Reached after an unchanged value or an unknown id too; the cost is only that the next silent
    // block finishes the ramps once more.
    changed = true;
}

// ---- Life cycle

void ChSaturatorTube::buildSections() {
    // The DC filter sits inside the oversampled stretch and needs that rate: 48 kHz at factor 8
    // makes 384 kHz.
    dc = std::make_unique<Dsp::DC>(kDcBlockSize, resamples() ? sampleRate * factor : sampleRate);
    dc->setChannelCounts(channelCount, channelCount, 0);
    settledDc = std::make_unique<Dsp::DC>(*dc);
    // Forgets the old settling key, so that the next reset settles the new filter instead of
    // restoring a stale copy.
    settled = Settling{};
    channels.clear();
    channels.resize(size_t(channelCount));
    for (Channel& channel : channels) {
        for (auto* s : {&channel.preLow, &channel.postLow, &channel.preHigh, &channel.postHigh})
            *s = std::make_unique<Dsp::BiquadSection>(sampleRate);
        designLow(channel);
        designHigh(channel);
    }
    buildBlockParts();
}

void ChSaturatorTube::buildBlockParts() {
    for (Channel& channel : channels) {
        // Room for one full block after upsampling; 512 frames at factor 8 take 4096 floats per
        // channel.
        channel.oversampled.assign(size_t(blockSize) * size_t(factor), 0.0f);
        channel.up = std::make_unique<Dsp::Upsampler8HQ>(blockSize, factor, sampleRate);
        channel.down = std::make_unique<Dsp::Downsampler8HQ>(blockSize, factor, sampleRate);
    }
    workPointers.assign(channels.size(), nullptr);
}

void ChSaturatorTube::sizeRamps() {
    // The shaper steps the drive once per oversampled frame, so a ramp has to cover the block size
    // times the factor.
    for (Dsp::FadeObject* ramp : {&driveRamp, &outputRamp})
        ramp->setMaxBlockSize(blockSize * factor);
}

int32_t ChSaturatorTube::initialize() {
    // Must come first, since the sections, resamplers and ramps below are all sized from the
    // factor.
    factor = factorFor(sampleRate);
    buildSections();
    reset();
    sizeRamps();
    for (Dsp::FadeObject* ramp : {&driveRamp, &outputRamp}) {
        ramp->setSampleRate(float(sampleRate));
        ramp->setFadeTime(kRampSeconds);
        ramp->setTarget(1.0f);
    }
    initialized = true;
    return Dsp::kAlgoAccepted;
}

int32_t ChSaturatorTube::terminate() {
    // With dc gone, process and reset return at once, so a late call does not touch the cleared
    // channels.
    dc.reset();
    settledDc.reset();
    channels.clear();
    workPointers.clear();
    terminated = true;
    return Dsp::kAlgoAccepted;
}

void ChSaturatorTube::setBlockSize(int32_t frames) {
    blockSize = frames;
    // Allocates, and replaces the resamplers along with their history; the shelves and the DC
    // filter keep their state.
    buildBlockParts();
    sizeRamps();
}

int32_t ChSaturatorTube::setChannelCounts(int32_t inputs, int32_t outputs, int32_t) {
    // The channel limit also protects the fixed pointer array in process, and equal counts let
    // each output serve as the working buffer of its input.
    if (inputs != outputs || inputs <= 0 || inputs > Dsp::AlgoAccessor::kMaxChannels) return Dsp::kAlgoRefused;
    // A repeated count keeps all filter state. The check on dc makes the same count build again
    // after terminate.
    if (inputs == channelCount && dc) return Dsp::kAlgoAccepted;
    channelCount = outputChannelCount = inputs;
    buildSections();
    reset();
    return Dsp::kAlgoAccepted;
}

void ChSaturatorTube::setProcessing(bool on) {
    if (!on) reset();
    Algo::setProcessing(on);
    for (Dsp::FadeObject* ramp : {&driveRamp, &outputRamp})
        ramp->setEnabled(on);
    if (on) return;
    for (Channel& channel : channels) {
        channel.up->reset();
        channel.down->reset();
    }
}

void ChSaturatorTube::settleDc() {
    // Because of the bias, silence leaves the shaper as a constant level. Running the DC filter on
    // that level beforehand keeps its start-up transient out of the audio.
    const float y0 = silenceResponse(driveRamp.getGain());
    // Rate, level and length together decide the result, so an equal key allows the stored copy to
    // replace the long loop.
    const Settling now{dc->getSampleRate(), y0, int32_t(std::trunc(sampleRate * kSettleSeconds))};
    if (now == settled) {
        *dc = *settledDc;
        return;
    }
    // Starting from a cleared filter makes the result depend on the key alone, which is what
    // allows it to be stored.
    dc->reset();
    for (int32_t i = 0; i < now.frames; ++i)
        for (int32_t c = 0; c < channelCount; ++c)
            dc->processSampleAt(c, y0);
    *settledDc = *dc;
    settled = now;
}

void ChSaturatorTube::reset() {
    // Nothing has been built yet, or terminate has removed it.
    if (!dc) return;
    settleDc();
    for (Channel& channel : channels) {
        for (auto* s : {&channel.preLow, &channel.postLow, &channel.preHigh, &channel.postHigh})
            (*s)->filter.clearState();
        channel.up->reset();
        channel.down->reset();
    }
}

void ChSaturatorTube::processSilence(int32_t) {
    // One silent block is enough to bring the ramps to their targets; later ones return here until
    // process or setParameter raises the flag again.
    if (!changed) return;
    driveRamp.finish();
    outputRamp.finish();
    changed = false;
}

// ---- Processing

void ChSaturatorTube::shape(float** work, int32_t frames) {
    // One glide value per frame, shared by all channels.
    const bool gliding = driveRamp.isFading();
    float g = driveRamp.getGain();
    // Computed once for a steady drive; the power is taken per frame only during a glide.
    float level = std::pow(g, kLevelExponent);
    // Frames form the outer loop because nextGain advances the shared ramp. Stepping it per
    // channel would make a stereo glide run twice as fast and give the two sides different drives.
    for (int32_t i = 0; i < frames; ++i) {
        if (gliding) {
            g = driveRamp.nextGain();
            level = std::pow(g, kLevelExponent);
        }
        for (int32_t c = 0; c < channelCount; ++c)
            work[c][i] = level * std::atan(g * work[c][i] + bias);
    }
}

void ChSaturatorTube::process(float** inputs, float** outputs, int32_t frames) {
    if (!dc || int32_t(channels.size()) < channelCount) return;
    for (int32_t done = 0; done < frames; done += blockSize) {
        // The oversampled buffers hold one block, so longer calls are split: 1000 frames with a
        // block size of 512 run as 512 and 488.
        const int32_t n = std::min(blockSize, frames - done);
        float* out[Dsp::AlgoAccessor::kMaxChannels] = {};
        for (int32_t c = 0; c < channelCount; ++c) {
            Channel& channel = channels[size_t(c)];
            out[c] = outputs[c] + done;
            // Reads the input and writes the output buffer; the stages that follow work from
            // there, leaving the input as it was unless the host shares the buffers.
            runSection(*channel.preLow, inputs[c] + done, out[c], n);
            runSection(*channel.preHigh, out[c], out[c], n);
        }
        // Without resampling the shaper and the DC filter work directly on the output buffers, at
        // the base rate.
        float** work = out;
        int32_t length = n;
        if (resamples()) {
            for (int32_t c = 0; c < channelCount; ++c) {
                Channel& channel = channels[size_t(c)];
                channel.up->resample(out[c], channel.oversampled.data(), n);
                workPointers[size_t(c)] = channel.oversampled.data();
            }
            work = workPointers.data();
            length = n * factor;
        }
        shape(work, length);
        // Has to follow the shaper, whose bias creates the offset.
        dc->process(work, work, length);
        for (int32_t c = 0; c < channelCount; ++c) {
            Channel& channel = channels[size_t(c)];
            if (resamples()) channel.down->resample(work[c], out[c], n);
            runSection(*channel.postLow, out[c], out[c], n);
            runSection(*channel.postHigh, out[c], out[c], n);
        }
        // Rendered once per chunk and applied to every channel, so that all of them follow the
        // same gain curve.
        const float* gains = outputRamp.renderRamp(n);
        for (int32_t c = 0; c < channelCount; ++c)
            for (int32_t i = 0; i < n; ++i)
                out[c][i] *= gains[i];
    }
    changed = true;
}

} // namespace Brimvale::PluginSet::SaturatorPlugin::inline BRIMVALE_SIDE
