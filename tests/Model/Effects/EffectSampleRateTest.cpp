// Every built-in effect sounds the same in Hz and in seconds at 44.1, 48 and 96 kHz: made at
// the rate, moved to it while running (as playback does), and restarted for a mixdown. The
// effects are made by their catalogue entries and set through the generic parameter setter.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <cstring>
#include <map>
#include <numbers>
#include <string>
#include <vector>

#include "Model/Effects/EffectCatalogue.h"
#include "Model/Effects/EffectMediator.h"
#include "Model/Effects/EffectParameters.h"
#include "Model/Effects/SNBrimvaleVeritone.h"
#include "Sonnery/Buses/SNBus.h"
#include "tests/Model/Effects/EffectTestSupport.h"

namespace tonaro::testing {
namespace {

constexpr float kBaseRate = 44100.0f;
constexpr float kRates[] = {44100.0f, 48000.0f, 96000.0f};
constexpr uint32_t kBlock = 512;
constexpr double kPi = std::numbers::pi;

// ---------------------------------------------------------------------------------------
// The probe: a signal defined in seconds, so that it holds the same sound at every rate.

double sweepPhase(double t, double seconds, double f0, double f1) {
    const double k = std::log(f1 / f0);
    return 2.0 * kPi * f0 * seconds / k * (std::exp(t * k / seconds) - 1.0);
}

/** A chord of four partials with 5 ms raised-cosine edges, `amplitude` each. */
double chord(double t, double length, double amplitude) {
    constexpr double kEdge = 0.005;
    if (t < 0.0 || t >= length) return 0.0;
    const double edge = std::min({1.0, t / kEdge, (length - t) / kEdge});
    const double shape = 0.5 - 0.5 * std::cos(kPi * edge);
    double sum = 0.0;
    for (double f : {220.0, 660.0, 1760.0, 5000.0})
        sum += std::sin(2.0 * kPi * f * t);
    return amplitude * shape * sum;
}

/** A log sweep 40 Hz..16 kHz, then a loud chord burst and a quiet one, each followed by
    silence for tails, echoes and releases. */
StereoSignal makeProbe(float rate) {
    constexpr double kSweep = 1.2, kLoudAt = 1.5, kLoudLength = 0.15, kQuietAt = 2.1, kQuietLength = 0.3;
    constexpr double kSeconds = 3.0;
    StereoSignal s(size_t(kSeconds * rate));
    for (size_t i = 0; i < s.frames(); ++i) {
        const double t = double(i) / rate;
        double x = 0.0;
        if (t < kSweep) {
            const double fade = std::min(1.0, (kSweep - t) / 0.005);
            x = 0.3 * fade * std::sin(sweepPhase(t, kSweep, 40.0, 16000.0));
        }
        x += chord(t - kLoudAt, kLoudLength, 0.15) + chord(t - kQuietAt, kQuietLength, 0.03);
        s.left[i] = float(x);
        s.right[i] = float(0.8 * x);
    }
    return s;
}

/** The probe at `rate`, made once per rate and copied. */
StereoSignal probeAt(float rate) {
    static std::map<float, StereoSignal> made;
    auto [known, added] = made.try_emplace(rate);
    if (added) known->second = makeProbe(rate);
    return known->second;
}

// ---------------------------------------------------------------------------------------
// The response: band powers of 30 ms frames every 10 ms, in third octaves of 160 Hz..16 kHz.

/** The twiddle factors of every stage of an `n`-point transform, stage after stage: for each
    length len = 2, 4, .. n, cos and sin of -2 pi k / len for k < len / 2. Made once per size. */
const std::vector<std::pair<double, double>>& twiddlesOf(size_t n) {
    static std::map<size_t, std::vector<std::pair<double, double>>> made;
    auto [known, added] = made.try_emplace(n);
    if (added) {
        for (size_t len = 2; len <= n; len <<= 1) {
            const double step = -2.0 * kPi / double(len);
            for (size_t k = 0; k < len / 2; ++k)
                known->second.emplace_back(std::cos(step * double(k)), std::sin(step * double(k)));
        }
    }
    return known->second;
}

/** In place, radix 2, of n points (a power of two), on separate real and imaginary parts. */
void fft(double* re, double* im, size_t n) {
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) {
            std::swap(re[i], re[j]);
            std::swap(im[i], im[j]);
        }
    }
    const std::pair<double, double>* twiddle = twiddlesOf(n).data();
    for (size_t len = 2; len <= n; len <<= 1) {
        const size_t half = len / 2;
        for (size_t k = 0; k < half; ++k, ++twiddle) {
            const double wr = twiddle->first, wi = twiddle->second;
            for (size_t p = k; p < n; p += len) {
                const size_t q = p + half;
                const double vr = re[q] * wr - im[q] * wi, vi = re[q] * wi + im[q] * wr;
                re[q] = re[p] - vr;
                im[q] = im[p] - vi;
                re[p] += vr;
                im[p] += vi;
            }
        }
    }
}

