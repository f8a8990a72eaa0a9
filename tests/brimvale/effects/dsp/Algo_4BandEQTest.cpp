// The small effect API's four-band equaliser: band activity, limits, designs and the curve.

#include "brimvale/effects/dsp/GetEffect.h"

#if defined(BRIMVALE_SIDE_APP)

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <random>
#include <vector>

#include "brimvale/effects/dsp/Algo_4BandEQ.h"

using namespace Brimvale::DSP;

namespace {

constexpr int64_t kCurvePoints = 256;

// Parameter ids by band (bands 2 and 3 have no type).
struct BandIds {
    int64_t on, type, gain, frequency, q;
};
constexpr BandIds kBand[] = {{0, 1, 2, 3, 4}, {5, -1, 6, 7, 8}, {9, -1, 10, 11, 12}, {13, 14, 15, 16, 17}};

struct Equaliser {
    explicit Equaliser(int64_t channels = 2, float rate = 44100.0f) : algo(GetEffect(1)) {
        algo->setup(channels, rate);
        eq = dynamic_cast<Algo_4BandEQ*>(algo.get());
    }
    void set(int64_t id, float value) { algo->setParameter(id, value); }
    /** Band b on with type value t, gain and frequency. */
    void band(int b, float type, float gain, float frequency) {
        if (kBand[b].type >= 0) set(kBand[b].type, type);
        set(kBand[b].gain, gain);
        set(kBand[b].frequency, frequency);
        set(kBand[b].on, 1.0f);
    }
    std::vector<float> curve(int64_t count = kCurvePoints) {
        std::vector<float> out(size_t(count), -99.0f);
        algo->getCurve(Algo_4BandEQ::kCurveId, out.data(), count);
        return out;
    }
    /** A copy of the signal, processed in place on every channel. */
    std::vector<float> run(const std::vector<float>& signal) {
        std::vector<std::vector<float>> channels(size_t(eq->channels), signal);
        std::vector<float*> pointers;
        for (auto& c : channels)
            pointers.push_back(c.data());
        algo->process(pointers.data(), int64_t(signal.size()));
        return channels.back();
    }
    std::unique_ptr<iAlgo> algo;
    Algo_4BandEQ* eq;
};

std::vector<float> noise(size_t frames) {
    std::mt19937 generator(3);
    std::uniform_real_distribution<float> d(-0.5f, 0.5f);
    std::vector<float> samples(frames);
    for (float& s : samples)
        s = d(generator);
    return samples;
}

/** The curve point nearest to `hz` of a log-spaced curve over 20 Hz .. 19.8 kHz. */
float at(const std::vector<float>& curve, double hz) {
    const double position = std::log(hz / 20.0) / std::log(19800.0 / 20.0) * double(curve.size() - 1);
    return curve[size_t(std::lround(position))];
}

TEST(Algo_4BandEQTest, AfterSetupEveryBandIsAnOffBellAndTheEqualiserIsTransparent) {
    Equaliser e;
    for (int b = 0; b < 4; ++b) {
        EXPECT_EQ(e.eq->band(b).type, EQBandDesigner::kBell) << b;
        EXPECT_FALSE(e.eq->band(b).enabled) << b;
        EXPECT_EQ(e.eq->band(b).frequency, 100.0f) << b;
    }
    const std::vector<float> in = noise(1024);
    EXPECT_EQ(e.run(in), in);
    for (float dB : e.curve())
        ASSERT_EQ(dB, 0.0f);
}

TEST(Algo_4BandEQTest, BandActivityFollowsSwitchTypeAndGain) {
    struct Case {
        int band;
        float type, gain;
        bool on, active;
    };
    const Case cases[] = {
        {1, 0, 0.0f, true, false},   // bell at 0 dB
        {1, 0, 6.0f, true, true},    // bell boost
        {2, 0, -6.0f, false, false}, // switched off
        {0, 1, 0.0f, true, false},   // low shelf at 0 dB
        {3, 1, 3.0f, true, true},    // high shelf
        {0, 2, 0.0f, true, true},    // low cut, whatever its gain
        {3, 2, 0.0f, true, true},    // high cut
        {3, 2, 0.0f, false, false},  // high cut switched off
    };
    for (const Case& c : cases) {
        Equaliser e;
        e.band(c.band, c.type, c.gain, 1000.0f);
        if (!c.on) e.set(kBand[c.band].on, 0.0f);
        EXPECT_EQ(e.eq->band(c.band).active, c.active) << "band " << c.band << " type " << c.type;
        const std::vector<float> in = noise(512);
        EXPECT_EQ(e.run(in) != in, c.active) << "band " << c.band << " type " << c.type;
    }
}

TEST(Algo_4BandEQTest, GainSetWhileOffTakesEffectWhenSwitchedOn) {
    Equaliser e;
    e.set(kBand[1].frequency, 1000.0f);
    e.set(kBand[1].gain, 9.0f);
    EXPECT_FALSE(e.eq->band(1).active);
    e.set(kBand[1].on, 1.0f);
    EXPECT_NEAR(at(e.curve(), 1000.0), 9.0f, 0.2f);
    EXPECT_NE(e.run(noise(256)), noise(256));
}

TEST(Algo_4BandEQTest, FrequenciesAreLimitedBelowNyquistAndTheLowCutAbove50Hz) {
    struct Case {
        int band;
        float type, rate, frequency, stored;
    };
    const Case cases[] = {
        {1, 0, 44100.0f, 30000.0f, 22000.0f}, // bell: below Nyquist - 50
        {1, 0, 44100.0f, 20.0f, 20.0f},
        {3, 2, 44100.0f, 15000.0f, 15000.0f}, // high cut: where it is set
        {3, 2, 96000.0f, 40000.0f, 40000.0f},
        {3, 2, 44100.0f, 30000.0f, 22000.0f},
        {0, 2, 44100.0f, 20.0f, 50.0f}, // low cut: at least 50 Hz
        {0, 2, 44100.0f, 30000.0f, 22000.0f},
        {3, 1, 48000.0f, 30000.0f, 23950.0f}, // high shelf
    };
    for (const Case& c : cases) {
        Equaliser e(1, c.rate);
        e.band(c.band, c.type, 6.0f, c.frequency);
        EXPECT_EQ(e.algo->getParameter(kBand[c.band].frequency), c.stored)
            << "band " << c.band << " at " << c.frequency << " Hz, " << c.rate;
    }
}

TEST(Algo_4BandEQTest, BellBoostAndTheSameCutCancelInSeries) {
    for (float gain : {3.0f, 12.0f, 24.0f}) {
        Equaliser e;
        e.band(1, 0, gain, 2500.0f);
        e.band(2, 0, -gain, 2500.0f);
        e.set(kBand[1].q, 4.0f);
        e.set(kBand[2].q, 4.0f);
        for (float dB : e.curve())
            ASSERT_NEAR(dB, 0.0f, 1e-4f) << gain;
        const std::vector<float> in = noise(4096), out = e.run(in);
        for (size_t i = 0; i < in.size(); ++i)
            ASSERT_NEAR(out[i], in[i], 1e-4f) << gain << " dB, sample " << i;
    }
}

TEST(Algo_4BandEQTest, CurveShowsEachDesignAtItsFrequencies) {
    struct Case {
        int band;
        float type, gain, frequency;
        double probeHz;
        float expectedDb, tolerance;
    };
    const Case cases[] = {
        {1, 0, 12.0f, 1000.0f, 1000.0, 12.0f, 0.2f}, // bell centre
        {1, 0, 12.0f, 1000.0f, 20.0, 0.0f, 0.1f},    // bell far below
        {0, 1, 6.0f, 1000.0f, 20.0, 6.0f, 0.2f},     // low shelf below its corner
        {0, 1, 6.0f, 1000.0f, 19800.0, 0.0f, 0.1f},
        {3, 1, -6.0f, 1000.0f, 19800.0, -6.0f, 0.2f}, // high shelf above its corner
        {3, 1, -6.0f, 1000.0f, 20.0, 0.0f, 0.1f},
        {0, 2, 0.0f, 1000.0f, 20.0, -60.0f, 20.0f}, // low cut: 12 dB per octave below
        {0, 2, 0.0f, 1000.0f, 19800.0, 0.0f, 0.1f},
        {3, 2, 0.0f, 1000.0f, 19800.0, -70.0f, 20.0f}, // high cut: 12 dB per octave above
        {3, 2, 0.0f, 1000.0f, 20.0, 0.0f, 0.1f},
    };
    for (const Case& c : cases) {
        Equaliser e;
        e.band(c.band, c.type, c.gain, c.frequency);
        EXPECT_NEAR(at(e.curve(), c.probeHz), c.expectedDb, c.tolerance)
            << "band " << c.band << " type " << c.type << " at " << c.probeHz << " Hz";
    }
}

TEST(Algo_4BandEQTest, CurveAnswersOnlyItsIdAndOnePointSitsAt20Hz) {
    Equaliser e;
    e.band(0, 1, 12.0f, 1000.0f);
    std::vector<float> out(8, -99.0f);
    e.algo->getCurve(Algo_4BandEQ::kReset, out.data(), 8);
    e.algo->getCurve(Algo_4BandEQ::kCurveId, out.data(), 0);
    EXPECT_EQ(out, std::vector<float>(8, -99.0f));

    const std::vector<float> single = e.curve(1);
    EXPECT_FALSE(std::isnan(single[0]));
    EXPECT_FLOAT_EQ(single[0], e.curve()[0]);
}

/** The level in dB of a unit sine of `hz` after the equaliser, measured after it has settled. */
float sineGainDb(Equaliser& e, double hz, float rate) {
    constexpr size_t kFrames = 8192, kSettled = 4096;
    std::vector<float> sine(kFrames);
    for (size_t i = 0; i < kFrames; ++i)
        sine[i] = float(std::sin(2.0 * std::numbers::pi * hz * double(i) / double(rate)));
    const std::vector<float> out = e.run(sine);
    double in = 0.0, filtered = 0.0;
    for (size_t i = kSettled; i < kFrames; ++i) {
        in += double(sine[i]) * sine[i];
        filtered += double(out[i]) * out[i];
    }
    return float(10.0 * std::log10(filtered / in));
}

TEST(Algo_4BandEQTest, RenderedCutsAre3dBDownAtTheFrequencySet) {
    struct Case {
        int band;
        float rate, frequency;
        double passHz;
    };
    const Case cases[] = {
        {3, 44100.0f, 8000.0f, 2000.0},  {3, 44100.0f, 12000.0f, 3000.0}, {3, 44100.0f, 16000.0f, 4000.0},
        {3, 48000.0f, 16000.0f, 4000.0}, {0, 44100.0f, 100.0f, 400.0},    {0, 44100.0f, 1000.0f, 4000.0},
    };
    for (const Case& c : cases) {
        Equaliser e(1, c.rate);
        e.band(c.band, 2, 0.0f, c.frequency);
        EXPECT_NEAR(sineGainDb(e, c.frequency, c.rate), -3.01f, 0.2f) << c.frequency << " Hz at " << c.rate;
        EXPECT_NEAR(sineGainDb(e, c.passHz, c.rate), 0.0f, 0.3f) << c.frequency << " Hz at " << c.rate;
        EXPECT_NEAR(at(e.curve(), c.frequency), -3.01f, 0.3f) << "curve, " << c.frequency << " Hz";
    }
}

TEST(Algo_4BandEQTest, SilenceAfterASoundComesOutAsZerosNotSubnormals) {
    Equaliser e;
    e.band(0, 1, 12.0f, 80.0f); // a low shelf rings longest
    e.band(1, 0, 9.0f, 300.0f);
    e.band(3, 2, 0.0f, 10000.0f);
    e.run(noise(4096));
    std::vector<float> silence;
    for (int block = 0; block < 400; ++block)
        silence = e.run(std::vector<float>(512, 0.0f));
    for (float x : silence)
        ASSERT_EQ(x, 0.0f);
}

/** The frequency where a shelf of `gainDb` set at 1 kHz has half its gain in dB, from the curve
    of a fine grid of points. */
double shelfCornerHz(int band, float gainDb) {
    Equaliser e;
    e.band(band, 1, gainDb, 1000.0f);
    constexpr int64_t kPoints = 4096;
    const std::vector<float> curve = e.curve(kPoints);
    for (int64_t k = 0; k + 1 < kPoints; ++k) {
        const size_t i = size_t(band == 0 ? k : kPoints - 1 - k);
        if (std::fabs(curve[i]) < std::fabs(gainDb) * 0.5f)
            return std::exp(std::log(20.0) + double(i) * std::log(19800.0 / 20.0) / double(kPoints - 1));
    }
    return 0.0;
}

TEST(Algo_4BandEQTest, EveryGainChangesTheResponseByThatGain) {
    struct Case {
        int band;
        float type;
        double probeHz; // the bell's centre, below the low shelf, above the high shelf
    };
    const Case cases[] = {{1, 0, 1000.0}, {0, 1, 30.0}, {3, 1, 15000.0}};
    for (const Case& c : cases)
        for (float gain : {-0.5f, -0.3f, -0.1f, 0.1f, 0.3f, 0.5f, 0.79f, 0.8f, 2.9f, 3.0f, 3.5f, 6.0f, 12.0f}) {
            Equaliser e(1);
            e.band(c.band, c.type, gain, 1000.0f);
            const float measured = sineGainDb(e, c.probeHz, 44100.0f);
            EXPECT_NEAR(measured, gain, 0.03f + 0.02f * std::fabs(gain))
                << "band " << c.band << " type " << c.type << " gain " << gain;
            EXPECT_NEAR(at(e.curve(), c.probeHz), gain, 0.03f + 0.02f * std::fabs(gain));
        }
}

TEST(Algo_4BandEQTest, ShelfCornersGlideWithTheGain) {
    // In 0.1 dB steps the corner moves by at most a twentieth of an octave once the shelf is
    // audible (1 dB), and by at most a fifth below that, where it is barely defined.
    for (int band : {0, 3}) {
        double previous = shelfCornerHz(band, 0.2f);
        for (int tenths = 3; tenths <= 240; ++tenths) {
            const float gain = float(tenths) / 10.0f;
            const double corner = shelfCornerHz(band, gain);
            ASSERT_GT(corner, 0.0) << gain;
            EXPECT_LT(std::fabs(std::log2(corner / previous)), gain >= 1.0f ? 0.05 : 0.2)
                << "band " << band << ": " << previous << " Hz, then " << corner << " Hz at " << gain << " dB";
            previous = corner;
        }
    }
}

TEST(Algo_4BandEQTest, SteepShelvesKeepTheirShapes) {
    // From about 6 dB on a shelf reaches its fixed edge gain at its frequency, as before.
    for (float gain : {6.0f, 12.0f, 24.0f}) {
        Equaliser e;
        e.band(0, 1, gain, 1000.0f);
        EXPECT_NEAR(at(e.curve(), 1000.0), 2.93f, 0.15f) << gain;
    }
}

} // namespace

#endif
