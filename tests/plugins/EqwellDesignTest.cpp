// The equaliser's band design and parameter handling as the coefficient block shows them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "plugins/eqwell/EqwnAlg.h"
#include "quarvilib/params/presets/CPresetInfo.h"
#include "tests/plugins/EqwellInstance.h"

namespace qr = qrQuarviV12_6_0_140;
namespace P = qr::EqwnParams;
using tonaro::testing::EqwellApi;
using tonaro::testing::EqwellInstance;
using tonaro::testing::EqwellVariants;
using tonaro::testing::GainAt;
using tonaro::testing::ResourceManagerScope;
using tonaro::testing::Sine;

namespace {

// Holds the helpers that set a parameter by its real value and read the result back from the
// coefficient block. They look up the active image on each call, since an update may switch to
// another one, so a position may be kept between updates but not a pointer into the block.
class EqwellDesignTest : public ::testing::Test {
protected:
    // Converts the real value into a control state first, so the change takes the route of a moved
    // control rather than being written straight into the parameter.
    static void SetValue(EqwellInstance& eq, unsigned long index, double value) { eq.SetState(index, eq.StateFor(index, value)); }
    /** The coefficient block the process code now runs on. */
    static double Coef(EqwellInstance& eq, std::size_t at) {
        double value;
        // The block is an array of bytes and the position counts bytes, so the value is copied out
        // instead of being read through a cast pointer.
        std::memcpy(&value, eq.Host().fCoefs[eq.Host().activeCoefImage].data() + at, sizeof value);
        return value;
    }
    static int32_t Word(EqwellInstance& eq, std::size_t at) {
        int32_t value;
        std::memcpy(&value, eq.Host().fCoefs[eq.Host().activeCoefImage].data() + at, sizeof value);
        return value;
    }
    // As a fixture member it is built before the test body and destroyed after it, so it outlives
    // the instances that the tests create.
    ResourceManagerScope resources_;
};

TEST_F(EqwellDesignTest, SinglePrecisionRoundsTheSectionAndDoublePrecisionKeepsIt) {
    EqwellInstance eq(EqwellVariants()[7], 48000); // EQ4S
    ASSERT_EQ(eq.Bound(), 0);
    SetValue(eq, P::Band(0, 1, P::kGain), 5.0);
    for (const double precision : {0.0, 1.0}) {
        SetValue(eq, P::kPrecision, precision);
        EXPECT_EQ(Word(eq, eq.Layout().PrecisionFlag()), int32_t(precision));
        bool allSingle = true;
        for (const int k : {0, 1, 2, 3, 4}) {
            const double c = Coef(eq, eq.Layout().Coef(1, 0, k));
            // A number survives the trip through float when single precision can hold it: 0.5
            // does, 0.1 does not. With double precision it is enough that one of the five
            // coefficients fails this.
            allSingle = allSingle && c == double(float(c));
        }
        EXPECT_EQ(allSingle, precision == 0.0) << precision;
    }
}

TEST_F(EqwellDesignTest, BypassChangesOnlyTheFlagOfTheImageItSends) {
    EqwellInstance eq(EqwellVariants()[13], 48000);
    ASSERT_EQ(eq.Bound(), 0);
    SetValue(eq, P::Band(0, 2, P::kGain), 4.0);
    // This has to be a copy, because the update below may rewrite or replace the image.
    const std::vector<uint8_t> normal = eq.Host().fCoefs[eq.Host().activeCoefImage];
    EqwellApi::Get().SetBypass(&eq.Record(), true);
    EqwellApi::Get().UpdateAlg(&eq.Record());
    std::vector<uint8_t> bypassed = eq.Host().fCoefs[eq.Host().activeCoefImage];
    EXPECT_EQ(Word(eq, eq.Layout().BypassFlag()), 1);
    const int32_t clear = 0;
    // Clearing the flag in the copied image lets one comparison cover all the other bytes, so a
    // coefficient that changed along with the bypass would show up.
    std::memcpy(bypassed.data() + eq.Layout().BypassFlag(), &clear, sizeof clear);
    EXPECT_EQ(bypassed, normal);
}

TEST_F(EqwellDesignTest, AProportionalQBellIsFlatAtZeroAndNarrowerThanABellWhenBoosted) {
    constexpr int kRate = 48000;
    // Holds the gain at 2 kHz, one octave above the centre: entry 0 for the plain bell, entry 1
    // for the proportional one.
    double away[2] = {0, 0};
    for (const int type : {qr::eBell, qr::ePQBell}) {
        EqwellInstance eq(EqwellVariants()[0], kRate); // EQ1M
        ASSERT_EQ(eq.Bound(), 0);
        SetValue(eq, P::Band(0, 0, P::kType), type);
        SetValue(eq, P::Band(0, 0, P::kFrequency), 1000.0);
        const auto probe = Sine(1, kRate, 2000.0, 0.3);
        EXPECT_NEAR(GainAt(probe[0], eq.Render(probe)[0], 2000.0, kRate), 0.0, 1e-3) << type;
        SetValue(eq, P::Band(0, 0, P::kGain), 12.0);
        const double q = eq.Value(P::Band(0, 0, P::kQ));
        // Both types must reach the same 12 dB at the centre, or the comparison of their gains
        // away from it would say nothing about width.
        EXPECT_NEAR(GainAt(Sine(1, kRate, 1000.0, 0.3)[0], eq.Render(Sine(1, kRate, 1000.0, 0.3))[0], 1000.0, kRate), 12.0, 0.1);
        away[type == qr::ePQBell ? 1 : 0] = GainAt(probe[0], eq.Render(probe)[0], 2000.0, kRate);
        EXPECT_EQ(eq.Value(P::Band(0, 0, P::kQ)), q) << "the Q parameter keeps the unmultiplied Q";
    }
    // With equal peaks, a gain at least 3 dB lower one octave away means a narrower bell.
    EXPECT_LT(away[1], away[0] - 3.0);
}

TEST_F(EqwellDesignTest, TheProportionalQFactorGrowsWithTheGainsSizeWhateverItsSign) {
    // 1.2861 + 0.0081993 |g| + 0.042214 g², worked by hand.
    struct Case {
        double gainDb, factor;
    } const cases[] = {{0.0, 1.2861}, {6.0, 2.8549998}, {-6.0, 2.8549998}, {12.0, 7.4633076}, {-18.0, 15.1110234}};
    // For -18 dB the terms are 1.2861 + 0.1475874 + 13.677336 = 15.1110234. The size of the gain
    // is what counts, so 6 and -6 share a factor, and at 0 dB the factor is 1.2861, not 1.
    for (const Case& c : cases) EXPECT_NEAR(qr::EqwnAlg::ProportionalQforGain(c.gainDb), c.factor, 1e-9) << c.gainDb;
}

TEST_F(EqwellDesignTest, OnAndTypeKeepTheirIntegerValuesWithTheStatesOfThoseValues) {
    EqwellInstance eq(EqwellVariants()[13], 48000); // EQAS
    ASSERT_EQ(eq.Bound(), 0);
    struct Case {
        unsigned long index;
        double set, kept;
    } const cases[] = {{P::Band(0, 0, P::kOn), 1.0, 1.0},
                       {P::Band(0, 1, P::kType), 2.6, 2.0},
                       {P::Band(1, 3, P::kType), 5.0, 5.0},
                       {P::Band(1, 2, P::kOn), 0.4, 0.0}};
    for (const Case& c : cases) {
        // Writes the real value directly into the active setup, past the control state. That is
        // how a fraction such as 2.6 can reach a parameter that holds whole numbers.
        eq.Algorithm().GetParam(c.index).dRealWorld[eq.Algorithm().GetActiveSetup()] = c.set;
        EqwellApi::Get().UpdateAlg(&eq.Record());
        // 2.6 becomes 2, so the fraction is dropped; rounding to the nearest would give 3.
        EXPECT_EQ(eq.Value(c.index), c.kept) << c.index;
        // The state must belong to the value that was kept, or the control and the sound would
        // disagree.
        EXPECT_EQ(eq.Algorithm().GetParamState(c.index), eq.StateFor(c.index, c.kept)) << c.index;
    }
}

TEST_F(EqwellDesignTest, ShelvesAndPassFiltersShapeTheirEnds) {
    constexpr int kRate = 48000;
    struct Case {
        int type;
        double low;  // dB at 40 Hz
        double high; // dB at 16 kHz
    };
    // The 6 dB gain is set for all four types, but the pass filters are expected at 0 dB in their
    // pass band, so gain must have no effect on them.
    const Case cases[] = {{qr::eLowShelf, 6.0, 0.0}, {qr::eHiShelf, 0.0, 6.0}, {qr::eLowPass, 0.0, -30.0}, {qr::eHiPass, -30.0, 0.0}};
    for (const Case& c : cases) {
        EqwellInstance eq(EqwellVariants()[0], kRate);
        ASSERT_EQ(eq.Bound(), 0);
        SetValue(eq, P::Band(0, 0, P::kType), c.type);
        SetValue(eq, P::Band(0, 0, P::kFrequency), 1000.0);
        SetValue(eq, P::Band(0, 0, P::kGain), 6.0);
        for (const auto& [frequency, expected] : {std::pair{40.0, c.low}, std::pair{16000.0, c.high}}) {
            const auto in = Sine(1, kRate, frequency, 0.5);
            const double gain = GainAt(in[0], eq.Render(in)[0], frequency, kRate);
            // An expected -30 stands for "well damped" and is not compared as a number; a measured
            // gain under -20 dB is enough.
            if (expected < -20) EXPECT_LT(gain, -20.0) << c.type << " " << frequency;
            else EXPECT_NEAR(gain, expected, 0.6) << c.type << " " << frequency;
        }
    }
}

TEST_F(EqwellDesignTest, TheSkinFlagsNameTheSkinAndTheBandRequestSelectsTheBand) {
    EqwellInstance eq(EqwellVariants()[13], 48000);
    ASSERT_EQ(eq.Bound(), 0);
    struct Case {
        double bigGraph;
        double classic;
        const char* skin;
    };
    // The classic flag wins when both are set. One instance serves all four cases, so the last one
    // also shows that clearing both flags brings back the default skin.
    for (const Case& c : {Case{1, 0, "BigGraph"}, Case{0, 1, "Classic"}, Case{1, 1, "Classic"}, Case{0, 0, "Default"}}) {
        SetValue(eq, P::kBigGraphSkin, c.bigGraph);
        SetValue(eq, P::kClassicSkin, c.classic);
        EXPECT_STREQ(eq.Algorithm().GetDefaultSkin().c_str(), c.skin) << c.bigGraph << c.classic;
    }
    SetValue(eq, P::kBandRequest, 7.0);
    EXPECT_EQ(eq.Value(P::kSelectedBand), 7.0);
}

TEST_F(EqwellDesignTest, TheBandRequestLinksItsValueIntoTheActiveSetupsSelectedBandAndSendsNothing) {
    EqwellInstance eq(EqwellVariants()[13], 48000);
    ASSERT_EQ(eq.Bound(), 0);
    const EqwellApi& api = EqwellApi::Get();
    qr::cALGORITHM& algorithm = eq.Algorithm();
    struct Case {
        const char* setup;
        double requested;
    };
    // The cases alternate between the setups with different bands, so a value written to the wrong
    // setup is noticed. In the third case setA goes to 0 while setB must still hold 9.
    const Case cases[] = {{"setA", 3.0}, {"setB", 9.0}, {"setA", 0.0}, {"setB", 1.0}};
    double selected[2] = {algorithm.GetParam(P::kSelectedBand).dRealWorld[0],
                          algorithm.GetParam(P::kSelectedBand).dRealWorld[1]};
    for (const Case& c : cases) {
        api.SetActiveSetupType(&eq.Record(), unsigned(uint32_t(qr::ZCFourCC(c.setup))));
        const int active = algorithm.GetActiveSetup();
        // The flags are cleared after the setup switch and before the request, so that the levels
        // checked at the end can only stem from the request.
        for (const unsigned long index : {P::kSelectedBand, P::kEqGraph, P::kEqGraph + 1})
            algorithm.SetParamToUpdateFlag(index, 0);
        qr::ZPAPI_PROCESS_MEMORY::BUFFER_HEADER* chain = nullptr;
        api.UpdatePar(&eq.Record(), unsigned(P::kBandRequest), int(std::lround(eq.StateFor(P::kBandRequest, c.requested))),
                      &chain);
        // An empty chain means the request produced no buffer to send: selecting a band concerns
        // the display, not the coefficients.
        EXPECT_EQ(chain, nullptr) << c.setup << c.requested;
        eq.ExecuteAndReturn(chain);
        selected[active] = c.requested;
        const qr::sCONTROL_PARAM& band = algorithm.GetParam(P::kSelectedBand);
        EXPECT_EQ(band.dRealWorld[active], c.requested) << c.setup;
        EXPECT_EQ(band.dState[active], eq.StateFor(P::kSelectedBand, c.requested)) << c.setup;
        // There are two setups, so 1 - active is the index of the other one.
        EXPECT_EQ(band.dRealWorld[1 - active], selected[1 - active]) << "the other setup keeps its band";
        for (const unsigned long index : {P::kSelectedBand, P::kEqGraph, P::kEqGraph + 1})
            EXPECT_EQ(algorithm.GetParam(index).ToUpdate, qr::cALGORITHM::kDisplayRefreshLevel) << index;
    }
}

TEST_F(EqwellDesignTest, APresetSelectingABandBeyondTheVariantSelectsBandZero) {
    EqwellInstance eq(EqwellVariants()[7], 48000); // EQ4S
    ASSERT_EQ(eq.Bound(), 0);
    qr::Preset::CPresetInfo preset;
    auto data = std::make_unique<qr::Preset::sPresetData>();
    data->dataType = qr::Preset::sPresetData::eRealWorld;
    data->numParameters = unsigned(eq.Algorithm().GetNumParams());
    // The preset takes over all current values, so the selected band, changed below, is the one
    // difference it brings.
    for (unsigned long i = 0; i < eq.Algorithm().GetNumParams(); ++i) data->realWorldValues.push_back(eq.Value(i));
    data->usage.assign(data->numParameters, qr::Preset::sPresetData::eParamUsed);
    data->realWorldValues[P::kSelectedBand] = 7.0;
    data->loadParams = true;
    // Ownership of the data passes to the preset here, so all edits to it have to come before this
    // line.
    preset.presetData.push_back(std::move(data));
    eq.Algorithm().LoadFromPreset(preset, false);
    // The band falls back to 0 and is not limited to the variant's last band.
    EXPECT_EQ(eq.Value(P::kSelectedBand), 0.0);
}

} // namespace