/** Points of the transform of a frame: bins of about 22 Hz at every rate. */
size_t fftSizeAt(float rate) {
    return rate > 50000.0f ? 4096 : 2048;
}

constexpr int kFirstBand = -8, kLastBand = 10; // third octaves 1000 Hz * 2^(k/3), 160 Hz..10 kHz
constexpr size_t kBands = size_t(kLastBand - kFirstBand + 1);
constexpr double kFrameSeconds = 0.03, kHopSeconds = 0.01;
constexpr double kRangeDb = 50.0; // cells quieter than this below the probe's loudest count as silent

/** The bins of a band with the share of each that lies in it. */
struct Band {
    size_t first = 0;
    std::vector<double> weights;
};

std::vector<Band> bandsAt(float rate) {
    const double width = double(rate) / double(fftSizeAt(rate));
    std::vector<Band> bands(kBands);
    for (size_t b = 0; b < kBands; ++b) {
        const double centre = 1000.0 * std::pow(2.0, double(kFirstBand + int(b)) / 3.0);
        const double lo = centre * std::pow(2.0, -1.0 / 6.0), hi = centre * std::pow(2.0, 1.0 / 6.0);
        bands[b].first = size_t(std::floor(lo / width + 0.5));
        for (size_t k = bands[b].first; (double(k) - 0.5) * width < hi; ++k)
            bands[b].weights.push_back(
                std::max(0.0, std::min(hi, (double(k) + 0.5) * width) - std::max(lo, (double(k) - 0.5) * width)) / width);
    }
    return bands;
}

/** Band powers in dB of both channels, frame by frame (Hann frames of 30 ms every 10 ms). The
    two real channels go through one complex transform, the left as its real part and the
    right as its imaginary part, and are told apart by the symmetry of a real signal's
    spectrum. */
