/*
 * Multiplies audio by a gain worked out from a detector signal, leaving the gain curves to virtual
 * variants that answer 1 here. Audio needs initialize first: it allocates the channel state, delay
 * lines and block buffers, and processDynamics returns at once until it has run. The setters for
 * look-ahead, bypass and the gain variants re-select routine pointers, through which the block,
 * sample and frame entry points then run. A block routine turns detector magnitudes into gains,
 * works in the make-up gain and multiplies the input, which passes the delay lines first when
 * look-ahead is on. The delay lines, the make-up ramp and the channel state live on between calls,
 * so block, sample and frame calls advance the same history.
 */
#include "brimvale/effects/dsp/Dynamics.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "brimvale/effects/dsp/DelayPow2.h"
#include "brimvale/effects/dsp/SampleLanes.h"
#include "brimvale/effects/dsp/SampleMemory.h"

namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE {

namespace {

constexpr double kMaxFrequencyFraction = 0.45;
constexpr double kHalfLn2 = 0.34657359027997264;
constexpr float kDelayHeadroomMs = 1.0f;
constexpr double kShelfGainScale = 24.0;
constexpr double kUnityShelfDb = 0.01;

/** 10^x in single precision. */
float decibelsToGain(float dB) {
    // Multiplying by 0.05 is dividing by 20, so the argument is an amplitude level: -10 dB gives
    // 10^-0.5, about 0.316.
    return std::pow(10.0f, dB * 0.05f);
}

/** The one-pole coefficient a = 1 - exp(-1000 / (rate x ms)), in single precision. */
float smoothingCoefficient(double rate, float ms) {
    // At 48 kHz, 1 ms gives 1 - exp(-1/48), about 0.0206, and 50 ms about 0.000417. A time of 0
    // makes the exponent minus infinity and the coefficient 1, which follows its input at once.
    return 1.0f - std::exp(-1000.0f / (float(rate) * ms));
}

// Biquad coefficients before the division by a0; designSideChainSection normalises them.
struct Raw {
    double b0, b1, b2, a0, a1, a2;
};

/** The slope factors of the shelves: the numerator's and the denominator's. */
void shelfSlopes(double q, double gainDb, double& numerator, double& denominator) {
    const double g = std::fabs(gainDb);
    // Near 0 dB both factors must be equal, or the shelf would not be flat. The power of 0.1 below
    // shrinks slowly: at 0.01 dB and a Q of 8, `high` would still be about 0.79.
    if (g < kUnityShelfDb) {
        numerator = denominator = 1.0;
        return;
    }
    // `low` departs from 1 above a Q of 0.5 and `high` above 6, both held at 0.1 or more. A 6 dB
    // boost at a Q of 6 gives low = 1 - 0.9 x 5.5 x 0.5 / 5.5 = 0.55 and high = 1.
    const double low = q <= 0.5 ? 1.0 : std::max(0.1, 1.0 - 0.9 * (q - 0.5) * std::sqrt(g / kShelfGainScale) / 5.5);
    const double high =
        q < 6.0 ? 1.0 : std::max(0.1, 1.0 - 0.9 * 0.25 * (q - 6.0) * std::pow(g / kShelfGainScale, 0.1));
    // A cut swaps the two factors of the boost of the same size. This makes its response the exact
    // inverse of that boost, so the swap has to stay in both lines.
    numerator = gainDb > 0.0 ? low : high;
    denominator = gainDb > 0.0 ? high : low;
}

Raw gainDesign(int32_t type, double c, double s, double alpha, double q, double gainDb) {
    // The square root of the linear gain, since the formulas apply it in both numerator and
    // denominator. At 12 dB it is about 1.995, and the peaking filter's centre gain is alpha x a
    // over alpha / a = a squared, about 3.98.
    const double a = std::pow(10.0, gainDb / 40.0);
    if (type == Dynamics::kPeaking)
        return {1.0 + alpha * a, -2.0 * c, 1.0 - alpha * a, 1.0 + alpha / a, -2.0 * c, 1.0 - alpha / a};
    double kn = 1.0, kd = 1.0;
    shelfSlopes(q, gainDb, kn, kd);
    const double slope = s * 2.0 * std::sqrt(a);
    const double ap = a + 1.0, am = a - 1.0;
    if (type == Dynamics::kLowShelf)
        return {a * (ap - am * c + slope * kn), 2.0 * a * (am - ap * c), a * (ap - am * c - slope * kn),
                ap + am * c + slope * kd,       -2.0 * (am + ap * c),    ap + am * c - slope * kd};
    // Any type that is neither peaking nor low shelf ends here, so a value above kHighShelf also
    // designs a high shelf.
    return {a * (ap + am * c + slope * kn), -2.0 * a * (am + ap * c), a * (ap + am * c - slope * kn),
            ap - am * c + slope * kd,       2.0 * (am - ap * c),      ap - am * c - slope * kd};
}

// The designs that ignore the gain setting. They share one denominator and differ in the numerator
// alone; a type with no case of its own gets the all-pass, whose numerator is the denominator
// reversed.
Raw cookbook(int32_t type, double c, double s, double alpha) {
    const double a0 = 1.0 + alpha, a1 = -2.0 * c, a2 = 1.0 - alpha;
    switch (type) {
    case Dynamics::kLowPass: return {(1.0 - c) / 2.0, 1.0 - c, (1.0 - c) / 2.0, a0, a1, a2};
    case Dynamics::kHighPass: return {(1.0 + c) / 2.0, -(1.0 + c), (1.0 + c) / 2.0, a0, a1, a2};
    case Dynamics::kBandPassQGain: return {s / 2.0, 0.0, -s / 2.0, a0, a1, a2};
    case Dynamics::kBandPass: return {alpha, 0.0, -alpha, a0, a1, a2};
    case Dynamics::kNotch: return {1.0, -2.0 * c, 1.0, a0, a1, a2};
    default: return {1.0 - alpha, -2.0 * c, 1.0 + alpha, a0, a1, a2};
    }
}

// Rounds to single precision while keeping the double type, for the gain-dependent designs.
double toFloat(double v) {
    return double(float(v));
}

} // namespace

// ---- Buffers

void Dynamics::BlockBuffers::allocate(int32_t channels, int32_t frames, float fill) {
    // Earlier buffers go first, because assigning the table would lose their pointers. A buffer
    // that could not be had stays null in the table and is not filled; with a fill of 0 the
    // samples stay as allocateSamples left them.
    free();
    table.assign(size_t(std::max(channels, 0)), nullptr);
    for (float*& buffer : table) {
        buffer = allocateSamples<float>(frames);
        if (buffer != nullptr && fill != 0.0f) std::fill(buffer, buffer + frames, fill);
    }
}

void Dynamics::BlockBuffers::free() {
    for (float* buffer : table)
        freeSamples(buffer);
    // Emptying the table keeps a second call, such as the destructor's, from freeing the same
    // pointers again.
    table.clear();
}

// ---- Construction and lifecycle

Dynamics::Dynamics(int32_t maxBlockSize, double rate) : Algo<double>(rate, maxBlockSize) {}

// Virtual calls in a destructor reach this class's versions, so a subclass that overrides
// freeChannelBuffers has to release its own buffers in its own destructor.
Dynamics::~Dynamics() {
    freeChannelBuffers();
    makeupRamp.freeBuffer();
}

// The ramp gets its rate and block size first, because allocateBlockBuffers passes the size on
// only once `prepared` is set. `prepared` comes last, so processDynamics stays idle until buffers,
// coefficients and paths are in place.
int32_t Dynamics::initialize() {
    makeupRamp.setSampleRate(float(sampleRate));
    makeupRamp.setMaxBlockSize(blockSize);
    makeupRamp.setTarget(1.0f);
    freeChannelBuffers();
    allocateChannelBuffers();
    setThreshold(kInitialThresholdDb);
    setAttack(kInitialAttackMs);
    setRelease(kInitialReleaseMs);
    // Picks the plain variant without touching the softKnee and autoRelease flags. The variant
    // follows those flags again when selectGainFunction next runs.
    useGainVariant(false, false);
    linked = channelCount != 1;
    selectProcessPaths();
    prepared = true;
    return kAlgoAccepted;
}

int32_t Dynamics::terminate() {
    freeChannelBuffers();
    makeupRamp.freeBuffer();
    terminated = true;
    return kAlgoAccepted;
}

void Dynamics::reset() {
    // The row size bounds the loop as well, so a reset with no buffers allocated touches no
    // channel. The meter row is left as it is; setProcessing clears that itself.
    for (int32_t c = 0; c < channelCount && size_t(c) < gainState.size(); ++c) {
        peakState[size_t(c)] = 0.0f;
        meanSquareState[size_t(c)] = 0.0f;
        gainState[size_t(c)] = 1.0f;
        if (size_t(c) < delays.size()) delays[size_t(c)]->reset();
        if (sideChainSectionsA) sideChainSectionsA[size_t(c)].filter.clearState();
        if (sideChainSectionsB) sideChainSectionsB[size_t(c)].filter.clearState();
    }
    currentMinGain = 1.0f;
    holdCounter = 0;
    makeupRamp.clear();
}

void Dynamics::setProcessing(bool on) {
    processing = on;
    makeupRamp.setEnabled(on);
    std::fill(meter.begin(), meter.end(), 1.0f);
    for (auto& delay : delays)
        delay->setProcessing(on);
    if (!on) reset();
    // The pending minimum is dropped with the meter, or the next collectGainReduction would bring
    // back a reduction from before the switch.
    currentMinGain = 1.0f;
}

// The delay lines count as block buffers, so their stored audio is lost here even when the size is
// unchanged. Followers, gains and filter histories survive.
void Dynamics::setBlockSize(int32_t frames) {
    blockSize = frames;
    freeBlockBuffers();
    allocateBlockBuffers();
}

int32_t Dynamics::setChannelCounts(int32_t inputs, int32_t outputs, int32_t sideChainInputs) {
    // A side-chain count of 0 passes in any case. With 2 inputs and 2 outputs, a count of 1 is
    // refused unless this is the synth side with relaxed routing on. A refusal leaves all state
    // unchanged.
    const bool compareSideChain = kAppSide || !isRelaxedRouting();
    if (inputs != outputs || (compareSideChain && sideChainInputs != 0 && sideChainInputs != inputs))
        return kAlgoRefused;
    linked = inputs != 1;
    if (inputs == channelCount) return kAlgoAccepted;
    freeChannelBuffers();
    channelCount = inputs;
    outputCount = kAppSide ? inputs : outputs;
    allocateChannelBuffers();
    // The block path depends on the channel count, as two linked channels with look-ahead have
    // their own routine, so it is chosen again after each change of count.
    selectProcessPaths();
    reset();
    return kAlgoAccepted;
}

void Dynamics::freeChannelBuffers() {
    freeBlockBuffers();
    sideChainSectionsA.reset();
    sideChainSectionsB.reset();
    // The rows only point into channelValues. They become empty before the storage is cleared, so
    // that reset and the meter methods find no channels instead of stale pointers.
    peakState = meanSquareState = gainState = meter = ChannelRow();
    channelValues.clear();
}

void Dynamics::allocateChannelBuffers() {
    const size_t n = size_t(std::max(channelCount, 0));
    constexpr size_t kLineFloats = 64 / sizeof(float);
    // One extra cache line of floats leaves room to move the start forward. channelValues must not
    // be resized while the rows are in use, as they hold raw pointers into it.
    channelValues.assign(4 * n + kLineFloats, 0.0f);
    float* first = channelValues.data();
    // Skips to the next multiple of 64 bytes. A start 4 floats into a line skips 12; a start
    // already on a line gives (16 - 0) % 16 = 0. Four rows of a stereo set then take 8 floats,
    // half a line.
    first += (kLineFloats - (reinterpret_cast<uintptr_t>(first) / sizeof(float)) % kLineFloats) % kLineFloats;
    peakState = ChannelRow(first, n);
    meanSquareState = ChannelRow(first + n, n);
    gainState = ChannelRow(first + 2 * n, n);
    meter = ChannelRow(first + 3 * n, n);
    std::fill(gainState.begin(), gainState.end(), 1.0f);
    std::fill(meter.begin(), meter.end(), 1.0f);
    buildSections();
    allocateBlockBuffers();
}

void Dynamics::freeBlockBuffers() {
    delays.clear();
    delayedInput.free();
    sideChainWork.free();
    linkBuffer.free();
    gainBuffer.free();
}

void Dynamics::allocateBlockBuffers() {
    buildDelayLines();
    delayedInput.allocate(channelCount, blockSize, 0.0f);
    sideChainWork.allocate(channelCount, blockSize, 0.0f);
    linkBuffer.allocate(channelCount, blockSize, 0.0f);
    gainBuffer.allocate(channelCount, blockSize, 1.0f);
    // Blocks are bounded by the buffers: the ramp follows the block size too.
    if (prepared) makeupRamp.setMaxBlockSize(blockSize);
}

void Dynamics::buildDelayLines() {
    delays.clear();
    for (int32_t c = 0; c < channelCount; ++c) {
        // Lines are built even while look-ahead is off, so turning it on only swaps routines and
        // allocates nothing. The constructor gets 1 ms more than the delay in use: 3 ms for a
        // look-ahead of 2.
        auto delay = std::make_unique<DelayPow2>(blockSize, sampleRate, lookAheadMs + kDelayHeadroomMs);
        delay->setDelayMs(lookAheadMs);
        delay->setProcessing(processing);
        delays.push_back(std::move(delay));
    }
}

void Dynamics::buildSections() {
    sideChainSectionsA = std::make_unique<SideChainSection[]>(size_t(std::max(channelCount, 0)));
    sideChainSectionsB = std::make_unique<SideChainSection[]>(size_t(std::max(channelCount, 0)));
    for (int32_t c = 0; c < channelCount; ++c) {
        sideChainSectionsA[size_t(c)].filter.prepare();
        sideChainSectionsB[size_t(c)].filter.prepare();
    }
    // Fresh sections start from default coefficients, so the stored side-chain settings are
    // designed into them again.
    updateSideChainFilters();
}

// ---- Settings

void Dynamics::setThreshold(float dB) {
    threshold = decibelsToGain(dB);
    // The reciprocal is kept beside the threshold and must change with it: -10 dB stores about
    // 0.316 and 3.16.
    inverseThreshold = 1.0f / threshold;
}

void Dynamics::setAttack(float ms) {
    attackCoefficient = smoothingCoefficient(sampleRate, ms);
    // The pair sums to 1, so set both together. They hold for the current sampleRate and have to
    // be set again if that changes.
    attackKeep = 1.0f - attackCoefficient;
}

void Dynamics::setRelease(float ms) {
    releaseCoefficient = smoothingCoefficient(sampleRate, ms);
    releaseKeep = 1.0f - releaseCoefficient;
}

void Dynamics::setHold(float ms) {
    // The fraction is cut off, not rounded: at 48 kHz, 10 ms gives 480 samples and 0.03 ms gives
    // 1, from 1.44.
    holdSamples = int32_t(double(ms * 0.001f) * sampleRate);
}

void Dynamics::setLookAhead(bool on) {
    lookAhead = on;
    selectProcessPaths();
}

void Dynamics::setBypass(bool on) {
    bypass = on;
    selectProcessPaths();
}

void Dynamics::setSideChainFilterOn(bool on) {
    sideChainFilterOn = on;
    selectProcessPaths();
}

void Dynamics::setSoftKnee(bool on) {
    softKnee = on;
    selectGainFunction();
}

void Dynamics::setAutoRelease(bool on) {
    autoRelease = on;
    selectGainFunction();
}

void Dynamics::setGainUpdateInterval(int32_t samples) {
    gainUpdateInterval = samples;
}

// With `update` false the value is only stored. A caller changing type, frequency, gain and Q can
// pass true with the last one alone and so design every channel's filters once instead of four
// times.
void Dynamics::setSideChainFilterType(int32_t type, bool update) {
    sideChainFilterType = type;
    if (update) updateSideChainFilters();
}

void Dynamics::setSideChainFrequency(float hz, bool update) {
    sideChainFrequency = hz;
    if (update) updateSideChainFilters();
}

void Dynamics::setSideChainGain(float dB, bool update) {
    sideChainGain = dB;
    if (update) updateSideChainFilters();
}

void Dynamics::setSideChainQ(float q, bool update) {
    sideChainQ = q;
    if (update) updateSideChainFilters();
}

void Dynamics::updateSideChainFilters() {
    // Without sections the loop does nothing; the stored settings take effect when buildSections
    // runs. Both sections of a channel get the same design but keep separate filter histories.
    for (int32_t c = 0; sideChainSectionsA && c < channelCount; ++c) {
        designSideChainSection(sideChainSectionsA[size_t(c)], sideChainFilterType, false, sideChainFrequency,
                               sampleRate, sideChainQ, sideChainGain);
        designSideChainSection(sideChainSectionsB[size_t(c)], sideChainFilterType, false, sideChainFrequency,
                               sampleRate, sideChainQ, sideChainGain);
    }
}

void Dynamics::designSideChainSection(SideChainSection& section, int32_t type, bool octaveFlag, double frequency,
                                      double rate, double q, double gainDb) {
    // The upper limit, 21600 Hz at 48 kHz, keeps w0 at or below 0.9 pi, short of the half rate
    // where the sine reaches 0.
    const double f = std::clamp(frequency, 0.0, kMaxFrequencyFraction * rate);
    const double w0 = 2.0 * std::numbers::pi * f / rate;
    const double s = std::sin(w0), c = std::cos(w0);
    // With the octave flag q is a bandwidth in octaves; otherwise it is a divisor and must not be
    // 0. The default 500 Hz and Q of 0.1 at 48 kHz give alpha of about 0.327, so the band-pass b0
    // becomes 0.327 / 1.327, about 0.246.
    const double alpha = octaveFlag ? s * std::sinh(kHalfLn2 * q * w0 / s) : s / (2.0 * q);
    Raw raw = type < kPeaking ? cookbook(type, c, s, alpha) : gainDesign(type, c, s, alpha, q, gainDb);
    // Peaking and shelf coefficients are rounded to single precision before the division by a0,
    // the other types only after it. Moving this step would change the last digits of the results.
    if (type >= kPeaking) {
        for (double* v : {&raw.b0, &raw.b1, &raw.b2, &raw.a0, &raw.a1, &raw.a2})
            *v = toFloat(*v);
    }
    const double values[5] = {raw.b0 / raw.a0, raw.b1 / raw.a0, raw.b2 / raw.a0, raw.a1 / raw.a0, raw.a2 / raw.a0};
    for (int32_t i = 0; i < 5; ++i)
        section.coefficients[i] = float(values[i]);
    const float* k = section.coefficients;
    section.filter.setCoefficients(k[0], k[1], k[2], k[3], k[4]);
}

void Dynamics::setRmsWeight(float weight) {
    rmsWeight = weight;
    // Both weights change together so that they sum to 1 and a steady change of mix does not scale
    // the detector.
    peakWeight = 1.0f - weight;
}

void Dynamics::setMakeupGain(float dB) {
    makeupRamp.setTarget(decibelsToGain(dB));
}

// ---- Meter

void Dynamics::collectGainReduction() {
    if (meter.empty()) return;
    // Only the first entry collects. A meter at 0.7 and a minimum of 0.5 give 0.5; a later minimum
    // of 0.9 leaves it there. The minimum then returns to 1, which cannot lower the meter.
    meter[0] = std::min(meter[0], currentMinGain);
    currentMinGain = 1.0f;
}

float Dynamics::getGainReduction() {
    return meter.empty() ? 1.0f : meter[0];
}

void Dynamics::resetGainReductionMeter() {
    std::fill(meter.begin(), meter.end(), 1.0f);
}

// ---- Queries

int32_t Dynamics::getLatencySamples() {
    // Bypass is not consulted, since the bypass paths with look-ahead delay the audio too. The
    // result is cut to whole samples: 2 ms is 96 at 48 kHz and 88 at 44.1 kHz, from 88.2.
    return lookAhead ? int32_t(sampleRate * double(lookAheadMs * 0.001f)) : 0;
}

// ---- Path selection

void Dynamics::selectProcessPaths() {
    // Bypass outranks linking. These pointers name virtual methods, so a call through them reaches
    // a subclass's override. Run this after any change to bypass, lookAhead, linked or
    // channelCount, as the routines do not check them.
    if (bypass) {
        blockPath = lookAhead ? &Dynamics::processBlockBypassLookAhead : &Dynamics::processBlockBypass;
        samplePath = lookAhead ? &Dynamics::processSampleBypassLookAhead : &Dynamics::processSampleBypass;
        framePath = lookAhead ? &Dynamics::processFrameBypassLookAhead : &Dynamics::processFrameBypass;
    } else if (linked) {
        if (lookAhead)
            blockPath = channelCount == 2 ? &Dynamics::processBlockStereoLinkedLookAhead
                                          : &Dynamics::processBlockLinkedLookAhead;
        else
            blockPath = &Dynamics::processBlockLinked;
        // The sample routines work on channel 0 alone, so the linked branch chooses none.
        framePath = lookAhead ? &Dynamics::processFrameLookAhead : &Dynamics::processFrameLinked;
    } else {
        blockPath = lookAhead ? &Dynamics::processBlockLookAhead : &Dynamics::processBlockPlain;
        samplePath = lookAhead ? &Dynamics::processSampleLookAhead : &Dynamics::processSamplePlain;
        // Frames share one gain across the channels even when the channels are not linked for
        // blocks.
        framePath = lookAhead ? &Dynamics::processFrameLookAhead : &Dynamics::processFrameLinked;
    }
}

void Dynamics::selectGainFunction() {
    useGainVariant(softKnee, autoRelease);
}

// The recorded flags must match the pointer, so gainFunction should be changed through here. The
// call through it is virtual and lands in the subclass's curve.
void Dynamics::useGainVariant(bool knee, bool release) {
    if (knee)
        gainFunction = release ? &Dynamics::computeGainSoftKneeAutoRelease : &Dynamics::computeGainSoftKnee;
    else
        gainFunction = release ? &Dynamics::computeGainAutoRelease : &Dynamics::computeGain;
    variantSoftKnee = knee;
    variantAutoRelease = release;
}

// ---- Gain variants

void Dynamics::computeGains(int32_t channel, const float* detector, float* gains, int32_t n) {
    // Each detector value is read before its slot is written, which lets both buffers be the same.
    // An override must keep that, since linkedGains relies on it, and must run the samples in
    // order where its curve has memory.
    for (int32_t k = 0; k < n; ++k)
        gains[k] = gain(channel, detector[k]);
}

// With the gain fixed at 1, a path that is not bypassed changes the level by the make-up gain
// alone.
float Dynamics::computeGain(int32_t, float) {
    return 1.0f;
}

float Dynamics::computeGainAutoRelease(int32_t, float) {
    return 1.0f;
}

float Dynamics::computeGainSoftKnee(int32_t, float) {
    return 1.0f;
}

float Dynamics::computeGainSoftKneeAutoRelease(int32_t, float) {
    return 1.0f;
}

// ---- Processing

void Dynamics::processWithSideChain(float** inputs, float** outputs, float** sideChainInputs, int32_t frames) {
    processDynamics(inputs, sideChainInputs, outputs, frames);
}

void Dynamics::processDynamics(float** input, float** detector, float** output, int32_t frames) {
    if (!prepared || frames <= 0) return;
    // A block routine must not get more than blockSize frames, the length of its buffers.
    if (frames <= blockSize) {
        (this->*blockPath)(input, detector, output, frames);
        return;
    }
    // Longer blocks than the buffers hold run in pieces of the block size.
    constexpr int32_t kMaxPieceChannels = 32;
    float* in[kMaxPieceChannels];
    float* det[kMaxPieceChannels];
    float* out[kMaxPieceChannels];
    const int32_t channels = std::min(channelCount, kMaxPieceChannels);
    // With a block size of 512, 1200 frames run as 512, 512 and 176. The pointers are moved in
    // local copies, leaving the caller's tables as they were, and the state carries over from
    // piece to piece.
    for (int32_t done = 0; done < frames; done += blockSize) {
        for (int32_t c = 0; c < channels; ++c) {
            in[c] = input[c] + done;
            det[c] = detector[c] + done;
            out[c] = output[c] + done;
        }
        (this->*blockPath)(in, det, out, std::min(blockSize, frames - done));
    }
}

void Dynamics::processSilence(int32_t) {
    makeupRamp.finish();
}

// Writing to a separate buffer leaves the inputs intact for a detector that shares them.
void Dynamics::delayInputs(float** in, int32_t n) {
    for (int32_t c = 0; c < channelCount; ++c)
        delays[size_t(c)]->processBlock(in[c], delayedInput[c], n);
}

void Dynamics::processBlockPlain(float** in, float** detector, float** out, int32_t n) {
    // A still make-up gain is one value, not a buffer written every block.
    const float* ramp = makeupRamp.movingRamp(n);
    // The ramp is fetched once, ahead of the channel loop, so that it advances once per block and
    // all channels get the same make-up gain.
    const float held = makeupRamp.heldGain();
    for (int32_t c = 0; c < channelCount; ++c) {
        float* gains = gainBuffer[c];
        // A channel's gains are finished before its output is written, so its detector may be the
        // same buffer as its output.
        for (int32_t k = 0; k < n; ++k)
            gains[k] = gain(c, std::fabs(detector[c][k])) * (ramp ? ramp[k] : held);
        for (int32_t k = 0; k < n; ++k)
            out[c][k] = in[c][k] * gains[k];
    }
}

void Dynamics::processBlockBypass(float** in, float**, float** out, int32_t n) {
    // Processing in place needs no copy, and memmove allows for buffers that partly overlap.
    for (int32_t c = 0; c < channelCount; ++c)
        if (in[c] != out[c]) std::memmove(out[c], in[c], sizeof(float) * size_t(n));
}

void Dynamics::processBlockLookAhead(float** in, float** detector, float** out, int32_t n) {
    delayInputs(in, n);
    // The detector is not delayed, so the gain reacts ahead of the audio by the look-ahead, 96
    // samples for 2 ms at 48 kHz.
    processBlockPlain(delayedInput.channels(), detector, out, n);
}

void Dynamics::processBlockBypassLookAhead(float** in, float**, float** out, int32_t n) {
    // The lines are fed during bypass as well, so switching it neither shifts the audio in time
    // nor leaves old samples in them.
    delayInputs(in, n);
    for (int32_t c = 0; c < channelCount; ++c)
        std::memcpy(out[c], delayedInput[c], sizeof(float) * size_t(n));
}

void Dynamics::linkedGains(float** detector, float* link, int32_t n) {
    // `link` first holds the detector and then, in place, the gains. Samples of 0.2 and -0.6 give
    // 0.6, and silence gives the floor, which is -120 dB. Channel 0's state serves the whole
    // linked set.
    largestMagnitudes(detector, channelCount, kDetectorFloor, link, n);
    computeGains(0, link, link, n);
    makeupRamp.applyGain(link, n);
}

void Dynamics::processBlockLinked(float** in, float** detector, float** out, int32_t n) {
    // The gains of a usual block live on the stack, whose lines every instance shares and finds
    // in the cache, rather than in a buffer of this instance's own.
    alignas(16) float stackGains[kStackGainFrames];
    float* link = n <= kStackGainFrames ? stackGains : linkBuffer[0];
    // The gains are complete before any output is written, so the detector channels may share the
    // output buffers.
    linkedGains(detector, link, n);
    for (int32_t c = 0; c < channelCount; ++c)
        multiplySamples(in[c], link, out[c], n);
}

void Dynamics::processBlockLinkedLookAhead(float** in, float** detector, float** out, int32_t n) {
    delayInputs(in, n);
    processBlockLinked(delayedInput.channels(), detector, out, n);
}

void Dynamics::processBlockStereoLinkedLookAhead(float** in, float** detector, float** out, int32_t n) {
    delayInputs(in, n);
    alignas(16) float stackGains[2][kStackGainFrames];
    const bool onStack = n <= kStackGainFrames;
    // Detector and gains have separate buffers here. The fallback needs two link buffers, which
    // exist because this path is selected for two channels only.
    float* left = onStack ? stackGains[0] : linkBuffer[0];
    float* both = onStack ? stackGains[1] : linkBuffer[1];
    // The app side floors the detector like the other linked paths.
    const float floor = kAppSide ? kDetectorFloor : 0.0f;
    // With a floor of 0, silence reaches the gain variant as exactly 0, so a curve cannot count on
    // kDetectorFloor in this path.
    largestMagnitudes(detector, 2, floor, both, n);
    computeGains(0, both, left, n);
    makeupRamp.applyGain(left, n);
    for (int32_t c = 0; c < 2; ++c)
        multiplySamples(delayedInput[c], left, out[c], n);
}

float Dynamics::processSample(float sample, float detectorSample) {
    return (this->*samplePath)(sample, detectorSample);
}

float Dynamics::processSamplePlain(float x, float d) {
    // Each call moves the make-up ramp by one sample, so call it once per sample.
    return x * gain(0, std::fabs(d)) * makeupRamp.nextGain();
}

float Dynamics::processSampleBypass(float x, float) {
    return x;
}

float Dynamics::processSampleLookAhead(float x, float d) {
    return delays[0]->processSample(x) * gain(0, std::fabs(d)) * makeupRamp.nextGain();
}

float Dynamics::processSampleBypassLookAhead(float x, float) {
    return delays[0]->processSample(x);
}

void Dynamics::processFrame(const float* input, const float* detector, float* output) {
    (this->*framePath)(input, detector, output);
}

// All detector values are read before any output is written, so both may share one array. A NaN
// detector sample compares false in std::max and is passed over.
void Dynamics::processFrameLinked(const float* in, const float* d, float* out) {
    float m = kDetectorFloor;
    for (int32_t c = 0; c < channelCount; ++c)
        m = std::max(m, std::fabs(d[c]));
    // Taken once per frame, not per channel, so the ramp and channel 0's followers move at the
    // sample rate.
    const float g = gain(0, m) * makeupRamp.nextGain();
    for (int32_t c = 0; c < channelCount; ++c)
        out[c] = in[c] * g;
}

void Dynamics::processFrameBypass(const float* in, const float*, float* out) {
    for (int32_t c = 0; c < channelCount; ++c)
        out[c] = in[c];
}

void Dynamics::processFrameLookAhead(const float* in, const float* d, float* out) {
    float m = kDetectorFloor;
    for (int32_t c = 0; c < channelCount; ++c)
        m = std::max(m, std::fabs(d[c]));
    const float g = gain(0, m) * makeupRamp.nextGain();
    // Every channel's line takes one sample per frame, which keeps the channels aligned with each
    // other.
    for (int32_t c = 0; c < channelCount; ++c)
        out[c] = delays[size_t(c)]->processSample(in[c]) * g;
}

// Uses the same delay lines as the active path and leaves the followers and the make-up ramp where
// they stand.
void Dynamics::processFrameBypassLookAhead(const float* in, const float*, float* out) {
    for (int32_t c = 0; c < channelCount; ++c)
        out[c] = delays[size_t(c)]->processSample(in[c]);
}

} // namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE
