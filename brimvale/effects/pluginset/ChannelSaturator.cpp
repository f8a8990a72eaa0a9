/*
 * Shapes audio in place: process splits a call into pieces of at most blockSize frames, applies
 * the input gain into the outputs, runs the stages there or in the oversampled buffers, then
 * filters and scales the result. setParameter stores plain values and passes them on as ramp
 * targets, filter settings or stage settings, which the next process call picks up. initialize,
 * setChannelCounts and setBlockSize build the parts, and terminate frees them. The parts are
 * created from the stored values, so a rebuild keeps the current filter and bypass settings.
 */
#include "brimvale/effects/pluginset/ChannelSaturator.h"

#include <algorithm>
#include <cmath>

#include "brimvale/effects/dsp/AlgoAccessor.h"
#include "brimvale/effects/dsp/SampleLanes.h"

namespace Brimvale::PluginSet::SaturatorPlugin::inline BRIMVALE_SIDE {

namespace {

constexpr double kSwitchThreshold = 0.5;
constexpr int32_t kFadeCurve = 1;
constexpr int32_t kHighFactor = 4;
constexpr int32_t kLowFactor = 8;
constexpr int32_t kDual = 1;
constexpr int32_t kMaxChannels = Dsp::AlgoAccessor::kMaxChannels;

/** Compensation curve points of a mode: at 0 dB drive, at 24 dB and at 5 dB. */
struct CompensationCurve {
    float atZero, atMax, atCurve;
};
// With auto gain on and output at 0, zero drive gives -5 dB here, or 10^(-5 / 20) = 0.5623. That
// equals kOutputStartGain, so the start target matches the default settings.
constexpr CompensationCurve kSingleCurve{-5.0f, -15.0f, -7.5f};
constexpr CompensationCurve kDualCurve{-10.0f, -15.0f, -12.5f};

// A divisor of 20 gives the amplitude gain, 40 its square root: 24 dB becomes 15.85 with 20 and
// 3.98 with 40, and 3.98 x 3.98 is 15.85 again.
float fromDb(float db, float divisor) {
    return std::pow(10.0f, db / divisor);
}

/** out = in times the ramp's gains of the block; one gain while the ramp holds still. */
void scale(const float* in, float* out, Dsp::FadeObject& ramp, const float* moving, int32_t frames) {
    if (moving != nullptr)
        Dsp::multiplySamples(in, moving, out, frames);
    else
        Dsp::scaleSamples(in, out, ramp.heldGain(), frames);
}

} // namespace

// The factor is chosen once from the rate given here: 44100 Hz gets 8, while 88200 Hz, not below
// the limit, gets 4. Buffers, resamplers and ramps are all sized by it.
ChannelSaturator::ChannelSaturator(int32_t frames, double rate)
    : Algo(rate, frames), factor(rate < kHighRate ? kLowFactor : kHighFactor) {}

ChannelSaturator::~ChannelSaturator() {
    releaseAll();
    releaseBlockParts();
}

// While oversampling, 44.1 kHz gives 352.8 kHz and 96 kHz gives 384 kHz; 192 kHz stays as it is
// even with the switch on.
double ChannelSaturator::workRate() const {
    return resamples() ? sampleRate * factor : sampleRate;
}

void ChannelSaturator::configureCompensation() {
    const CompensationCurve& c = mode == kDual ? kDualCurve : kSingleCurve;
    compensation.configure(0.0f, kMaxDriveDb, c.atZero, c.atMax, kCurveDriveDb, c.atCurve);
}

// Needs the compensation curve of the same mode to be configured already, because the output
// target is read from it. The gains glide to their new targets inside process.
void ChannelSaturator::updateGains(int32_t stageMode, float driveDb, float outputDb) {
    if (stageMode == kDual) {
        secondStage = &ChannelSaturator::processSecondStage;
        inputRamp.setTarget(fromDb(driveDb, 40.0f)); // half the drive per stage
        interStageRamp.setTarget(fromDb(driveDb, 40.0f));
    } else {
        secondStage = nullptr;
        inputRamp.setTarget(fromDb(driveDb, 20.0f));
        // Only processSecondStage advances this ramp, so in single mode it is finished at once.
        // Otherwise it would still hold an unfinished glide when dual mode returns.
        interStageRamp.setTarget(1.0f);
        interStageRamp.finish();
        // A later switch to dual starts clean.
        if (stage2) stage2->reset();
        if (dc2) dc2->reset();
    }
    // With auto gain off the fixed -15 dB applies whatever the drive: an output of 3 dB then gives
    // -12 dB, a gain of about 0.25.
    const float c = autoGain ? compensation.toPlain(driveDb) : fixedCompensation;
    outputRamp.setTarget(fromDb(c + outputDb, 20.0f));
}

void ChannelSaturator::setUpLowShelf(Dsp::FilterFade& filter) {
    // Must be cleared on each set-up, since runBand skips a resting band and would pass over the
    // new setting.
    lowShelfResting = false;
    if (lowShelfGain == 0.0f) {
        filter.setBypass(true);
        return;
    }
    filter.setBypass(false);
    filter.setFilter(Dsp::FilterFade::kLowShelf, false, kLowShelfHz, kFilterWidth, lowShelfGain);
}

void ChannelSaturator::setUpHighCut(Dsp::FilterFade& filter) {
    highCutResting = false;
    // The default of 20000 Hz lies above the 19999 Hz limit, so the high cut starts out bypassed.
    if (highCutHz > kHighCutOffHz) {
        filter.setBypass(true);
        return;
    }
    filter.setBypass(false);
    filter.setFilter(Dsp::FilterFade::kLowPass, false, highCutHz, kFilterWidth, 0.0);
}

void ChannelSaturator::setParameter(int32_t id, double value) {
    const auto v = float(value);
    switch (id) {
    case kDrive:
        drive = v;
        updateGains(mode, drive, output);
        break;
    case kOutput:
        output = v;
        updateGains(mode, drive, output);
        break;
    case kMode: {
        // Rounds to the nearest mode: 0.4 stays 0, 0.5 becomes 1, which is dual.
        const auto m = int32_t(std::trunc(v + 0.5f));
        if (m == mode) break;
        mode = m;
        // Comes before updateGains, which would otherwise take the compensation from the previous
        // mode's curve.
        configureCompensation();
        updateGains(mode, drive, output);
        break;
    }
    case kLowShelf:
        // A repeated value leaves the filters alone, so a resting band goes on resting.
        if (v == lowShelfGain) break;
        lowShelfGain = v;
        for (auto& filter : lowShelf)
            setUpLowShelf(*filter);
        break;
    case kHighCut:
        if (v == highCutHz) break;
        highCutHz = v;
        for (auto& filter : highCut)
            setUpHighCut(*filter);
        break;
    case kAutoGain:
        autoGain = value >= kSwitchThreshold;
        updateGains(mode, drive, output);
        break;
    case kOversampling: {
        oversampling = value >= kSwitchThreshold;
        // Only the rate changes here: the ramps were sized for the oversampled block at set-up.
        const double r = workRate();
        for (Dsp::DC* dc : {dc1.get(), dc2.get()})
            if (dc != nullptr) dc->setSampleRate(r);
        for (Dsp::ChTapeSaturator* stage : {stage1.get(), stage2.get()})
            if (stage != nullptr) stage->setSampleRate(r);
        const float targets[] = {1.0f, 1.0f, kOutputStartGain};
        Dsp::FadeObject* ramps[] = {&inputRamp, &interStageRamp, &outputRamp};
        for (int32_t i = 0; i < 3; ++i) {
            ramps[i]->setSampleRate(float(r));
            ramps[i]->setTarget(targets[i]);
        }
        // Replaces the start targets set just above with those of the current drive, mode and
        // output.
        updateGains(mode, drive, output);
        break;
    }
    case kBypass:
        // Bypass only sets the amount of the two stages to 0; the gains, DC blockers and bands go
        // on working.
        bypass = value >= kSwitchThreshold;
        for (Dsp::ChTapeSaturator* stage : {stage1.get(), stage2.get()})
            if (stage != nullptr) stage->setAmount(bypass ? 0.0f : 1.0f);
        break;
    default: break;
    }
}

// ---- Life cycle

void ChannelSaturator::createAll() {
    releaseAll();
    const double r = workRate();
    // Both stages are built in either mode, so a switch to dual only has to set the member pointer
    // and allocates nothing.
    for (auto* stage : {&stage1, &stage2}) {
        *stage = std::make_unique<Dsp::ChTapeSaturator>(blockSize, r);
        (*stage)->initialize();
        (*stage)->reset();
        (*stage)->setChannelCounts(channelCount, channelCount, 0);
        (*stage)->setShapeA(1.0f);
        (*stage)->setShapeB(1.0f);
        (*stage)->setAmount(bypass ? 0.0f : 1.0f);
    }
    for (auto* dc : {&dc1, &dc2}) {
        *dc = std::make_unique<Dsp::DC>(kDcBlockSize, r);
        (*dc)->setChannelCounts(channelCount, channelCount, 0);
    }
    // The filters and buffers are kept per channel, so a new channel count needs them rebuilt
    // along with the stages.
    createBlockParts();
}

void ChannelSaturator::releaseAll() {
    stage1.reset();
    stage2.reset();
    dc1.reset();
    dc2.reset();
}

void ChannelSaturator::createBlockParts() {
    releaseBlockParts();
    for (int32_t c = 0; c < channelCount; ++c) {
        auto shelf = std::make_unique<Dsp::FilterFade>(blockSize, kFadeCurve, sampleRate, filterFadeTime);
        shelf->initialize();
        // Applies the stored gain and wakes the band, so that a fresh filter is not skipped
        // because the old one had come to rest.
        setUpLowShelf(*shelf);
        lowShelf.push_back(std::move(shelf));
        auto cut = std::make_unique<Dsp::FilterFade>(blockSize, kFadeCurve, sampleRate, filterFadeTime);
        cut->initialize();
        setUpHighCut(*cut);
        highCut.push_back(std::move(cut));
        // Sized for oversampling even while it is off, so the switch needs no allocation: 512
        // frames at factor 8 take 4096 floats per channel.
        oversampled.emplace_back(size_t(blockSize) * size_t(factor), 0.0f);
        up.push_back(std::make_unique<Dsp::Upsampler8HQ>(blockSize, factor, sampleRate));
        down.push_back(std::make_unique<Dsp::Downsampler8HQ>(blockSize, factor, sampleRate));
    }
    workPointers.assign(size_t(channelCount), nullptr);
}

void ChannelSaturator::releaseBlockParts() {
    lowShelf.clear();
    highCut.clear();
    oversampled.clear();
    up.clear();
    down.clear();
    workPointers.clear();
}

void ChannelSaturator::sizeRamps() {
    // The inter-stage ramp runs over the oversampled piece, so it needs room for blockSize x
    // factor gains.
    for (Dsp::FadeObject* ramp : {&inputRamp, &interStageRamp, &outputRamp})
        ramp->setMaxBlockSize(blockSize * factor);
}

int32_t ChannelSaturator::initialize() {
    createAll();
    sizeRamps();
    const float targets[] = {1.0f, 1.0f, kOutputStartGain};
    Dsp::FadeObject* ramps[] = {&inputRamp, &interStageRamp, &outputRamp};
    for (int32_t i = 0; i < 3; ++i) {
        ramps[i]->setSampleRate(float(workRate()));
        ramps[i]->setFadeTime(kRampSeconds);
        ramps[i]->setTarget(targets[i]);
    }
    secondStage = nullptr;
    // Done before any parameter arrives, since updateGains reads this curve.
    configureCompensation();
    initialized = true;
    return Dsp::kAlgoAccepted;
}

int32_t ChannelSaturator::terminate() {
    releaseAll();
    releaseBlockParts();
    terminated = true;
    return Dsp::kAlgoAccepted;
}

void ChannelSaturator::setBlockSize(int32_t frames) {
    blockSize = frames;
    createBlockParts();
    sizeRamps();
}

int32_t ChannelSaturator::setChannelCounts(int32_t inputs, int32_t outputs, int32_t) {
    // The stages work in place, channel by channel, so inputs and outputs must match in number.
    // The side-chain count is ignored.
    if (inputs != outputs || inputs <= 0 || inputs > Dsp::AlgoAccessor::kMaxChannels) return Dsp::kAlgoRefused;
    // An unchanged count keeps the existing parts and their state, provided the stages have been
    // built.
    if (inputs == channelCount && stage1) return Dsp::kAlgoAccepted;
    releaseAll();
    // Has to be set before createAll, which sizes every part by it.
    channelCount = outputChannelCount = inputs;
    createAll();
    return Dsp::kAlgoAccepted;
}

void ChannelSaturator::setProcessing(bool on) {
    if (!on) reset();
    Algo::setProcessing(on);
    for (Dsp::ChTapeSaturator* stage : {stage1.get(), stage2.get()})
        if (stage != nullptr) stage->setProcessing(on);
    for (Dsp::FadeObject* ramp : {&inputRamp, &interStageRamp, &outputRamp})
        ramp->setEnabled(on);
    for (auto& filter : lowShelf)
        filter->setProcessing(on);
    for (auto& filter : highCut)
        filter->setProcessing(on);
    if (on) return;
    // reset leaves the resamplers alone, so their history is cleared here when processing stops.
    for (auto& resampler : up)
        resampler->reset();
    for (auto& resampler : down)
        resampler->reset();
}

void ChannelSaturator::reset() {
    if (dc1) dc1->reset();
    if (dc2) dc2->reset();
    for (auto& filter : lowShelf)
        filter->reset();
    for (auto& filter : highCut)
        filter->reset();
    if (stage1) stage1->reset();
    if (stage2) stage2->reset();
}

void ChannelSaturator::processSilence(int32_t) {
    // No samples run through the chain in a silent block, so glides and filter fades are completed
    // here rather than resumed when sound returns.
    for (Dsp::FadeObject* ramp : {&inputRamp, &interStageRamp, &outputRamp})
        ramp->finish();
    if (dc1) dc1->reset();
    if (dc2) dc2->reset();
    for (auto* filters : {&lowShelf, &highCut})
        for (auto& filter : *filters)
            filter->setParameter(Dsp::FilterFade::kFinishNow, 1.0);
    for (auto& resampler : up)
        resampler->reset();
    for (auto& resampler : down)
        resampler->reset();
}

// ---- Processing

void ChannelSaturator::processSecondStage(float** work, int32_t frames) {
    // Taken once per piece and shared by the channels, so they all follow the same glide. The
    // frames are already counted at the work rate.
    const float* gains = interStageRamp.movingRamp(frames);
    for (int32_t c = 0; c < channelCount; ++c)
        scale(work[c], work[c], interStageRamp, gains, frames);
    stage2->processWithSideChain(work, work, work, frames);
    dc2->process(work, work, frames);
}

void ChannelSaturator::runBand(Band& band, bool& resting, float** out, int32_t channels, int32_t frames) {
    if (resting) return;
    bool active = false;
    for (int32_t c = 0; c < channels; ++c) {
        Dsp::FilterFade& filter = *band[size_t(c)];
        if (!filter.isActive()) continue; // a settled bypass passes the block unchanged
        filter.processFilter(out[c], out[c], frames);
        // Asked again after processing, because a fade into bypass may have ended within this
        // block. One filter still active keeps the whole band awake.
        active = active || filter.isActive();
    }
    resting = !active;
}

void ChannelSaturator::process(float** inputs, float** outputs, int32_t frames) {
    // Until the stages and a filter for each channel exist, the outputs are left untouched.
    if (!stage1 || int32_t(lowShelf.size()) < channelCount) return;
    float* in[kMaxChannels] = {};
    float* out[kMaxChannels] = {};
    const int32_t channels = std::min(channelCount, kMaxChannels);
    for (int32_t done = 0; done < frames; done += blockSize) {
        // 600 frames with a block size of 256 run as 256, 256 and 88; at factor 8 the last piece
        // has 704 work samples.
        const int32_t n = std::min(blockSize, frames - done);
        for (int32_t c = 0; c < channels; ++c) {
            in[c] = inputs[c] + done;
            out[c] = outputs[c] + done;
        }
        const float* gains = inputRamp.movingRamp(n);
        for (int32_t c = 0; c < channels; ++c)
            scale(in[c], out[c], inputRamp, gains, n);
        // Without resampling the stages work directly on the outputs; otherwise work points to the
        // oversampled buffers and length grows by the factor.
        float** work = out;
        int32_t length = n;
        if (resamples()) {
            for (int32_t c = 0; c < channels; ++c) {
                up[size_t(c)]->resample(out[c], oversampled[size_t(c)].data(), n);
                workPointers[size_t(c)] = oversampled[size_t(c)].data();
            }
            work = workPointers.data();
            length = n * factor;
        }
        stage1->processWithSideChain(work, work, work, length);
        dc1->process(work, work, length);
        if (secondStage != nullptr) (this->*secondStage)(work, length);
        // Brings the result back to the outputs at the base rate, where the filters, created with
        // sampleRate, expect it.
        if (resamples())
            for (int32_t c = 0; c < channels; ++c)
                down[size_t(c)]->resample(work[c], out[c], n);
        runBand(lowShelf, lowShelfResting, out, channels, n);
        runBand(highCut, highCutResting, out, channels, n);
        // The input gains are no longer needed by now, so the pointer is reused for the output
        // ramp.
        gains = outputRamp.movingRamp(n);
        for (int32_t c = 0; c < channels; ++c)
            scale(out[c], out[c], outputRamp, gains, n);
    }
}

} // namespace Brimvale::PluginSet::SaturatorPlugin::inline BRIMVALE_SIDE
