/*
 * Runs a reverb with two or four channels. Parameter values go through the shared mappings to the
 * planner, pre-delay lines, shelves and input envelopes. Processing works in chunks: the front
 * inputs are cleaned and fed to the network engine, whose four outputs are scaled by the input
 * envelopes, delayed, shelf-filtered and mixed with the dry signal under gliding gains. The
 * channel count picks the routine. Stopping processing arms a reset that the next process() call
 * carries out before any audio.
 */
#include "brimvale/effects/pluginset/Chambra.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "brimvale/effects/pluginset/ChambraMappings.h"

namespace Brimvale::PluginSet::ChambraPlugin::inline BRIMVALE_SIDE {

namespace {

constexpr float kSwitchThreshold = 0.5f;
// Added before truncation to round to the nearest integer: 1.6 gives 2, while exactly 0.5 still
// gives 0.
constexpr float kRounding = 0.49999f;
// Keeps the ratios in designShelf() finite when a denominator reaches zero.
constexpr double kTiny = 1e-30;
// Holds the corner below half the sample rate, where the tangent in designShelf() has its pole.
constexpr float kMaxRelativeFrequency = 0.49f;

const ChambraMappings& maps() {
    return ChambraMappings::shared();
}

float flushed(float x) {
    return std::abs(x) < Chambra::kFlushLevel ? 0.0f : x;
}

/** Infinity and NaN (all exponent bits set) become 0. */
float finiteOrZero(float x) {
    // An infinity or NaN that got into a recursive state such as filterState would not decay away.
    constexpr uint32_t kExponent = 0x7F800000u;
    return (std::bit_cast<uint32_t>(x) & kExponent) == kExponent ? 0.0f : x;
}

} // namespace

void Chambra::Smoothed::glide() {
    // Covers the fraction coef of the remaining distance; flushing lets a gain that fades out end
    // at exactly 0.
    current = flushed(current + (target - current) * coef);
}

// Returns null if the engine or a delay line cannot be made. Both lines are made for the pre-delay
// at parameter value 1.
std::unique_ptr<Chambra> Chambra::create(double sampleRate, int32_t blockSize) {
    const auto rate = float(sampleRate);
    auto engine = WorkerFpu::create(Planner::largestRingFor(rate));
    const float longestPreDelay = maps().preDelay.toPlain(1.0f);
    auto front = PreDelayLine::create(rate, longestPreDelay);
    auto rear = PreDelayLine::create(rate, longestPreDelay);
    if (!engine || !front || !rear) return nullptr;
    return std::unique_ptr<Chambra>(
        new Chambra(sampleRate, blockSize, std::move(engine), std::move(front), std::move(rear)));
}

Chambra::Chambra(double rate, int32_t frames, std::unique_ptr<WorkerFpu> worker, std::unique_ptr<PreDelayLine> front,
                 std::unique_ptr<PreDelayLine> rear)
    : Algo(rate, frames), engine(std::move(worker)), frontDelay(std::move(front)), rearDelay(std::move(rear)) {
    // `mix` is declared after `wet`: read it once every member has its initial value.
    wet = std::sqrt(float(mix));
    const auto r = float(rate);
    planner = std::make_unique<ClickFreePlanner>(engine.get(), r);
    envelopeL.setSampleRate(r);
    envelopeR.setSampleRate(r);
    // Leaves 1% of the distance after kGainGlideMs: a 10 ms glide at 48 kHz would need 480 steps,
    // so glide() has to run once per frame.
    const float coef = 1.0f - std::pow(0.01f, 1000.0f / (kGainGlideMs * r));
    wetA.coef = wetB.coef = dry.coef = coef;
    // Starts from the default set that designShelf() returns at 0 dB, with no glide frames.
    loShelf.setTarget({}, 0);
    hiShelf.setTarget({}, 0);
    planner->flush();
    planner->clear();
    frontDelay->clear();
    rearDelay->clear();
    wetA.settle();
    wetB.settle();
    dry.settle();
    envelopeL.reset();
    envelopeR.reset();
}

// ---- Parameters

void Chambra::setParameter(int32_t id, double value) {
    if (!engine || !planner || !frontDelay || !rearDelay) return;
    const auto x = float(value);
    const ChambraMappings& m = maps();
    switch (id) {
    case kMix:
        mix = value;
        applyMix();
        break;
    case kTime:
        planner->setDecayTime(m.decay.toPlain(x));
        // In this edition the time control also sets the size, from its square: 0.5 gives the size
        // at 0.25.
        if (edition_ == kEditionSE) planner->setSize(m.size.toPlain(x * x));
        break;
    case kLowFreq: planner->setLowFreq(m.lowFreq.toPlain(x)); break;
    case kLowAmount: planner->setLowDecayRatio(m.decayRatio.toPlain(x)); break;
    case kHighFreq: planner->setHighFreq(m.highFreq.toPlain(x)); break;
    case kHighAmount: planner->setHighDecayRatio(m.decayRatio.toPlain(x)); break;
    case kSize:
        if (kSizeParameterOnlyInModeA ? edition_ == kEditionFull : edition_ != kEditionSE)
            planner->setSize(m.size.toPlain(x));
        break;
    case kEfficiency:
        efficiency = x;
        // Runs from 64 at x = 0 down to 1 at x = 1, rounded: x = 0.5 gives 32.5 + 0.5, hence 33.
        planner->setDensity(int32_t(std::trunc(x * 1.0f + (1.0f - x) * 64.0f + 0.5f)));
        break;
    case kWidth:
        width = x;
        applyWidth();
        break;
    case kPreDelay: applyPreDelay(x); break;
    case kLoShelfFreq:
        loShelfFreq = m.loShelfFreq.toPlain(x);
        redesignShelf(false);
        break;
    case kLoShelfGain:
        loShelfGain = m.shelfGain.toPlain(x);
        redesignShelf(false);
        break;
    case kHiShelfFreq:
        hiShelfFreq = m.hiShelfFreq.toPlain(x);
        redesignShelf(true);
        break;
    case kHiShelfGain:
        hiShelfGain = m.shelfGain.toPlain(x);
        redesignShelf(true);
        break;
    case kVariation: planner->setSeed(int32_t(std::trunc(m.variation.toPlain(x)))); break;
    case kHold:
        planner->setHold(x >= kSwitchThreshold);
        // Stores the planner's own answer, not the requested value.
        holdState = planner->getHold();
        break;
    case kAmount:
        envelopeL.setExponent(m.amount.toPlain(x) * 0.5f);
        envelopeR.setExponent(m.amount.toPlain(x) * 0.5f);
        break;
    case kAttack:
        envelopeL.setAttack(m.attack.toPlain(x));
        envelopeR.setAttack(m.attack.toPlain(x));
        break;
    case kRelease:
        envelopeL.setRelease(m.release.toPlain(x));
        envelopeR.setRelease(m.release.toPlain(x));
        break;
    case kDiffusion: planner->setDiffusionFreq(m.diffusion.toPlain(x)); break;
    case kBalance: balance = x; break;
    case kDistance:
        distance = x;
        // Distance splits the pre-delay between front and rear, so the stored value is applied
        // again.
        applyPreDelay(preDelay);
        break;
    case kRotate: rotate = x >= kSwitchThreshold; break;
    case kExport: exportOn = x >= kSwitchThreshold; break;
    case kBypass: applyBypass(x); break;
    case kSend:
        wetOnly = x >= kSwitchThreshold;
        applyMix();
        break;
    case kProcessMode: processMode = int32_t(std::trunc(x + kRounding)); break;
    // Only stored: kTime and kSize look at it when they are set, and values sent earlier are not
    // mapped again.
    case kEdition: edition_ = int32_t(std::trunc(x + kRounding)); break;
    default: break;
    }
}

// Equal-power mix, with dry and wet squares adding up to 1: m = 0.25 gives dry 0.866 and wet 0.5.
// The mix must lie in 0 to 1 for both roots to be real. The wet gains depend on the result, so
// applyWidth() has to follow.
void Chambra::applyMix() {
    const float m = wetOnly ? 1.0f : float(mix);
    dry.target = flushed(std::sqrt(1.0f - m));
    wet = flushed(std::sqrt(m));
    applyWidth();
}

// Splits the wet gain into a same-side part (wetA) and an opposite-side part (wetB) whose squares
// add up to the square of wet. Width 1 gives wet and 0; width 0 gives 0.707 of wet to both, which
// makes the wet signal mono. The max() keeps the second root real if width exceeds 1.
void Chambra::applyWidth() {
    wetA.target = flushed(wet * std::sqrt(0.5f + width / 2.0f));
    wetB.target = flushed(wet * std::sqrt(std::max(0.5f - width / 2.0f, 0.0f)));
}

void Chambra::applyPreDelay(float p) {
    preDelay = p;
    const FFXMappingPower& mapping = maps().preDelay;
    if (!fourChannel) {
        frontDelay->setDelay(mapping.toPlain(p));
        return;
    }
    // The two shares add up to p before mapping: distance 0.25 and p = 0.8 map 0.2 for the front
    // and 0.6 for the rear.
    frontDelay->setDelay(mapping.toPlain(distance * p));
    rearDelay->setDelay(mapping.toPlain((1.0f - distance) * p));
}

// First-order shelf with its corner at the fraction a of the sample rate. The low shelf has gain g
// at DC and 1 at half the sample rate; the high shelf has these swapped.
ShelfCoefficientRamp::Set Chambra::designShelf(bool high, float a, float gainDb) {
    const auto g = float(std::pow(10.0, double(gainDb) / 20.0));
    // At 0 dB g is 1, its own square root, and the default set stands for a flat response.
    if (g == std::sqrt(g)) return {};
    const double c = std::tan(std::min(double(a), double(kMaxRelativeFrequency)) * M_PI);
    const double root = std::sqrt(g);
    const double e = double(float(root)) * double(float(root));
    const double gd = g;
    if (!high) {
        // Works out to about sqrt(g), which puts half the decibel gain at the corner: +12 dB gives
        // g = 3.98, k = 2.0 and +6 dB there.
        const double k = std::sqrt((std::abs(e - gd * gd) + kTiny) / (std::abs(1.0 - e) + kTiny));
        const double f = 1.0 / (c + k);
        return {float((gd * c + k) * f), float(-(c - k) * f), float((gd * c - k) / (gd * c + k))};
    }
    // The mirrored case, about 1 / sqrt(g): +12 dB gives k = 0.5.
    const double k = std::sqrt((std::abs(e - 1.0) + kTiny) / (std::abs(gd * gd - e) + kTiny));
    const double f = 1.0 / (c + k);
    return {float((c + gd * k) * f), float(-(c - k) * f), float((c - gd * k) / (c + gd * k))};
}

void Chambra::redesignShelf(bool high) {
    const auto r = float(sampleRate);
    // At least one frame; the processing loops advance the glide once per frame.
    const int32_t frames = std::max(1, int32_t(std::trunc(r * kShelfGlideSeconds)));
    if (high)
        hiShelf.setTarget(designShelf(true, hiShelfFreq / r, hiShelfGain), frames);
    else
        loShelf.setTarget(designShelf(false, loShelfFreq / r, loShelfGain), frames);
}

void Chambra::applyBypass(float x) {
    const int32_t k = x >= kSwitchThreshold ? 1 : 0;
    // A repeated value changes nothing, so sending "not bypassed" again does not cut a sounding
    // tail.
    if (k == bypassState) return;
    if (k == 0 && bypassState == 1) {
        // Leaving bypass: no old tail comes back.
        planner->clear();
        frontDelay->clear();
        rearDelay->clear();
    }
    bypassState = k;
}

// ---- Set-up

void Chambra::setProcessing(bool on) {
    Algo::setProcessing(on);
    if (on) return;
    // A value of 0 or more means an offline render replaced the efficiency; going through
    // setParameter() restores the planner's density as well.
    if (savedEfficiency >= 0.0f) {
        const float saved = savedEfficiency;
        setParameter(kEfficiency, saved);
        savedEfficiency = -1.0f;
    }
    // Makes the next process() call start with resetTail().
    resetDone = false;
}

// Accepts only 2 in 2 out or 4 in 4 out. A refusal leaves the present layout and routine in place.
int32_t Chambra::setChannelCounts(int32_t inputs, int32_t outputs, int32_t) {
    if (inputs != outputs || (inputs != 2 && inputs != 4)) return BRIMVALE_DSP_NAMESPACE::kAlgoRefused;
    if (inputs == channelCount) return BRIMVALE_DSP_NAMESPACE::kAlgoAccepted;
    channelCount = inputs;
    fourChannel = inputs != 2;
    routine = fourChannel ? &Chambra::processFourChannel : &Chambra::processStereo;
    return BRIMVALE_DSP_NAMESPACE::kAlgoAccepted;
}

int32_t Chambra::getData(int32_t key, void* out, int32_t) {
    if (key != kPeakData) return 0;
    // Reading takes the peaks and starts a new measurement; a null buffer only confirms the key
    // and keeps them. The buffer must have room for two floats.
    if (out != nullptr) {
        const float peaks[2] = {peakL, peakR};
        std::memcpy(out, peaks, sizeof(peaks));
        peakL = peakR = 0.0f;
    }
    return 1;
}

void Chambra::resetTail() {
    if (exportOn && processMode == kOfflineMode && efficiency > 0.0f && savedEfficiency < 0.0f) {
        // Offline renders use the densest network.
        savedEfficiency = efficiency;
        // Value 0 means density 64. This call overwrites efficiency, hence the copy taken first.
        setParameter(kEfficiency, 0.0);
    } else {
        savedEfficiency = -1.0f;
    }
    planner->flush();
    planner->clear();
    frontDelay->clear();
    rearDelay->clear();
    std::memset(filterState, 0, sizeof(filterState));
    wetA.settle();
    wetB.settle();
    dry.settle();
    envelopeL.reset();
    envelopeR.reset();
    peakL = peakR = 0.0f;
}

// ---- Processing

void Chambra::process(float** inputs, float** outputs, int32_t frames) {
    if (!engine || !planner || !frontDelay || !rearDelay) return;
    // Resetting here rather than in setProcessing() lets the export and process mode values sent
    // in between count.
    if (!resetDone) {
        resetTail();
        resetDone = true;
    }
    (this->*routine)(inputs, outputs, frames);
}

// Only the front pair drives the network; cleaned rear inputs are kept for the four-channel output
// sum. n must not exceed kChunkFrames, the step both callers use.
void Chambra::runNetwork(float** inputs, int32_t offset, int32_t n) {
    const int32_t channels = fourChannel && kCleansRearInputs ? 4 : 2;
    for (int32_t c = 0; c < channels; ++c)
        for (int32_t i = 0; i < n; ++i)
            clean[size_t(c)][size_t(i)] = finiteOrZero(inputs[c][offset + i]);
    engine->process(n, clean[0].data(), clean[1].data(), net[0].data(), net[1].data(), net[2].data(), net[3].data());
    planner->tick(n);
}

// Runs one left/right pair through the low and then the high shelf. Pair 0 uses states 0 and 1 of
// each stage, pair 1 states 2 and 3, so the pairs share coefficients but no history.
void Chambra::filterPair(int32_t pair, float& left, float& right) {
    const ShelfCoefficientRamp::Set* stages[2] = {&loShelf.coefficients(), &hiShelf.coefficients()};
    float* samples[2] = {&left, &right};
    for (int32_t stage = 0; stage < 2; ++stage) {
        const ShelfCoefficientRamp::Set& s = *stages[stage];
        for (int32_t side = 0; side < 2; ++side) {
            float& state = filterState[stage][2 * pair + side];
            const float x = *samples[side];
            const float next = s.b0 * x + s.pole * state;
            *samples[side] = next + s.zero * state;
            // Stored last because the output above still needs the previous state.
            state = next;
        }
    }
}

void Chambra::glideGains() {
    wetA.glide();
    wetB.glide();
    dry.glide();
}

void Chambra::processStereo(float** inputs, float** outputs, int32_t frames) {
    for (int32_t offset = 0; offset < frames; offset += kChunkFrames) {
        const int32_t n = std::min(kChunkFrames, frames - offset);
        runNetwork(inputs, offset, n);
        for (int32_t i = 0; i < n; ++i) {
            const float inL = clean[0][size_t(i)];
            const float inR = clean[1][size_t(i)];
            const float gL = envelopeL.process(inL);
            const float gR = envelopeR.process(inR);
            float revL = 0.0f, revR = 0.0f;
            // Stereo folds the four network outputs into two: 0 and 2 to the left, 1 and 3 to the
            // right. The envelope gain is applied before the delay, so it travels with the sound
            // it scaled.
            frontDelay->frame(gL * (net[0][size_t(i)] + net[2][size_t(i)]), gR * (net[1][size_t(i)] + net[3][size_t(i)]),
                              revL, revR);
            loShelf.advance();
            hiShelf.advance();
            filterPair(0, revL, revR);
            glideGains();
            // wetA carries the channel's own reverb and wetB the opposite one, which is how width
            // narrows the image.
            const float outL = dry.current * inL + wetA.current * revL + wetB.current * revR;
            const float outR = dry.current * inR + wetA.current * revR + wetB.current * revL;
            outputs[0][offset + i] = outL;
            outputs[1][offset + i] = outR;
            peakL = std::max(peakL, std::abs(outL));
            peakR = std::max(peakR, std::abs(outR));
        }
    }
}

void Chambra::processFourChannel(float** inputs, float** outputs, int32_t frames) {
    for (int32_t offset = 0; offset < frames; offset += kChunkFrames) {
        const int32_t n = std::min(kChunkFrames, frames - offset);
        runNetwork(inputs, offset, n);
        // Read once per chunk and not glided, unlike the mix gains.
        const float b = balance;
        for (int32_t i = 0; i < n; ++i) {
            const auto at = size_t(i);
            const float inL = clean[0][at];
            const float inR = clean[1][at];
            const float gL = envelopeL.process(inL);
            const float gR = envelopeR.process(inR);
            float lf = 0.0f, rf = 0.0f, lr = 0.0f, rr = 0.0f;
            frontDelay->frame(b * gL * net[0][at], b * gR * net[1][at], lf, rf);
            rearDelay->frame((1.0f - b) * gL * net[2][at], (1.0f - b) * gR * net[3][at], lr, rr);
            // Advanced once for both pairs; a step per pair would halve the glide time.
            loShelf.advance();
            hiShelf.advance();
            filterPair(0, lf, rf);
            filterPair(1, lr, rr);
            glideGains();
            const float d = dry.current, a = wetA.current, w = wetB.current;
            // Balance weights the dry signal here, while the reverb already carries its weight
            // from before the delay lines.
            const float fl = b * d * inL + a * lf + w * rf;
            const float fr = a * rf + w * lf + b * d * inR;
            const float rl = (1.0f - b) * d * inL + a * lr + w * rr;
            const float rrOut = (1.0f - b) * d * inR + w * lr + a * rr;
            // Read before this frame's outputs are stored, so a rear output may share its input's
            // buffer.
            const float rearL = kCleansRearInputs ? clean[2][at] : inputs[2][offset + i];
            const float rearR = kCleansRearInputs ? clean[3][at] : inputs[3][offset + i];
            // Rotation moves each mixed signal one place round: front right to output 0, rear
            // right to 1, front left to 2 and rear left to 3. The rear inputs are added at full
            // level and stay in place.
            const float out[4] = {rotate ? fr : fl, rotate ? rrOut : fr, (rotate ? fl : rl) + rearL,
                                  (rotate ? rl : rrOut) + rearR};
            for (int32_t c = 0; c < 4; ++c)
                outputs[c][offset + i] = out[c];
            // The peaks follow outputs 0 and 1 only, after rotation.
            peakL = std::max(peakL, std::abs(out[0]));
            peakR = std::max(peakR, std::abs(out[1]));
        }
    }
}

} // namespace Brimvale::PluginSet::ChambraPlugin::inline BRIMVALE_SIDE
