// The equaliser's curves as the display hook leaves them: the grid, band shares, the floor, the
// incremental update, the colour sets per selected band and channel mode, and the value texts.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "plugins/eqwell/EqwnAlg.h"
#include "quarvilib/controls/ZCBaseControl.h"
#include "quarvilib/controls/graph/ZCDrawGraph_Areas.h"
#include "quarvilib/gui/CStandardGUI_X.h"
#include "tests/plugins/EqwellInstance.h"

namespace qr = qrQuarviV12_6_0_140;
namespace P = qr::EqwnParams;
using tonaro::testing::EqwellInstance;
using tonaro::testing::EqwellModule;
using tonaro::testing::EqwellVariants;
using tonaro::testing::ResourceManagerScope;

namespace {

// The three constants below are positions in EqwellVariants(). The mono test also relies on EQAM
// standing directly before kEQAS.
constexpr int kRate = 48000;
constexpr int kEQ1M = 0;
constexpr int kEQ4S = 7;
constexpr int kEQAS = 13;

using Curve = std::vector<qr::ZCPoint2D<short>>;

class EqwellGraphTest : public ::testing::Test {
protected:
    // Values are given in real units and converted to the parameter's state first. On the
    // frequency scale, for example, 632.46 Hz is state 500.
    static void SetValue(EqwellInstance& eq, unsigned long index, double value) { eq.SetState(index, eq.StateFor(index, value)); }
    // Leaves the band's on switch alone, so a band switched off beforehand stays off while its
    // values are set.
    static void Bell(EqwellInstance& eq, int channel, int band, double frequency, double gain) {
        SetValue(eq, P::Band(channel, band, P::kType), qr::eBell);
        SetValue(eq, P::Band(channel, band, P::kFrequency), frequency);
        SetValue(eq, P::Band(channel, band, P::kGain), gain);
    }
    /** The idle pass of the C API: every parameter marked for redisplay reaches the display hook. */
    static void Idle(EqwellInstance& eq) {
        using DoIdle = int(qr::PluginInstance*);
        // The tests read curves, colours and texts after this pass, because a changed parameter
        // reaches the display hook here and not when its state is set.
        EqwellModule::Get().Function_<DoIdle>("ZP_DoIdleAlg")(&eq.Record());
    }
    static qr::ZCDrawGraph_GradientPipe& Pipe(EqwellInstance& eq, unsigned long param) {
        qr::ZCGraphDataBase* data = eq.Algorithm().GetParamGraphData(param);
        EXPECT_NE(data, nullptr) << param;
        // The cast is unchecked, so param has to be one of the two graph parameters, kEqGraph or
        // the one after it.
        return *static_cast<qr::ZCDrawGraph_GradientPipe*>(data);
    }
    // Returns a copy of the points, so a curve taken before an edit can still be compared after
    // the next idle pass has rewritten the pipe.
    static Curve Top(EqwellInstance& eq, int channel) {
        qr::ZCDrawGraph_GradientPipe& pipe = Pipe(eq, P::kEqGraph + unsigned(channel));
        return Curve(pipe.GetTopLine(), pipe.GetTopLine() + pipe.GetGraphSize());
    }
    static Curve Bottom(EqwellInstance& eq, int channel) {
        qr::ZCDrawGraph_GradientPipe& pipe = Pipe(eq, P::kEqGraph + unsigned(channel));
        return Curve(pipe.GetBottomLine(), pipe.GetBottomLine() + pipe.GetGraphSize());
    }
    /** The curve point nearest the bell's place: its frequency's state on the axis. */
    static int CentreOf(EqwellInstance& eq, int channel, int band) {
        const int n = int(Top(eq, channel).size());
        qr::cALGORITHM& alg = eq.Algorithm();
        // The state is read from the active setup, the one whose curve is being shown.
        const int32_t position = int32_t(alg.GetParam(P::Band(channel, band, P::kFrequency)).dState[alg.GetActiveSetup()]);
        // Scales a state of 0 to 1000 onto point indexes 0 to n - 1, rounding halves up. With 200
        // points, state 500 gives 99.5 and so point 100.
        return int(std::floor((n - 1) * position / 1000.0 + 0.5));
    }
    /** The curve of one band alone, set up in a fresh instance of the variant. */
    static Curve Alone(int variant, int channel, int band, double frequency, double gain) {
        // A new instance has no other band set up, so the distance of its curve from 500 is this
        // band's share alone.
        EqwellInstance eq(EqwellVariants()[std::size_t(variant)], kRate);
        Bell(eq, channel, band, frequency, gain);
        Idle(eq);
        return Top(eq, channel);
    }
    static std::uint32_t Colour(EqwellInstance& eq, int channel) { return Pipe(eq, P::kEqGraph + unsigned(channel)).GetColorIndex(); }

    // Made before each test body and destroyed after it, so it outlives the instances that the
    // bodies create.
    ResourceManagerScope resources_;
};

TEST_F(EqwellGraphTest, AFlatEqualiserDrawsTheZeroLineOnALogarithmicAxisOfTwoHundredPoints) {
    EqwellInstance eq(EqwellVariants()[kEQ4S], kRate);
    ASSERT_EQ(eq.Bound(), 0);
    Idle(eq);
    for (const int channel : {0, 1}) {
        const Curve top = Top(eq, channel);
        const Curve bottom = Bottom(eq, channel);
        ASSERT_EQ(top.size(), 200u);
        ASSERT_EQ(bottom.size(), 200u);
        for (std::size_t i = 0; i < top.size(); ++i) {
            // The 200 points span 0 to 1000 in 199 steps of about 5.03, each rounded by itself:
            // point 1 is at 5, point 100 at 503 and point 199 at 1000.
            EXPECT_EQ(top[i].h, short(std::lround(i * 1000.0 / 199))) << i;
            EXPECT_EQ(top[i].v, 500) << i;
            EXPECT_EQ(bottom[i].h, top[i].h) << i;
            EXPECT_EQ(bottom[i].v, 500) << i;
        }
    }
    // The axis is the bands' frequency scale, so that a band's state is its place on the axis.
    struct Point {
        double state;
        double frequency;
    };
    // The middle state is the geometric mean of the ends, sqrt(10 * 40000) = 632.46, which tells a
    // logarithmic axis from a linear one, where it would be about 20005.
    for (const Point p : {Point{0, 10}, Point{500, 632.46}, Point{1000, 40000}}) {
        EXPECT_NEAR(eq.Algorithm().StateToRealWorld(P::kEqGraph, p.state), p.frequency, 0.01) << p.state;
        EXPECT_NEAR(eq.Algorithm().StateToRealWorld(P::kEqGraph + 1, p.state), p.frequency, 0.01) << p.state;
        EXPECT_NEAR(eq.Algorithm().StateToRealWorld(P::Band(1, 9, P::kFrequency), p.state), p.frequency, 0.01) << p.state;
    }
}

TEST_F(EqwellGraphTest, ABellRaisesTheCurveByItsGainAtItsPlaceAt500Over21UnitsPerDecibel) {
    struct Case {
        double frequency;
        double gain;
        short centre; // 500 + trunc(gain * 500 / 21); the gains lie on the gain parameter's state grid
    };
    // Truncation goes towards zero on both sides: 9 dB is 214.29 units and gives 714, while -9 dB
    // gives 500 - 214 = 286 and not 285.
    const Case cases[] = {{1000, 9, 714}, {1000, -9, 286}, {150, 18, 928}, {7000, -4.5, 393}, {20000, 3.6, 585}};
    for (const Case& c : cases) {
        EqwellInstance eq(EqwellVariants()[kEQ1M], kRate);
        ASSERT_EQ(eq.Bound(), 0);
        Bell(eq, 0, 0, c.frequency, c.gain);
        Idle(eq);
        const Curve top = Top(eq, 0);
        const int centre = CentreOf(eq, 0, 0);
        EXPECT_EQ(top[std::size_t(centre)].v, c.centre) << c.frequency << " Hz " << c.gain << " dB";
        // The curve falls off on both sides of the centre, and is flat far away.
        for (const int away : {-8, 8})
            if (centre + away >= 0 && centre + away < 200)
                EXPECT_LT(std::abs(top[std::size_t(centre + away)].v - 500), std::abs(c.centre - 500)) << c.frequency;
        // Looks at the end of the axis farther from the bell: point 199 for the bells below 2000
        // Hz and point 0 for those at 7000 and 20000 Hz.
        EXPECT_EQ(top[std::size_t(c.frequency < 2000 ? 199 : 0)].v, 500) << c.frequency;
        // The host's curve query reads the same curve in decibels.
        using Query = int(qr::PluginInstance*, const float*, unsigned, float*);
        const float at[2] = {float(c.frequency), c.frequency < 2000 ? 20000.0f : 16.0f};
        // The start value of 99 lies far outside both tolerances, so a gain the query failed to
        // write would be noticed.
        float gains[2] = {99, 99};
        ASSERT_EQ(EqwellModule::Get().Function_<Query>("ZP_GetEqCurveData")(&eq.Record(), at, 2, gains), 0);
        EXPECT_NEAR(gains[0], c.gain, 0.6) << c.frequency;
        EXPECT_NEAR(gains[1], 0.0, 0.05) << c.frequency;
    }
}

TEST_F(EqwellGraphTest, ABandsShareStopsAtTheFloorAndStartsAtItsEndOfTheAxis) {
    struct Case {
        qr::EEqwnBandType type;
        double frequency;
        double gain;
        std::size_t end;     // where the band's computation starts
        short atEnd;
        std::size_t flat;    // a point far into the pass band
    };
    // The floor in units is 50 * 500 / 21 = 1190.48, truncated to 1190, so the lowest point is
    // -690. The pass filters are set to 0 dB and still have to cut: the gain plays no part in
    // their curves.
    const Case cases[] = {
        {qr::eHiPass, 8000, 0, 0, 500 - 1190, 199},  // at least 0.00001 in squared magnitude: -50 dB
        {qr::eLowPass, 200, 0, 199, 500 - 1190, 0},
        {qr::eLowShelf, 1000, 9, 0, 714, 199},       // the shelf's full gain, taken at 15.625 Hz
        {qr::eHiShelf, 1000, -9, 199, 286, 0},       // taken at 21357 Hz
    };
    for (const Case& c : cases) {
        EqwellInstance eq(EqwellVariants()[kEQ1M], kRate);
        ASSERT_EQ(eq.Bound(), 0);
        SetValue(eq, P::Band(0, 0, P::kType), c.type);
        SetValue(eq, P::Band(0, 0, P::kFrequency), c.frequency);
        SetValue(eq, P::Band(0, 0, P::kGain), c.gain);
        Idle(eq);
        const Curve top = Top(eq, 0);
        // The end is the side on which the filter acts: point 0 for the high-pass and the low
        // shelf, point 199 for the low-pass and the high shelf.
        EXPECT_EQ(top[c.end].v, c.atEnd) << c.type;
        EXPECT_EQ(top[c.flat].v, 500) << c.type;
        // One band is in use here, so the limit on its share is also the limit on the whole curve.
        for (const auto& point : top) EXPECT_GE(point.v, 500 - 1190) << c.type;
    }
}

TEST_F(EqwellGraphTest, ASwitchedOffOrFlatBandLeavesTheCurveAndItsSharesAtZero) {
    struct Case {
        double on;
        double gain;
    };
    // The first case is a band with 9 dB that is switched off, the second a band that is on with
    // no gain.
    for (const Case c : {Case{0, 9}, Case{1, 0}}) {
        EqwellInstance eq(EqwellVariants()[kEQ1M], kRate);
        ASSERT_EQ(eq.Bound(), 0);
        // Set before Bell, so the 9 dB of the first case never arrive at a band that is switched
        // on.
        SetValue(eq, P::Band(0, 0, P::kOn), c.on);
        Bell(eq, 0, 0, 1000, c.gain);
        Idle(eq);
        for (const auto& point : Top(eq, 0)) EXPECT_EQ(point.v, 500) << c.on << " " << c.gain;
        // Its shares are zero too: switched on again at 0 dB later, nothing is left behind.
        SetValue(eq, P::Band(0, 0, P::kOn), 1);
        // The gain returns to 0 in the same idle pass that sees the band switched on. Anything
        // other than 500 afterwards would have to come from a share kept from the 9 dB setting.
        SetValue(eq, P::Band(0, 0, P::kGain), 0);
        Idle(eq);
        for (const auto& point : Top(eq, 0)) EXPECT_EQ(point.v, 500) << c.on << " " << c.gain;
    }
}

TEST_F(EqwellGraphTest, AnEditRecomputesOnlyItsBandsStretchAndTheSumStaysThatOfAFreshCurve) {
    EqwellInstance eq(EqwellVariants()[kEQ4S], kRate);
    ASSERT_EQ(eq.Bound(), 0);
    // Two bands on channel 0 give the edited band a neighbour whose share must survive, and the
    // band on channel 1 shows whether an edit spills over to the other curve.
    Bell(eq, 0, 1, 200, 6);
    Bell(eq, 0, 3, 8000, -5);
    Bell(eq, 1, 2, 1000, 4);
    Idle(eq);
    const Curve before = Top(eq, 0);
    const Curve otherChannel = Top(eq, 1);
    // The old and new shares of band 1 are measured in instances of their own and serve as the
    // expected change, independent of the other bands in eq.
    const Curve oldShare = Alone(kEQ4S, 0, 1, 200, 6);
    const Curve newShare = Alone(kEQ4S, 0, 1, 200, 9);

    SetValue(eq, P::Band(0, 1, P::kGain), 9);
    Idle(eq);
    const Curve after = Top(eq, 0);
    int changed = 0;
    for (std::size_t i = 0; i < 200; ++i) {
        // Where neither share leaves the zero line, the point lies outside the band's stretch and
        // must be untouched. The else belongs to this if, since the gtest macro closes its own
        // inner if and else.
        if (oldShare[i].v == 500 && newShare[i].v == 500) EXPECT_EQ(after[i].v, before[i].v) << i;
        else changed += after[i].v != before[i].v;
        // The comparison is exact, so a rounding difference of a single unit between an updated
        // sum and the shares would show.
        EXPECT_EQ(after[i].v - before[i].v, newShare[i].v - oldShare[i].v) << i << ": only band 1's share moved";
    }
    // Keeps the loop from passing on a curve that never moved.
    EXPECT_GT(changed, 0);
    EXPECT_EQ(Top(eq, 1), otherChannel) << "the other channel's curve keeps its sums";

    // After edits, switching off and a rate change, the curve is that of an instance set up anew.
    SetValue(eq, P::Band(0, 3, P::kOn), 0);
    // This pass between switching off and on is needed. Without it both changes would reach the
    // display hook together and the curve would never have been drawn without band 3.
    Idle(eq);
    SetValue(eq, P::Band(0, 3, P::kOn), 1);
    // Moving the bell from 200 to 300 Hz means that its old share has to leave the points around
    // 200 Hz as well as appear at the new place.
    SetValue(eq, P::Band(0, 1, P::kFrequency), 300);
    Idle(eq);
    ASSERT_EQ(EqwellInstance::Api().ChangeSampleRate(&eq.Record(), 96000), 0);
    EqwellInstance::Api().UpdateAlg(&eq.Record());
    Idle(eq);
    // Set up once with the final values, at the new rate. Equal curves mean that the incremental
    // updates left no remainder behind.
    EqwellInstance fresh(EqwellVariants()[kEQ4S], 96000);
    Bell(fresh, 0, 1, 300, 9);
    Bell(fresh, 0, 3, 8000, -5);
    Bell(fresh, 1, 2, 1000, 4);
    Idle(fresh);
    EXPECT_EQ(Top(eq, 0), Top(fresh, 0));
    EXPECT_EQ(Top(eq, 1), Top(fresh, 1));
}

TEST_F(EqwellGraphTest, TheEditedCurveTakesTheSelectedBandsColoursAndTheOtherItsOwn) {
    struct Step {
        unsigned long param;
        double value;
        std::uint32_t channel0;
        std::uint32_t channel1;
        const char* what;
    };
    // The steps build on each other, so their order matters. The edited curve takes the set
    // numbered like the selected band, the one behind it takes 10 for channel 0 or 11 for channel
    // 1. For example, selecting band 2 in mode 0 gives 2 and 11; band 3, switched off on channel
    // 0, then leaves the 2 in place.
    const Step steps[] = {
        {P::kGraphChannelMode, 2, 10, 0, "channel 1 edited: channel 0 behind in set 10, channel 1 in band 0's"},
        {P::kGraphChannelMode, 0, 0, 11, "channel 0 edited: channel 1 behind in set 11"},
        {P::kSelectedBand, 2, 2, 11, "the selected band's set"},
        {P::Band(0, 3, P::kOn), 0, 2, 11, "switching a band off changes no colour"},
        {P::kSelectedBand, 3, 2, 11, "a switched-off band keeps the previous set"},
        {P::kGraphChannelMode, 2, 10, 3, "channel 1's band 3 is on"},
        {P::kGraphChannelMode, 3, 10, 3, "mode 3 edits channel 1 too"},
        {P::kGraphChannelMode, 1, 10, 11, "mode 1 edits channel 0, whose band 3 is off: it keeps its set"},
        {P::kClassicSkin, 1, 10, 11, "the classic skin"},
        {P::kSelectedBand, 1, 10, 11, "the classic skin fixes the colours against a selection"},
        {P::kGraphChannelMode, 2, 10, 11, "and against a mode change"},
        {P::kClassicSkin, 0, 10, 11, "leaving the classic skin changes nothing by itself"},
        {P::kSelectedBand, 0, 10, 0, "in mode 2 channel 1 follows the selection"},
    };
    EqwellInstance eq(EqwellVariants()[kEQ4S], kRate);
    ASSERT_EQ(eq.Bound(), 0);
    Idle(eq);
    // A single instance runs through all steps with an idle pass after each, so a colour that
    // should be kept is compared with what the previous step really left.
    for (const Step& s : steps) {
        SetValue(eq, s.param, s.value);
        Idle(eq);
        EXPECT_EQ(Colour(eq, 0), s.channel0) << s.what;
        EXPECT_EQ(Colour(eq, 1), s.channel1) << s.what;
    }
}

TEST_F(EqwellGraphTest, AMonoEqualiserColoursOnlyItsOwnCurve) {
    EqwellInstance eq(EqwellVariants()[kEQAS - 1], kRate); // EQAM
    ASSERT_EQ(eq.Bound(), 0);
    SetValue(eq, P::kSelectedBand, 7);
    Idle(eq);
    // The mono curve takes the selected band's set directly, with no channel mode chosen first.
    EXPECT_EQ(Colour(eq, 0), 7u);
    // A flat curve that had been laid out would stand at 500, so 0 shows that the points were
    // never written.
    EXPECT_EQ(Pipe(eq, P::kEqGraph + 1).GetTopLine()[10].v, 0) << "the second curve is never laid out in mono";
}

TEST_F(EqwellGraphTest, TheFilterTypeAndPrecisionTextsFollowTheValuesIntegerPart) {
    struct Case {
        unsigned long param;
        double value;
        const char* text;
    };
    // The fraction is dropped, so 5.7 reads as 5 and 1.2 as 1. Types outside 0 to 5 fall back to
    // Bell, and a precision whose integer part is not 1 reads as X1.
    const Case cases[] = {
        {P::Band(0, 0, P::kType), 0, "Bell"},       {P::Band(0, 0, P::kType), 1, "Low-Shelf"},
        {P::Band(0, 0, P::kType), 2, "Hi-Shelf"},   {P::Band(0, 0, P::kType), 3, "Low-Pass"},
        {P::Band(0, 0, P::kType), 4, "Hi-Pass"},    {P::Band(0, 0, P::kType), 5, "PQ-Bell"},
        {P::Band(0, 0, P::kType), 5.7, "PQ-Bell"},  {P::Band(0, 0, P::kType), 6, "Bell"},
        {P::Band(0, 0, P::kType), -1, "Bell"},      {P::Band(1, 9, P::kType), 1.2, "Low-Shelf"},
        {P::kPrecision, 1, "Precision X2"},         {P::kPrecision, 0, "Precision X1"},
        {P::kPrecision, 2, "Precision X1"},         {P::kPrecision, 1.5, "Precision X2"},
    };
    EqwellInstance eq(EqwellVariants()[kEQAS], kRate);
    ASSERT_EQ(eq.Bound(), 0);
    for (const Case& c : cases) {
        const qr::ZTDisplayFunc& display = eq.Algorithm().GetParam(c.param).GetDisplayFunc();
        ASSERT_TRUE(display) << c.param;
        // Starts with other text, so the display function has to replace the content and not
        // append to it or leave it.
        qr::ZCFixedString<32> text("old text");
        display(0, c.value, text);
        EXPECT_STREQ(text.c_str(), c.text) << c.param << " " << c.value;
    }
    qr::ZCFixedString<4> short_;
    // Value 1 is Low-Shelf, of which four characters fit.
    eq.Algorithm().GetParam(P::Band(0, 0, P::kType)).GetDisplayFunc()(0, 1, short_);
    EXPECT_STREQ(short_.c_str(), "Low-") << "cut at the string's capacity";
    // The runtime's redisplay writes the text of the parameter's value.
    SetValue(eq, P::Band(0, 2, P::kType), qr::eHiPass);
    // Up to here the display function was called directly. This pass takes the way through the
    // runtime, and the text is then read back from the parameter.
    Idle(eq);
    qr::ZCFixedString<127> shown;
    eq.Algorithm().GetParamValueString(P::Band(0, 2, P::kType), shown);
    EXPECT_STREQ(shown.c_str(), "Hi-Pass");
}

} // namespace