std::array<std::vector<double>, 2> bandPowersOf(const StereoSignal& x, float rate) {
    const size_t window = size_t(std::lround(kFrameSeconds * rate));
    const size_t frames = size_t(double(x.frames()) / rate / kHopSeconds) - 3;
    const std::vector<Band> bands = bandsAt(rate);
    std::vector<double> w(window);
    double windowPower = 0.0;
    for (size_t i = 0; i < window; ++i) {
        w[i] = 0.5 - 0.5 * std::cos(2.0 * kPi * double(i) / double(window));
        windowPower += w[i] * w[i];
    }
    std::array<std::vector<double>, 2> out;
    for (std::vector<double>& channel : out)
        channel.reserve(frames * kBands);
    const size_t n = fftSizeAt(rate);
    std::vector<double> reals(n), imags(n);
    double* re = reals.data();
    double* im = imags.data();
    for (size_t f = 0; f < frames; ++f) {
        const size_t start = size_t(std::lround(double(f) * kHopSeconds * rate));
        std::fill_n(re, n, 0.0);
        std::fill_n(im, n, 0.0);
        for (size_t i = 0; i < window && start + i < x.frames(); ++i) {
            re[i] = double(x.left[start + i]) * w[i];
            im[i] = double(x.right[start + i]) * w[i];
        }
        fft(re, im, n);
        for (const Band& band : bands) {
            double power[2] = {0.0, 0.0};
            const double* weight = band.weights.data();
            for (size_t j = 0, k = band.first; j < band.weights.size(); ++j, ++k) {
                const size_t mirror = (n - k) % n;
                // Left: (Z[k] + conj Z[n - k]) / 2; right: (Z[k] - conj Z[n - k]) / 2i.
                const double leftRe = re[k] + re[mirror], leftIm = im[k] - im[mirror];
                const double rightRe = im[k] + im[mirror], rightIm = re[mirror] - re[k];
                power[0] += weight[j] * 0.25 * (leftRe * leftRe + leftIm * leftIm);
                power[1] += weight[j] * 0.25 * (rightRe * rightRe + rightIm * rightIm);
            }
            for (int c = 0; c < 2; ++c)
                out[size_t(c)].push_back(10.0 *
                                         std::log10(2.0 * power[c] / (double(n) * windowPower) + 1e-20));
        }
    }
    return out;
}

/** The effect's response: per cell of time and band, the output's level over the probe's,
    both floored at kRangeDb below the probe's loudest cell. */
struct Response {
    std::vector<double> gain[2];
};

Response responseOf(const StereoSignal& out, float rate) {
    static std::map<float, std::array<std::vector<double>, 2>> probes; // band powers of the probe by rate
    auto [known, added] = probes.try_emplace(rate);
    if (added) known->second = bandPowersOf(probeAt(rate), rate);
    const std::array<std::vector<double>, 2> powers = bandPowersOf(out, rate);
    Response r;
    for (int c = 0; c < 2; ++c) {
        const std::vector<double>& in = known->second[size_t(c)];
        const std::vector<double>& o = powers[size_t(c)];
        const double floor = *std::max_element(in.begin(), in.end()) - kRangeDb;
        for (size_t i = 0; i < in.size(); ++i) r.gain[c].push_back(std::max(o[i], floor) - std::max(in[i], floor));
    }
    return r;
}

/** The largest of the bands' mean absolute gain differences, in dB. */
double responseDistance(const Response& a, const Response& b) {
    double worst = 0.0;
    for (int c = 0; c < 2; ++c) {
        const size_t n = std::min(a.gain[c].size(), b.gain[c].size());
        for (size_t band = 0; band < kBands; ++band) {
            double sum = 0.0;
            size_t cells = 0;
            for (size_t i = band; i < n; i += kBands) {
                if (a.gain[c][i] == 0.0 && b.gain[c][i] == 0.0) continue; // silent in both
                sum += std::abs(a.gain[c][i] - b.gain[c][i]);
                ++cells;
            }
            if (cells) worst = std::max(worst, sum / double(cells));
        }
    }
    return worst;
}

// ---------------------------------------------------------------------------------------
// The effects with settings that make their sound depend on frequencies and times.

struct Setting {
    uint32_t index;
    float value;
};

struct RateRow {
    const char* className;
    std::vector<Setting> settings;
    /** Nothing of the probe's response shows a design held at another rate (no rate in the
        sound, or time constants shorter than the response's frames). */
    bool stuckUnheard = false;
    /** Why the design itself makes the sound differ between rates (numbers held in frames or
        in shares of the rate, or shaping per sample whose harmonics fold back elsewhere at each
        rate): only the paths to a rate are compared with the effect made at it. */
    const char* rateDependentDesign = nullptr;
    /** A rate dependence measured and not yet mended: the comparison is skipped, saying so. */
    const char* openRateFault = nullptr;
    /** The first block after a zero-length one differs for a reason not yet examined. */
    const char* openMixFault = nullptr;
};

