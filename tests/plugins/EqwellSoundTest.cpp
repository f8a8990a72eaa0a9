// The equaliser's sound through its C API and its process functions: the band's gain at three
// rates, every parameter acting, band design limits, bypass and the offline sweep render.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "plugins/eqwell/EqwnAlg.h"
#include "quarvilib/runtime/ZCPluginAPICallParams.h"
#include "tests/plugins/EqwellInstance.h"
#include "tests/support/TempHome.h"

namespace qr = qrQuarviV12_6_0_140;
namespace P = qr::EqwnParams;
using tonaro::testing::EqwellApi;
using tonaro::testing::EqwellInstance;
using tonaro::testing::EqwellVariant;
using tonaro::testing::EqwellVariants;
using tonaro::testing::GainAt;
using tonaro::testing::ResourceManagerScope;
using tonaro::testing::Sine;

namespace {

// Renders test signals through complete equaliser instances and measures what comes out: gain at a
// frequency, difference from an unchanged twin, or exact equality with the input. Parameters are
// set as real-world values that are first converted to control states, and the changes reach the
// process code through the instance's host. Some tests look at the coefficient image or at the
// returned buffer chain instead of the sound. A chain handed back by an update is passed on to
// ExecuteAndReturn, and the live buffer count must then be back at zero.
const EqwellVariant& Variant(const char* subType) {
    for (const auto& variant : EqwellVariants())
        if (std::string(variant.subType) == subType) return variant;
    // A sub-type that is not in the list yields the first variant, so the names used by the tests
    // must match the list exactly.
    return EqwellVariants().front();
}

class EqwellSoundTest : public ::testing::Test {
protected:
    /** Sets a band parameter of channel `ch` to a real-world value. */
    static void SetBand(EqwellInstance& eq, int ch, int band, P::EBandRole role, double value) {
        const unsigned long index = P::Band(ch, band, role);
        // SetState takes a control state, not decibels or hertz, so the value is converted for
        // this very parameter first.
        eq.SetState(index, eq.StateFor(index, value));
    }
    /** A +9 dB bell of Q 4 at the frequency on both channels' band. */
    static void BoostBothChannels(EqwellInstance& eq, int band, double frequency) {
        for (int ch = 0; ch < 2; ++ch) {
            SetBand(eq, ch, band, P::kFrequency, frequency);
            SetBand(eq, ch, band, P::kQ, 4.0);
            SetBand(eq, ch, band, P::kGain, 9.0);
        }
    }
    // Lives as long as the test object, so it outlasts the instances, which are locals of the test
    // bodies.
    ResourceManagerScope resources_;
};

TEST_F(EqwellSoundTest, ABellBoostsItsBandAndNothingFarFromItAtEveryRate) {
    for (const int rate : {44100, 48000, 96000}) {
        EqwellInstance eq(Variant("EQAS"), rate);
        ASSERT_EQ(eq.Bound(), 0);
        BoostBothChannels(eq, 4, 1000.0);
        struct Probe {
            double frequency;
            double gain;
            double tolerance;
        };
        // The outer probes lie about four octaves from the bell, where a Q of 4 leaves almost no
        // gain. 15 kHz is also still below half of the lowest rate, 22,050 Hz.
        for (const Probe probe : {Probe{1000.0, 9.0, 0.15}, Probe{60.0, 0.0, 0.3}, Probe{15000.0, 0.0, 0.3}}) {
            const auto in = Sine(2, rate, probe.frequency, 0.4);
            const auto out = eq.Render(in);
            for (int ch = 0; ch < 2; ++ch)
                EXPECT_NEAR(GainAt(in[std::size_t(ch)], out[std::size_t(ch)], probe.frequency, rate), probe.gain, probe.tolerance)
                    << rate << " Hz rate, " << probe.frequency << " Hz, channel " << ch;
        }
    }
}

TEST_F(EqwellSoundTest, EveryParameterChangesTheOutput) {
    struct Change {
        const char* name;
        unsigned long index;
        double value;
    };
    const Change changes[] = {
        {"on", P::Band(0, 0, P::kOn), 0.0},        {"type", P::Band(0, 1, P::kType), 2.0},
        {"gain", P::Band(0, 1, P::kGain), -5.0},   {"frequency", P::Band(0, 0, P::kFrequency), 2000.0},
        {"Q", P::Band(0, 1, P::kQ), 4.0},          {"right gain", P::Band(1, 0, P::kGain), 3.0},
        {"input gain", P::kInGain, -6.0},          {"right input gain", P::kInGain + 1, 4.0},
        {"output gain", P::kOutGain, 6.0},         {"right output gain", P::kOutGain + 1, -3.0},
        {"polarity", P::kPolarity, 1.0},           {"right polarity", P::kPolarity + 1, 1.0},
        {"precision", P::kPrecision, 0.0}};
    for (const Change& change : changes) {
        // Both instances are new for each change and get the same settings, so the one changed
        // parameter is the only cause of a difference.
        EqwellInstance changed(Variant("EQ2S"), 48000);
        EqwellInstance baseline(Variant("EQ2S"), 48000);
        for (EqwellInstance* eq : {&changed, &baseline})
            for (int ch = 0; ch < 2; ++ch)
                for (int band = 0; band < 2; ++band) {
                    SetBand(*eq, ch, band, P::kFrequency, 700.0 * (band + 1));
                    // Both bands need a gain other than zero: on a flat bell, switching off or
                    // moving the frequency or Q would make no audible change.
                    SetBand(*eq, ch, band, P::kGain, 6.0);
                }
        auto in = Sine(2, 48000, 1500.0, 0.2);
        const auto extra = Sine(2, 48000, 330.0, 0.2);
        for (int ch = 0; ch < 2; ++ch)
            for (std::size_t n = 0; n < in[0].size(); ++n) in[std::size_t(ch)][n] += extra[std::size_t(ch)][n];
        // Both play the same signal first, so the change is made with equal histories and after
        // the start-up.
        changed.Render(in);
        baseline.Render(in);
        changed.SetState(change.index, changed.StateFor(change.index, change.value));
        const auto a = changed.Render(in);
        const auto b = baseline.Render(in);
        double difference = 0;
        for (int ch = 0; ch < 2; ++ch)
            for (std::size_t n = 0; n < a[0].size(); ++n) difference = std::max(difference, double(std::fabs(a[std::size_t(ch)][n] - b[std::size_t(ch)][n])));
        // The precision setting needs only some difference, however small; the others must move at
        // least one sample by more than 1e-3.
        EXPECT_GT(difference, change.index == P::kPrecision ? 0.0 : 1e-3) << change.name;
    }
}

TEST_F(EqwellSoundTest, MonoVariantsIgnoreTheRightChannelsParameters) {
    EqwellInstance eq(Variant("EQ4M"), 48000);
    ASSERT_EQ(eq.Bound(), 0);
    const EqwellApi& api = EqwellApi::Get();
    // Four right-channel parameters and, last, the sixth band of the left channel, which a
    // four-band variant does not have either.
    for (const unsigned long index : {P::Band(1, 0, P::kGain), P::Band(1, 3, P::kFrequency), P::kInGain + 1,
                                      P::kOutGain + 1, P::Band(0, 5, P::kGain)}) {
        qr::ZPAPI_PROCESS_MEMORY::BUFFER_HEADER* chain = nullptr;
        api.UpdatePar(&eq.Record(), unsigned(index), 900, &chain);
        // A null chain means that the update has nothing to send to the process code.
        EXPECT_EQ(chain, nullptr) << index;
    }
}

TEST_F(EqwellSoundTest, BandDesignLimitsFrequencyAndQAndRewritesTheParameters) {
    EqwellInstance eq(Variant("EQ1S"), 48000);
    ASSERT_EQ(eq.Bound(), 0);
    SetBand(eq, 0, 0, P::kFrequency, 30000.0);
    // The limit is 0.4999 of the sample rate: 0.4999 * 48000 = 23995.2. Value returns the limited
    // frequency, so the parameter itself was rewritten and not just the design.
    EXPECT_NEAR(eq.Value(P::Band(0, 0, P::kFrequency)), 23995.2, 1e-9);
    // Brought down first because the lowest Q allowed depends on the frequency.
    SetBand(eq, 0, 0, P::kFrequency, 8000.0);
    SetBand(eq, 0, 0, P::kQ, 0.5);
    // 8 kHz as the integer state gives it; Q becomes 3.999 f / fs (0.6665 at exactly 8 kHz).
    const double frequency = eq.Value(P::Band(0, 0, P::kFrequency));
    EXPECT_NEAR(frequency, 8000.0, 10.0);
    EXPECT_NEAR(eq.Value(P::Band(0, 0, P::kQ)), 3.999 * frequency / 48000.0, 1e-4);
}

TEST_F(EqwellSoundTest, ASwitchedOffBandIsAnIdentitySectionAndGainsSitInTheEndBands) {
    EqwellInstance eq(Variant("EQ3M"), 48000);
    ASSERT_EQ(eq.Bound(), 0);
    // Given a gain before it is switched off, so an identity section can only come from the
    // switch.
    SetBand(eq, 0, 1, P::kGain, 7.0);
    SetBand(eq, 0, 1, P::kOn, 0.0);
    eq.SetState(P::kInGain, eq.StateFor(P::kInGain, 6.0));
    eq.SetState(P::kOutGain, eq.StateFor(P::kOutGain, -6.0));
    // Taken after the last SetState, because it refers to the image that is active at this moment.
    const auto& coefs = eq.Host().fCoefs[eq.Host().activeCoefImage];
    auto coef = [&](int band, int k) {
        double v;
        std::memcpy(&v, coefs.data() + eq.Layout().Coef(band, 0, k), 8);
        return v;
    };
    EXPECT_EQ(coef(1, 0), 1.0);
    // The feedback coefficients are stored negated, so these two checks say that numerator and
    // denominator are equal. With b0 at 1 the section passes its input unchanged.
    EXPECT_EQ(coef(1, 1), -coef(1, 3));
    EXPECT_EQ(coef(1, 2), -coef(1, 4));
    // A flat band 0 carries the input factor, a flat band 2 the output factor.
    EXPECT_NEAR(coef(0, 0), std::pow(10.0, 6.0 / 20), 1e-6);
    EXPECT_NEAR(coef(2, 0), std::pow(10.0, -6.0 / 20), 1e-6);
}

TEST_F(EqwellSoundTest, PrecisionResendsEveryBandOfEveryChannelInOneChain) {
    for (const char* subType : {"EQ4S", "EQ6M"}) {
        const EqwellVariant& variant = Variant(subType);
        EqwellInstance eq(variant, 48000);
        ASSERT_EQ(eq.Bound(), 0);
        qr::ZPAPI_PROCESS_MEMORY::BUFFER_HEADER* chain = nullptr;
        EqwellApi::Get().UpdatePar(&eq.Record(), unsigned(P::kPrecision), 0, &chain);
        // One buffer more than there are sections: 1 + 2 * 4 = 9 for the stereo variant and 1 + 1
        // * 6 = 7 for the mono one.
        EXPECT_EQ(eq.ExecuteAndReturn(chain), 1 + variant.channels * variant.bands) << subType;
        // Each buffer of the chain has been given back once it was executed.
        EXPECT_EQ(eq.Host().liveBuffers, 0);
    }
}

TEST_F(EqwellSoundTest, BypassFadesToTheInputAndHoldsChangesBackUntilTheNextFullUpdate) {
    EqwellInstance eq(Variant("EQAM"), 48000);
    ASSERT_EQ(eq.Bound(), 0);
    SetBand(eq, 0, 4, P::kGain, 9.0);
    EqwellApi::Get().SetBypass(&eq.Record(), true);
    // SetBypass is followed by a full update both here and when bypass is lifted below.
    EqwellApi::Get().UpdateAlg(&eq.Record());
    const auto in = Sine(1, 48000, 1000.0, 0.6);
    const auto out = eq.Render(in);
    // The signal lasts 0.6 s and the fade about half a second, so the last 512 samples must equal
    // the input exactly.
    const std::size_t tail = in[0].size() - 512;
    for (std::size_t n = tail; n < in[0].size(); ++n) ASSERT_EQ(out[0][n], in[0][n]) << n;
    qr::ZPAPI_PROCESS_MEMORY::BUFFER_HEADER* chain = nullptr;
    EqwellApi::Get().UpdatePar(&eq.Record(), unsigned(P::Band(0, 4, P::kGain)), 100, &chain);
    // While bypassed, the change is stored but gives no chain.
    EXPECT_EQ(chain, nullptr);
    EqwellApi::Get().SetBypass(&eq.Record(), false);
    EqwellApi::Get().UpdateAlg(&eq.Record());
    const auto back = eq.Render(Sine(1, 48000, 1000.0, 0.4));
    // A level below -5 dB shows that the state of 100 sent during bypass is now in force; the
    // earlier setting would have given a boost of 9 dB.
    EXPECT_LT(GainAt(Sine(1, 48000, 1000.0, 0.4)[0], back[0], 1000.0, 48000), -5.0);
}

TEST_F(EqwellSoundTest, AutoTrimKeepsTheOutputGainOnItsGridAndBelowTwelveDecibels) {
    EqwellInstance eq(Variant("EQ2S"), 48000);
    ASSERT_EQ(eq.Bound(), 0);
    for (const double start : {-10.0, 10.0}) {
        eq.SetState(P::kOutGain, eq.StateFor(P::kOutGain, start));
        eq.Algorithm().Meters_ExecuteTrim(4.0);
        for (const unsigned long index : {P::kOutGain, P::kOutGain + 1}) {
            // The state must be a whole number, so the trimmed gain still sits on a step of the
            // control.
            const double state = eq.Algorithm().GetParamState(index);
            EXPECT_EQ(state, std::trunc(state)) << start;
            EXPECT_LE(eq.Value(index), 12.0) << start;
        }
        // From -10 dB the trim of 4 gives at most -6.048 dB; from 10 dB the sum of 14 is capped at
        // 12, which gives at most 11.952 dB. The 1e-9 only absorbs rounding.
        EXPECT_LE(eq.Value(P::kOutGain), std::min(start + 4.0, 12.0) - 48.0 / 1000.0 + 1e-9) << start;
    }
    EXPECT_EQ(eq.Host().liveBuffers, 0);
}

/** Writes 32-bit float stereo samples as a WAV file. */
void WriteWav(const std::filesystem::path& path, const std::vector<std::vector<float>>& channels, int rate) {
    std::ofstream file(path, std::ios::binary);
    const uint32_t frames = uint32_t(channels[0].size());
    const uint16_t count = uint16_t(channels.size());
    const uint32_t dataBytes = frames * count * 4;
    // Writes the bytes as they lie in memory, which is the little-endian order WAV expects when
    // the machine is little-endian too.
    auto put32 = [&](uint32_t v) { file.write(reinterpret_cast<const char*>(&v), 4); };
    auto put16 = [&](uint16_t v) { file.write(reinterpret_cast<const char*>(&v), 2); };
    // The fields must follow in exactly this order, and the comma operator keeps it. The RIFF size
    // counts all after itself: 36 header bytes and the data. Format 3 is IEEE float.
    file.write("RIFF", 4), put32(36 + dataBytes), file.write("WAVEfmt ", 8), put32(16), put16(3), put16(count);
    // For stereo at 48 kHz this gives 384,000 bytes per second and 8 bytes per frame.
    put32(uint32_t(rate)), put32(uint32_t(rate) * count * 4), put16(uint16_t(count * 4)), put16(32);
    file.write("data", 4), put32(dataBytes);
    // WAV data is interleaved, so the loop goes over frames first and channels inside.
    for (uint32_t n = 0; n < frames; ++n)
        for (const auto& channel : channels) file.write(reinterpret_cast<const char*>(&channel[n]), 4);
}

TEST_F(EqwellSoundTest, TenBandStereoSweepRendersOfflineWithTheBoostOnlyAtItsBand) {
    constexpr int kRate = 48000;
    EqwellInstance eq(Variant("EQAS"), kRate);
    ASSERT_EQ(eq.Bound(), 0);
    BoostBothChannels(eq, 6, 2000.0);
    // A logarithmic sweep from 20 Hz to 20 kHz over 4 seconds.
    std::vector<std::vector<float>> sweep(2, std::vector<float>(std::size_t(4 * kRate)));
    // The frequency is 20 * exp(k * t), so with k = ln(1000) / 4 it reaches 20,000 Hz at 4
    // seconds.
    const double k = std::log(1000.0) / 4.0;
    for (std::size_t n = 0; n < sweep[0].size(); ++n) {
        const double t = double(n) / kRate;
        // The phase is the integral of the frequency over time. Putting 20 * exp(k * t) * t into
        // the sine instead would sweep at the wrong pace.
        sweep[0][n] = sweep[1][n] = float(0.25 * std::sin(2 * M_PI * 20.0 * (std::exp(k * t) - 1) / k));
    }
    const auto rendered = eq.Render(sweep);
    const char* keep = std::getenv("TONARO_EQWELL_WAV");
    tonaro::testing::TempHome home;
    // With the variable set, the rendered file is kept at that path for listening; otherwise it
    // goes into the temporary home.
    const std::filesystem::path wav = keep != nullptr ? std::filesystem::path(keep) : home.path() / "eq.wav";
    WriteWav(wav, rendered, kRate);
    // A 44-byte header and 8 bytes per frame: 192,000 frames make 1,536,044 bytes.
    EXPECT_EQ(std::filesystem::file_size(wav), 44u + rendered[0].size() * 8);
    // The sweep's level against its input in short windows: +9 dB around 2 kHz, flat elsewhere.
    auto windowGain = [&](double frequency) {
        // Inverts the sweep to find when it passes the frequency: 2000 Hz comes at 2.667 s, sample
        // 128,000. The window needs 1024 samples on both sides, so frequencies at the very ends of
        // the sweep cannot be used; below about 20.8 Hz the unsigned start would wrap.
        const std::size_t centre = std::size_t(std::log(frequency / 20.0) / k * kRate);
        double in = 0, out = 0;
        // Sums the squares of the first channel only. The sums are powers, hence the factor 10 and
        // not 20 below.
        for (std::size_t n = centre - 1024; n < centre + 1024; ++n) in += double(sweep[0][n]) * sweep[0][n], out += double(rendered[0][n]) * rendered[0][n];
        return 10.0 * std::log10(out / in);
    };
    EXPECT_NEAR(windowGain(2000.0), 9.0, 0.3);
    for (const double frequency : {50.0, 200.0, 12000.0}) EXPECT_NEAR(windowGain(frequency), 0.0, 0.5) << frequency;
}

TEST_F(EqwellSoundTest, TheRequestMapAnswersPingThroughTheModule) {
    using Entry = int (*)(qr::ZCPluginAPICallParams*);
    auto entry = reinterpret_cast<Entry>(tonaro::testing::EqwellModule::Get().Symbol("ZP_PluginAPI3"));
    ASSERT_NE(entry, nullptr);
    char reply[1024] = {};
    qr::ZCPluginAPICallParams call;
    // The call is given neither an instance nor a memory object, so the reply has to fit the
    // character buffer.
    call.m_request_c_str = R"({"method":"Ping","id":1,"params":{}})";
    call.m_reply_c_str = reply;
    call.m_reply_capacity = sizeof reply;
    EXPECT_EQ(entry(&call), 0);
    EXPECT_NE(std::string(reply).find("\"ping\":\"pong\""), std::string::npos) << reply;
}

} // namespace