namespace {

TEST_F(EqwellGraphTest, TheGuiDescriptionsEqwellGraphClassMakesTheGraphControl) {
    EqwellInstance eq(EqwellVariants()[kEQ4S], kRate);
    ASSERT_EQ(eq.Bound(), 0);
    qr::ZTResContainerType* none = nullptr;
    qr::CStandardGUI_X gui(none, "Primary");
    // The GUI is declared before the control made for it, so the control is destroyed first.
    std::unique_ptr<qr::ZCBaseControl> graph = eq.Algorithm().CreateSpecificControls(&gui, qr::ZCFixedString<63>("EqwellGraph"));
    ASSERT_NE(graph, nullptr);
    // The text of typeid names is left to the implementation and may carry the namespace, so the
    // class name is searched for within it.
    EXPECT_NE(std::string(typeid(*graph).name()).find("CEqwellGraph"), std::string::npos) << typeid(*graph).name();
    // The class name has to match exactly, including case; for other names no control is made.
    for (const char* other : {"Graph", "eqwellgraph", ""})
        EXPECT_EQ(eq.Algorithm().CreateSpecificControls(&gui, qr::ZCFixedString<63>(other)), nullptr) << other;
}

} // namespace

namespace {

class EqwellGraphSetupTest : public EqwellGraphTest {
protected:
    // Switches the setup and then updates and idles, so that a curve read afterwards is that of
    // the new setup. An ASSERT that fails in here leaves this helper but not the calling test.
    static void Activate(EqwellInstance& eq, const char* setup) {
        ASSERT_EQ(EqwellInstance::Api().SetActiveSetupType(&eq.Record(), unsigned(uint32_t(qr::ZCFourCC(setup)))), 0);
        // The fourth letter selects the expected index: setA is 0 and setB is 1.
        ASSERT_EQ(eq.Algorithm().GetActiveSetup(), setup[3] == 'A' ? 0 : 1);
        EqwellInstance::Api().UpdateAlg(&eq.Record());
        Idle(eq);
    }
};

TEST_F(EqwellGraphSetupTest, EachSetupShowsItsOwnBandsAfterACopyAndAfterARateChange) {
    struct Case {
        const char* what;
        bool copy;
        int rate;
    };
    // Both cases change setup B while A is active, so B's stored shares no longer fit its bands or
    // its rate when it is shown again.
    for (const Case c : {Case{"a copy of setup A onto B", true, kRate}, Case{"a rate change while A is active", false, 96000}}) {
        EqwellInstance eq(EqwellVariants()[kEQ1M], kRate);
        ASSERT_EQ(eq.Bound(), 0);
        Bell(eq, 0, 0, 1000, 9);
        Idle(eq);
        // B gets a bell at another place and of the opposite sign, so shares left over from it
        // would clearly bend the expected curve.
        Activate(eq, "setB");
        Bell(eq, 0, 0, 4000, -9);
        Idle(eq);
        Activate(eq, "setA");
        if (c.copy) {
            using Copy = int(qr::PluginInstance*);
            EqwellModule::Get().Function_<Copy>("ZP_CopySetup")(&eq.Record());
        } else {
            ASSERT_EQ(EqwellInstance::Api().ChangeSampleRate(&eq.Record(), c.rate), 0);
        }
        Activate(eq, "setB");
        // After the copy B holds A's 1000 Hz bell and its gain goes from 9 to 4.5. In the rate
        // case the gain is set to the -9 it already has.
        SetValue(eq, P::Band(0, 0, P::kGain), c.copy ? 4.5 : -9);
        Idle(eq);
        EqwellInstance fresh(EqwellVariants()[kEQ1M], c.rate);
        // The expected bell is what B should hold by now: 1000 Hz at 4.5 dB after the copy, or its
        // own 4000 Hz at -9 dB computed at 96000.
        Bell(fresh, 0, 0, c.copy ? 1000 : 4000, c.copy ? 4.5 : -9);
        Idle(fresh);
        EXPECT_EQ(Top(eq, 0), Top(fresh, 0)) << c.what;
    }
}

} // namespace