void PrintTo(const RateRow& row, std::ostream* out) {
    *out << row.className;
}

const std::vector<RateRow>& rateRows() {
    static const std::vector<RateRow> rows = {
        {.className = "SNDravikHallReverb", .settings = {{0, 0.5f}, {11, 0.5f}, {14, 0.5f}, {100, 0.3f}}},
        {"SNDelay", {{0, 0.5f}, {3, 0.5f}}},
        {"SNDravikShelfEQ", {{8, 0.9f}, {9, 0.1f}}},
        {.className = "SNDravikChorus", .settings = {{0, 0.5f}, {1, 0.5f}, {2, 0.7f}}},
        {.className = "SNFilter", .settings = {{0, 1.0f}, {123, 0.0f}, {124, 0.4f}, {125, 0.6f}}, .rateDependentDesign = "the normalised cut-off runs from 150 Hz at 0 to a quarter of the sample rate at 1"},
        {.className = "SNDravikCompressor", .settings = {{4, 0.2f}, {5, 0.3f}, {6, 0.3f}, {126, 0.8f}}, .stuckUnheard = true},
        {.className = "SNDravikOverdrive", .settings = {{0, 1.0f}, {7, 0.6f}}, .rateDependentDesign = "its shaper works per sample, as its design gives it, without oversampling (s = (drive x + bias)^2 - 0.5, then s - s^2 up to 0.25): its harmonics above the Nyquist frequency fold back, elsewhere at each rate, so made at 48 kHz it differs by 2.5 dB, at 96 kHz by 2.8 dB, in every band; its DC follower keeps its time in seconds"},
        {.className = "SNDravikAmpSim", .settings = {{0, 1.0f}, {7, 0.5f}, {9, 0.7f}, {127, 2.0f}}, .rateDependentDesign = "its saturation clips per sample, as its design gives it, without oversampling (drive x limited to -0.3..0.6): its harmonics above the Nyquist frequency fold back, elsewhere at each rate, so made at 48 kHz it differs by 2.6 dB, at 96 kHz by 4.2 dB, in every band; its filters keep their poles in Hz"},
        {.className = "SNDravikPhaser", .settings = {{0, 0.5f}, {1, 0.5f}, {2, 0.7f}, {3, 0.5f}}},
        {.className = "SNDravikFlanger", .settings = {{0, 0.5f}, {1, 0.5f}, {2, 0.7f}, {3, 0.5f}}},
        {"SNBrimvaleVeritone",
         {{0, 1.0f}, {108, 1.0f}, {109, 12.0f}, {110, 1000.0f}, {111, 2.0f}, {118, 1.0f}, {122, 2.0f}, {120, 8000.0f}}},
        {.className = "SNBrimvaleBrickwall", .settings = {{0, 1.0f}, {128, -14.0f}, {129, 80.0f}}, .stuckUnheard = true},
        {.className = "SNPhaseInverter", .settings = {{0, 1.0f}}, .stuckUnheard = true},
        {.className = "SNDravikGate", .settings = {{4, 0.5f}, {5, 0.4f}, {6, 0.4f}, {130, 0.8f}}, .stuckUnheard = true},
        {.className = "SNDravikTapeDelay", .settings = {{0, 0.5f}, {11, 0.3f}, {3, 0.4f}}},
        {"SNDravikStereoDelay", {{0, 0.5f}, {11, 0.3f}, {3, 0.4f}, {14, 0.5f}}},
        {"SNDravikLongDelay", {{0, 0.5f}, {11, 0.3f}, {3, 0.4f}, {14, 0.5f}}},
        {"SNDravikStereoWidth", {{15, 0.9f}, {11, 0.5f}, {8, 0.8f}, {9, 0.2f}}},
        {.className = "SNDravikNonLinearReverb", .settings = {{0, 0.5f}, {11, 0.5f}, {8, 0.3f}, {9, 0.7f}}, .rateDependentDesign = "the gate time is counted in units of 2520 frames, truncated, and the comb spacings in halves of it once it is above 5 units: at 96 kHz and time 1 the gate is 45360 frames"},
        {.className = "SNDravikEarlyReflections", .settings = {{0, 0.5f}, {11, 0.5f}, {8, 0.3f}, {9, 0.7f}}},
        {.className = "SNDravikPanTremolo", .settings = {{0, 1.0f}, {1, 0.6f}, {17, 0.5f}, {18, 0.5f}}},
        {.className = "SNDravikRotarySpeaker", .settings = {{0, 1.0f}, {19, 0.3f}, {20, 0.7f}}},
        {.className = "SNDravikBitReduction", .settings = {{0, 1.0f}, {1, 0.5f}, {2, 0.5f}, {142, 0.0f}}, .rateDependentDesign = "a value is held for trunc(rate / (48000 rate^3 + 1000)) + 1 whole frames and approached in steps of 1.5 over that count, so made at 48 kHz, with the same 7 frames as at 44.1 kHz, it differs by 18 dB"},
        {"SNDravikTalkBox", {{0, 1.0f}, {1, 0.5f}, {2, 0.7f}, {143, 3.0f}}},
        {.className = "SNDravikWahPedal", .settings = {{0, 1.0f}, {1, 0.5f}, {2, 0.7f}, {22, 0.6f}}, .rateDependentDesign = "the resonator's soft limit acts on the position per sample, as its design gives it, without oversampling (above 0.5 it becomes 0.25, below it p - p^2): its harmonics fold back at 44.1 kHz and not at 96 kHz, so made at 96 kHz it differs by 1.7 dB in the bands of 6.3 to 10 kHz (1.5 dB with the limit off), its filters, glide, envelope steps and limit kept in Hz and seconds"},
        {.className = "SNDravikEnhancer", .settings = {{148, 0.8f}, {149, 0.4f}, {150, 0.8f}, {151, 0.4f}}},
        {.className = "SNBrimvaleBeatloom", .settings = {{172, 1.0f}, {123, 0.0f}, {124, 0.4f}, {125, 0.5f}}, .rateDependentDesign = "its filter's normalised cut-off runs from 150 Hz at 0 to a quarter of the sample rate at 1"},
        {.className = "SNBrimvaleChannelStrip", .settings = {{173, 0.0f}, {174, 0.3f}, {175, 0.6f}, {176, 0.0f}, {180, 0.3f}, {193, 0.0f}}, .rateDependentDesign = "its high cut is the cookbook low-pass of the bilinear transform (w0 = 2 pi f / fs, alpha = sin w0 / (2 Q), Q 0.7432), whose response falls to nothing at the Nyquist frequency: at 2166 Hz it is 29.8 dB down at 10 kHz at 44.1 kHz and 27.2 dB at 96 kHz, so made at 96 kHz it differs by 2.4 dB in the bands of 6.3 to 10 kHz (2.1 dB with the compressor and saturation off)"},
        {.className = "SNBrimvaleChambraSE", .settings = {{0, 0.5f}, {11, 0.5f}, {100, 0.3f}}, .rateDependentDesign = "its taps lie on whole frames of a prime ring of rate x size x taps frames, so made at 48 kHz the tail's fine structure differs by 1.8 dB, and its treble decay ratio holds at the Nyquist frequency, so made at 96 kHz its treble decays longer (1.9 dB)"},
        {.className = "SNDravikLimiter", .settings = {{5, 0.3f}, {6, 0.4f}, {7, 0.7f}}, .stuckUnheard = true},
    };
    return rows;
}

/** How the effect comes to the rate it renders at. */
enum class Path {
    Made,     // on a bus of that rate from the start
    Playback, // a first block at 44.1 kHz, then the bus's rate changes
    Mixdown,  // as Playback, then the set restarts for a mixdown
};

struct Rendering {
    std::shared_ptr<SNEffectTemplate> effect;
    std::shared_ptr<SNBus> bus;
};

Rendering makeOnBus(const RateRow& row, float rate) {
    const EffectCatalogue::Entry* entry = EffectCatalogue::entryForClassName(row.className);
    if (!entry) return {};
    Rendering r{entry->make(), std::make_shared<SNBus>()};
    r.bus->setSampleRate(rate);
    r.bus->addEffect(r.effect);
    r.effect->setChannels(2);
    r.effect->setEnabled(true);
    for (const Setting& s : row.settings)
        EXPECT_TRUE(EffectParameters::set(*r.effect, s.index, s.value)) << row.className << " index " << s.index;
    return r;
}

StereoSignal renderProbe(const RateRow& row, float rate, Path path) {
    Rendering r = makeOnBus(row, path == Path::Made ? rate : kBaseRate);
    StereoSignal probe = probeAt(rate);
    if (!r.effect) return probe;
    if (path != Path::Made) {
        StereoSignal first = probeAt(kBaseRate);
        renderBlock(*r.effect, first, 0, kBlock);
        r.bus->setSampleRate(rate);
        if (path == Path::Mixdown) EffectMediator::restartEffectsOfTheSet({r.bus});
    }
    renderInBlocks(*r.effect, probe, kBlock);
    return probe;
}

/** The fault the test is there to catch: an effect that keeps the design of 44.1 kHz while
    it is given the frames of `rate`. */
StereoSignal renderStuckAtBaseRate(const RateRow& row, float rate) {
    Rendering r = makeOnBus(row, kBaseRate);
    StereoSignal probe = probeAt(rate);
    if (r.effect) renderInBlocks(*r.effect, probe, kBlock);
    return probe;
}

// Sound that follows the rate stays within this of the 44.1 kHz rendering; an effect held
// at 44.1 kHz is farther away at 48 kHz.
constexpr double kSameSound = 1.5;

class EffectSampleRate : public ::testing::TestWithParam<RateRow> {};

TEST_P(EffectSampleRate, SoundsTheSameInHzAtEveryRateOnEveryPath) {
    // At each rate, the effect moved to it (playback) and restarted there (mixdown) sounds as
    // one made at that rate, and that one as the one made at 44.1 kHz, unless its design is
    // held in frames.
    const RateRow& row = GetParam();
    ASSERT_NE(EffectCatalogue::entryForClassName(row.className), nullptr);
    if (row.openRateFault) GTEST_SKIP() << row.className << ": " << row.openRateFault;
    const StereoSignal referenceOut = renderProbe(row, kBaseRate, Path::Made);
    ASSERT_TRUE(std::isfinite(peakOf(referenceOut, 0, referenceOut.frames())));
    ASSERT_GT(peakOf(referenceOut, 0, referenceOut.frames()), 0.01f);
    const Response reference = responseOf(referenceOut, kBaseRate);
    for (float rate : kRates) {
        const Response made = rate == kBaseRate ? reference : responseOf(renderProbe(row, rate, Path::Made), rate);
        if (!row.rateDependentDesign)
            EXPECT_LT(responseDistance(reference, made), kSameSound) << row.className << " made at " << rate << " Hz";
        for (Path path : {Path::Playback, Path::Mixdown}) {
            if (path == Path::Playback && rate == kBaseRate) continue; // no change to follow
            const StereoSignal out = renderProbe(row, rate, path);
            if (path == Path::Playback)
                writeWav(renderFolder() / (std::string("rate-") + row.className + "-" + std::to_string(int(rate)) + ".wav"),
                         out, uint32_t(rate));
            EXPECT_LT(responseDistance(made, responseOf(out, rate)), kSameSound)
                << row.className << " at " << rate << " Hz, " << (path == Path::Playback ? "playback" : "mixdown");
        }
    }
    if (row.stuckUnheard || row.rateDependentDesign) return;
    const StereoSignal stuck = renderStuckAtBaseRate(row, 96000.0f);
    const double d = responseDistance(reference, responseOf(stuck, 96000.0f));
    EXPECT_GT(d, kSameSound) << row.className << ": the settings leave a rate fault unheard";
}

TEST_P(EffectSampleRate, MixSetBeforeTheFirstBlockHoldsFromItsFirstFrame) {
    // A zero-length block completes a pending mix change, so `settled` plays the mix from
    // its first frame; an effect that glides from its default in the first block differs.
    const RateRow& row = GetParam();
    if (row.openMixFault) GTEST_SKIP() << row.className << ": " << row.openMixFault;
    for (float mix : {0.0f, 0.3f, 1.0f}) {
        Rendering first = makeOnBus(row, kBaseRate), settled = makeOnBus(row, kBaseRate);
        ASSERT_TRUE(first.effect && settled.effect);
        EffectParameters::set(*first.effect, 0, mix);
        EffectParameters::set(*settled.effect, 0, mix);
        StereoSignal none(1);
        float* buffers[2] = {none.left.data(), none.right.data()};
        settled.effect->renderBuffer(buffers, 0);
        StereoSignal a = probeAt(kBaseRate), b = a;
        a.left.resize(4 * kBlock);
        a.right.resize(4 * kBlock);
        b.left.resize(4 * kBlock);
        b.right.resize(4 * kBlock);
        renderInBlocks(*first.effect, a, kBlock);
        renderInBlocks(*settled.effect, b, kBlock);
        float worst = 0.0f;
        for (size_t i = 0; i < a.frames(); ++i)
            worst = std::max({worst, std::abs(a.left[i] - b.left[i]), std::abs(a.right[i] - b.right[i])});
        EXPECT_LT(worst, 1e-5f) << row.className << " with the mix at " << mix;
    }
}

TEST(EffectSampleRateCurve, TheEqPanelCurveFollowsARateChange) {
    // The curve is drawn from a second algorithm; it must show the band where it sounds.
    constexpr uint32_t kPoints = 64;
    const RateRow eq{"SNBrimvaleVeritone", {{108, 1.0f}, {109, 12.0f}, {110, 1000.0f}, {111, 2.0f}}};
    for (float rate : {48000.0f, 96000.0f}) {
        Rendering moved = makeOnBus(eq, kBaseRate), made = makeOnBus(eq, rate);
        auto& movedEq = dynamic_cast<SNBrimvaleVeritone&>(*moved.effect);
        std::vector<float> before(kPoints), after(kPoints), expected(kPoints);
        movedEq.getCurvePoints(before.data(), kPoints);
        moved.bus->setSampleRate(rate);
        movedEq.getCurvePoints(after.data(), kPoints);
        dynamic_cast<SNBrimvaleVeritone&>(*made.effect).getCurvePoints(expected.data(), kPoints);
        for (uint32_t i = 0; i < kPoints; ++i) EXPECT_NEAR(after[i], expected[i], 1e-3f) << rate << " Hz, point " << i;
    }
}

TEST(EffectSampleRateRows, CoverEveryBuiltInEffectOfTheCatalogue) {
    for (const EffectCatalogue::Entry& entry : EffectCatalogue::entries()) {
        if (entry.typeId == 0) continue; // hosted and inter-app effects
        const auto& rows = rateRows();
        EXPECT_TRUE(std::any_of(rows.begin(), rows.end(),
                                [&](const RateRow& r) { return std::strcmp(r.className, entry.className) == 0; }))
            << entry.className;
    }
}

INSTANTIATE_TEST_SUITE_P(BuiltInEffects, EffectSampleRate, ::testing::ValuesIn(rateRows()),
                         [](const ::testing::TestParamInfo<RateRow>& info) { return std::string(info.param.className); });

} // namespace
} // namespace tonaro::testing
