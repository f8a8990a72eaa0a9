/*
 * Checks how a parameter turns its state, a position from 0 to 1000 or the index of a choice, into
 * a real-world value and back. Most tests describe a scale in a ScaleSpec, let Scaled build a
 * parameter from it and compare the results with a table. SetScale has to come first: it picks the
 * conversion functions and sets state count and step, on which limiting, validation and defaults
 * rely. Further tests cover the two setups, copying, texts and refused scales, and a random run
 * closes the file by looking for values that are not finite.
 */
#include "quarvilib/params/ZCParam_Base.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "quarvilib/params/DisplayFunctions.h"
#include "quarvilib/params/ScaleFunctions.h"

using namespace qrQuarviV12_6_0_140;

namespace {

// Only the type is required; the defaults let a table row stop at the last value it cares about.
// For toggle the resolution is the number of choices and numStates has no effect. The list kinds
// take their points from states and realWorlds instead of a and b.
struct ScaleSpec {
    const char* type;
    double a = 0.0;
    double b = 0.0;
    double resolution = 1.0;
    int numStates = 1001;
    std::vector<double> states = {};
    std::vector<double> realWorlds = {};
};

// Returns the parameter even when SetScale refuses the scale, because some tests look at what is
// left in that case. The code is handed out only if the caller passes a pointer. The fixed 0.0 is
// the var argument, which matters to generic scales.
ZCParam_Base Scaled(const ScaleSpec& spec, int* result = nullptr, ZTScaleFunc forward = nullptr,
                    ZTScaleFunc inverse = nullptr) {
    ZCParam_Base param;
    const int code = param.SetScale(spec.a, spec.b, spec.resolution, spec.numStates, 0.0, ZCFixedString<127>(spec.type),
                                    forward, inverse, spec.states, spec.realWorlds);
    if (result) *result = code;
    return param;
}

// The conversion function gets the parameter's own scale data, so function and data must come from
// the same SetScale call. A parameter without a scale has a null ScaleFunc and must not be passed
// here.
double Forward(const ZCParam_Base& param, double state) { return param.ScaleFunc(state, &param.fScale); }

struct Conversion {
    double from;
    double to;
};

/** Each kind with the states it maps to real-world values and the real-world values it maps
    back, as the catalogue defines them. */
struct KindCase {
    const char* name;
    ScaleSpec spec;
    std::vector<Conversion> forward;
    std::vector<Conversion> inverse;
};

const std::vector<KindCase>& KindCases() {
    // Built once and shared. Rounding goes to the nearest multiple with halves upwards: at
    // resolution 2, state 110 is 11, or 5.5 steps, and gives 12; state 130 is 13, or 6.5 steps,
    // and gives 14. A linear inverse is not bounded, so 48 on -24 to 24 gives 1500. In the ranges,
    // state 750 lies halfway from 10 to 100 and gives 55. Values above a range list answer 1000
    // even when the list descends and its highest value sits at state 0.
    static const std::vector<KindCase> cases = {
        {"linear, fraction rounding",
         {"linear", -24, 24, 0.1},
         {{0, -24}, {1000, 24}, {500, 0}, {123, -18.1}},
         {{0, 500}, {-24, 0}, {24, 1000}, {48, 1500}}},
        {"linear, whole rounding above resolution 1",
         {"linear", 0, 100, 2},
         {{110, 12}, {130, 14}, {123, 12}},
         {{50, 500}}},
        {"linear, resolution 0.5 rounds only the fraction",
         {"linear", 0, 100, 0.5},
         {{123, 12.5}, {121, 12.0}, {128, 13.0}},
         {{12.5, 125}}},
        {"logarithmic",
         {"logarithmic", 20, 20000, 0.01},
         {{0, 20}, {1000, 20000}, {500, 632.46}},
         {{20, 0}, {20000, 1000}, {0, 0}, {-5, 0}}},
        {"logarithmic, whole rounding",
         {"logarithmic", 20, 20000, 10},
         {{500, 630}, {0, 20}},
         {{632.455532, 500}}},
        {"toggle of 3",
         {"toggle", 0, 0, 3},
         {{0, 0}, {1, 1}, {2, 2}, {3, 0}, {2.9, 2}, {-1, -1}},
         {{2, 2}, {7, 7}}},
        {"toggleRanges",
         {"toggleRanges", 0, 0, 1, 1001, {}, {1, 2, 4, 8}},
         {{0, 1}, {3, 8}, {5, 2}},
         {{3, 2}, {2.9, 1}, {100, 3}, {0, 0}, {8, 3}}},
        {"toggleMap",
         {"toggleMap", 0, 0, 1, 1001, {0, 500, 1000}, {10, 20, 30}},
         {{500, 20}, {250, 0}, {1000, 30}},
         {{30, 1000}, {25, 0}, {10, 0}}},
        {"linearRanges ascending",
         {"linearRanges", 0, 0, 1, 1001, {0, 500, 1000}, {0, 10, 100}},
         {{750, 55}, {0, 0}, {1000, 100}, {1200, 100}, {-3, 0}, {250, 5}},
         {{55, 750}, {200, 1000}, {-1, 0}, {10, 500}}},
        {"linearRanges descending",
         {"linearRanges", 0, 0, 1, 1001, {0, 500, 1000}, {100, 10, 0}},
         {{250, 55}, {750, 5}},
         {{55, 250}, {200, 1000}, {-1, 0}, {5, 750}}},
        {"linearRangesWithRounding",
         {"linearRangesWithRounding", 0, 0, 1, 1001, {0, 500, 1000}, {0, 10, 100}},
         {{750, 55}},
         {{55.05, 750}, {55.3, 752}, {200, 1000}, {-1, 0}}},
        {"STDFreq",
         {"STDFreq", 0, 0, 1},
         {{0, 20}, {250, 200}, {750, 5000}, {1000, 20000}},
         {{20, 0}, {20000, 1000}, {10, 0}, {40000, 1000}, {200, 250}, {5000, 750}, {0, 0}}},
        {"generic without functions is the identity",
         {"myScale", 0, 0, 1},
         {{123, 123}},
         {{456, 456}}},
    };
    // The toggles differ in how they treat odd input. Plain toggle drops the fraction and wraps
    // upwards, so 2.9 is 2 and 3 of 3 is 0, but -1 passes through. toggleRanges picks the nearest
    // entry on the way back: between 2 and 4 the border is 3, which already belongs to index 2.
    // toggleMap wants an exact match and answers 0 for anything between its points.
    return cases;
}

} // namespace

TEST(ZCParam_BaseTest, EveryScaleKindConvertsBothWays) {
    for (const KindCase& kind : KindCases()) {
        int result = -1;
        const ZCParam_Base param = Scaled(kind.spec, &result);
        // Stops at a refused scale, since the parameter would then hold a replacement scale and
        // the conversions below would fail for a misleading reason.
        ASSERT_EQ(result, 0) << kind.name;
        EXPECT_STREQ(param.m_scale_type.c_str(), kind.spec.type) << kind.name;
        for (const Conversion& c : kind.forward)
            EXPECT_NEAR(Forward(param, c.from), c.to, 1e-9) << kind.name << ": state " << c.from;
        // The inverse is allowed a wider error than the forward direction, because some inputs are
        // themselves cut short: 632.455532 is the middle of 20 to 20000 only to six decimals.
        for (const Conversion& c : kind.inverse)
            EXPECT_NEAR(param.RealWorldToState(c.from), c.to, 1e-6) << kind.name << ": real world " << c.from;
    }
}

TEST(ZCParam_BaseTest, ScaleKindsSetTypeStatesAndStep) {
    struct Case {
        ScaleSpec spec;
        int32_t type;
        int32_t numStates;
        double step;
    };
    // A continuous step is 1000 / (states - 1): 11 states give 100, 5 give 250 and 1001 give 1.
    // The toggles use a step of 1 and ignore the 77 asked for, taking their count from the
    // resolution or from the length of the lists.
    const Case cases[] = {
        {{"linear", 0, 100, 1, 11}, eParamTypeContinuous, 11, 100.0},
        {{"logarithmic", 1, 10, 1, 1001}, eParamTypeContinuous, 1001, 1.0},
        {{"toggle", 0, 0, 3, 77}, eParamTypeDiscrete, 3, 1.0},
        {{"toggleRanges", 0, 0, 1, 77, {}, {1, 2, 4, 8}}, eParamTypeDiscrete, 4, 1.0},
        {{"toggleMap", 0, 0, 1, 77, {0, 1}, {5, 6}}, eParamTypeDiscrete, 2, 1.0},
        // Ranges, frequency and generic scales leave the type as it was: not set, continuous.
        {{"linearRanges", 0, 0, 1, 5, {0, 1000}, {0, 1}}, eParamTypeNotSet, 5, 250.0},
        {{"STDFreq", 0, 0, 1, 1001}, eParamTypeNotSet, 1001, 1.0},
    };
    for (const Case& c : cases) {
        const ZCParam_Base param = Scaled(c.spec);
        EXPECT_EQ(param.ParamType, c.type) << c.spec.type;
        EXPECT_EQ(param.m_nStatesNum, c.numStates) << c.spec.type;
        EXPECT_DOUBLE_EQ(param.m_dStateStep, c.step) << c.spec.type;
    }
}

TEST(ZCParam_BaseTest, GetScaleReportsWhatEachKindTook) {
    // The value -7 fits none of the scales below, so an output that GetScale leaves alone can be
    // recognised by it. The variables are shared by the successive calls, which means untouched
    // ones carry over from the call before.
    double min = -7, max = -7, resolution = -7, var = -7;
    int states = -7;
    ZCFixedString<127> type;
    ZTScaleFunc forward = nullptr, inverse = nullptr;
    std::vector<double> stateList, realWorldList;

    Scaled({"linear", -24, 24, 0.1}).GetScale(min, max, resolution, states, var, type, forward, inverse, stateList,
                                              realWorldList);
    EXPECT_NEAR(min, -24, 1e-12);
    EXPECT_NEAR(max, 24, 1e-12);
    EXPECT_DOUBLE_EQ(resolution, 0.1);
    EXPECT_EQ(var, -7) << "linear leaves var as passed";
    EXPECT_STREQ(type.c_str(), "linear");

    Scaled({"logarithmic", 20, 20000, 1}).GetScale(min, max, resolution, states, var, type, forward, inverse,
                                                   stateList, realWorldList);
    EXPECT_NEAR(max, 20000, 1e-6);

    Scaled({"toggleMap", 0, 0, 1, 1001, {0, 500}, {3, 4}})
        .GetScale(min, max, resolution, states, var, type, forward, inverse, stateList, realWorldList);
    // A map reports its index range and not its values: two points give a resolution of 2 and
    // limits 0 and 1, while the 3 and 4 come back in the list.
    EXPECT_EQ(resolution, 2);
    EXPECT_EQ(min, 0);
    EXPECT_EQ(max, 1);
    EXPECT_EQ(stateList, (std::vector<double>{0, 500}));
    EXPECT_EQ(realWorldList, (std::vector<double>{3, 4}));

    // The previous call wrote the limits, so they are set back to the marker before checking that
    // a range scale does not touch them.
    min = max = -7;
    Scaled({"linearRanges", 0, 0, 0.5, 1001, {0, 1000}, {1, 2}})
        .GetScale(min, max, resolution, states, var, type, forward, inverse, stateList, realWorldList);
    EXPECT_EQ(min, -7) << "ranges write no minimum";
    EXPECT_EQ(resolution, 0.5);
    EXPECT_EQ(realWorldList, (std::vector<double>{1, 2}));

    ZCParam_Base generic;
    // An unknown type name is accepted as a generic scale and keeps the two functions it is given.
    // The limits 1 and 2 are not what comes back: the minimum reads 3, the value passed as var.
    generic.SetScale(1, 2, 0.25, 1001, 3, ZCFixedString<127>("mine"), LinearScale, InverseLinearScale, {}, {});
    generic.GetScale(min, max, resolution, states, var, type, forward, inverse, stateList, realWorldList);
    EXPECT_EQ(min, 3) << "a generic scale's coefficients all take var";
    EXPECT_EQ(var, 3);
    EXPECT_EQ(resolution, 0.25);
    EXPECT_EQ(forward, &LinearScale);
    EXPECT_EQ(inverse, &InverseLinearScale);
}

TEST(ZCParam_BaseTest, LimitsClampToTheScaleAndStatesQuantise) {
    // Eleven states over 0 to 1000 lie 100 apart, while the resolution of 1 applies to the
    // real-world value. Limiting therefore turns 33.33 into 33 and does not jump to the next
    // state.
    const ZCParam_Base linear = Scaled({"linear", 0, 100, 1, 11});
    const Conversion limits[] = {{150, 100}, {-5, 0}, {33.33, 33}, {100, 100}};
    for (const Conversion& c : limits) {
        double value = c.from;
        linear.LimitRealWorld(value);
        EXPECT_DOUBLE_EQ(value, c.to) << c.from;
    }
    // Quantising goes to the nearest state and takes a half upwards: 149 falls back to 100, and
    // 150 moves on to 200.
    const Conversion quantised[] = {{149, 100}, {150, 200}, {0, 0}, {999, 1000}};
    for (const Conversion& c : quantised)
        EXPECT_DOUBLE_EQ(linear.QuantizeState(c.from), c.to) << c.from;

    const ZCParam_Base none;
    double value = 12;
    none.LimitRealWorld(value);
    EXPECT_EQ(value, 0) << "without a scale every conversion answers 0";
    EXPECT_EQ(none.RealWorldToState(12), 0);
}

TEST(ZCParam_BaseTest, ValidateRealWorldToleratesOnlyTheMargin) {
    struct Case {
        ScaleSpec spec;
        double value;
        bool valid;
    };
    // The tolerance lies between 1e-7 and 1e-5 outside the ends. A falling scale such as 100 to 0
    // is valid between its ends too. The list kinds differ: toggleMap is checked against its
    // indices 0 to 2, so its mapped value 10 is refused, whereas toggleRanges is checked against
    // its values, so 4 passes although its last index is 2.
    const Case cases[] = {
        {{"linear", 0, 100, 1}, 100 + 1e-7, true},
        {{"linear", 0, 100, 1}, 100 + 1e-5, false},
        {{"linear", 0, 100, 1}, -1e-7, true},
        {{"linear", 0, 100, 1}, -1e-5, false},
        {{"linear", 100, 0, 1}, 50, true},
        {{"toggle", 0, 0, 4}, 3, true},
        {{"toggle", 0, 0, 4}, 3.1, false},
        {{"toggleMap", 0, 0, 1, 1001, {0, 500, 1000}, {10, 20, 30}}, 2, true},
        {{"toggleMap", 0, 0, 1, 1001, {0, 500, 1000}, {10, 20, 30}}, 10, false},
        {{"toggleRanges", 0, 0, 1, 1001, {}, {1, 2, 4}}, 4, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Scaled(c.spec).ValidateRealWorld(c.value), c.valid) << c.spec.type << " " << c.value;
}

TEST(ZCParam_BaseTest, SetScaleDefaultsNormalisesEachKind) {
    struct Case {
        const char* kind;
        double value;
        double state;
        double realWorld;
        int result;
    };
    const ZCParam_Base linear = Scaled({"linear", 0, 100, 1});
    // A double is a fraction of the range, so 0.25 becomes state 250, and 1.5 is held at 1000. The
    // real-world value is rounded first and the state is then derived from it again: state 333
    // means 33.3, which becomes 33 and leads back to 330. State and value thus agree afterwards.
    const Case cases[] = {
        {"double", 0.25, 250, 25, 0},       {"double", 1.5, 1000, 100, 0},     {"double", -1, 0, 0, 0},
        {"state", 1500, 1000, 100, 0},      {"state", 333, 330, 33, 0},        {"RealWorld", 33.3, 330, 33, 0},
        {"RealWorldExact", 33.3, 330, 33, 0}, {"RealWorld", 250, 1000, 100, 0}, {"unknown", 0, 0, 0, -1},
    };
    for (const Case& c : cases) {
        // The state is both input and output. It starts at 0 because the row with the unknown kind
        // expects it back unchanged.
        double state = 0;
        double realWorld = -1;
        EXPECT_EQ(linear.SetScaleDefaults(c.value, ZCFixedString<31>(c.kind), state, realWorld), c.result) << c.kind;
        EXPECT_DOUBLE_EQ(state, c.state) << c.kind << " " << c.value;
        EXPECT_DOUBLE_EQ(realWorld, c.realWorld) << c.kind << " " << c.value;
    }
    // A non-zero start shows what an unknown kind does: the call returns -1 but still fills in the
    // real-world value that belongs to the state passed in, here 420 and 42.
    double state = 420;
    double realWorld = 0;
    EXPECT_EQ(linear.SetScaleDefaults(0, ZCFixedString<31>("other"), state, realWorld), -1);
    EXPECT_DOUBLE_EQ(state, 420) << "an unknown kind keeps the state passed in";
    EXPECT_DOUBLE_EQ(realWorld, 42);
    // A value that is not a number gets its own error code, and the state is put to 0 and not left
    // at 420.
    EXPECT_EQ(linear.SetScaleDefaults(std::nan(""), ZCFixedString<31>("RealWorld"), state, realWorld), eNotANumber);
    EXPECT_EQ(state, 0);

    // Whole rounding that carries past the scale's end still leaves the state inside 0..1000.
    const ZCParam_Base overshooting = Scaled({"linear", 0, 24.05, 0.1});
    // The end of this scale is no multiple of the resolution. Were 24.05 taken up to 24.1,
    // converting it back would give about 1002, so the state needs limiting after the rounding as
    // well as before it.
    overshooting.SetScaleDefaults(1000, ZCFixedString<31>("state"), state, realWorld);
    EXPECT_LE(state, 1000);
}

TEST(ZCParam_BaseTest, InitialAndResetDefaultsFillBothSetups) {
    ZCParam_Base param = Scaled({"linear", 0, 100, 1});
    // A variable and not a temporary, because the call may write the kind back, as the second half
    // of the test shows.
    ZCFixedString<127> resetKind("double");
    // The reset pair comes first and the initial pair second: 0.5 as a fraction gives reset state
    // 500, and 20 as a real-world value gives initial state 200.
    EXPECT_EQ(param.SetScaleDefaults(0.5, resetKind, 20, ZCFixedString<127>("RealWorld")), 0);
    EXPECT_EQ(param.dInitialState, 200);
    EXPECT_EQ(param.dInitialRealWorld, 20);
    EXPECT_EQ(param.dResetState, 500);
    EXPECT_EQ(param.dResetRealWorld, 50);
    // Both setups start from the initial value; the reset value is only stored for later.
    for (int setup : {eSetupA, eSetupB}) {
        EXPECT_EQ(param.dState[setup], 200);
        EXPECT_EQ(param.dRealWorld[setup], 20);
    }

    // With an empty reset kind the 0.9 is not used. Reset takes over the initial state 300, and
    // the kind itself is overwritten with the one used for the initial value.
    ZCFixedString<127> emptyKind;
    param.SetScaleDefaults(0.9, emptyKind, 300, ZCFixedString<127>("state"));
    EXPECT_EQ(param.dResetState, 300) << "a reset of no known kind follows the initial value";
    EXPECT_STREQ(emptyKind.c_str(), "state");
}

TEST(ZCParam_BaseTest, SetupsAAndBAreKeptApart) {
    ZCParam_Base param = Scaled({"linear", 0, 100, 1});
    param.dState[eSetupA] = 100;
    param.dRealWorld[eSetupA] = 10;
    param.bDisabled[eSetupA] = 1;
    param.dState[eSetupB] = 900;
    param.dRealWorld[eSetupB] = 90;
    EXPECT_EQ(param.dState[eSetupA], 100);
    // The first argument is the source and the second the target. State, real-world value and
    // disabled mark are copied together; a partial copy would leave B with a state and a value
    // that do not belong to each other.
    param.CopySetup(eSetupA, eSetupB);
    EXPECT_EQ(param.dState[eSetupB], 100);
    EXPECT_EQ(param.dRealWorld[eSetupB], 10);
    EXPECT_EQ(param.bDisabled[eSetupB], 1);
    // B is changed after the copy to show that it received values of its own and that A does not
    // follow.
    param.dState[eSetupB] = 700;
    EXPECT_EQ(param.dState[eSetupA], 100);
}

TEST(ZCParam_BaseTest, CopiesCopyAllButTheDisplayNames) {
    ZCParam_Base source = Scaled({"toggleRanges", 0, 0, 1, 1001, {}, {1, 2, 4}});
    source.m_sName = "Gain";
    source.mLabelString = "Label";
    source.mUnitsString = "dB";
    source.mValueString = "3";
    source.m_sDisplayFuncName = "DisplayFloat1";
    source.SetDisplayFunc(DisplayFloat1);
    // The display names are the one thing set here that a copy leaves behind, so they must hold
    // something, or their absence in the copy would show nothing.
    source.m_svDisplayNames = {"one", "two"};
    source.m_bForceUpdate = true;
    source.ToUpdate = 3;
    source.dState[eSetupB] = 2;

    const ZCParam_Base copy(source);
    EXPECT_STREQ(copy.m_sName.c_str(), "Gain");
    EXPECT_STREQ(copy.mUnitsString.c_str(), "dB");
    EXPECT_EQ(copy.fScale.m_dvRealWorld, source.fScale.m_dvRealWorld);
    EXPECT_EQ(copy.ScaleFunc, source.ScaleFunc);
    EXPECT_EQ(copy.m_nStatesNum, 3);
    EXPECT_EQ(copy.dState[eSetupB], 2);
    EXPECT_TRUE(copy.m_bForceUpdate);
    EXPECT_EQ(copy.ToUpdate, 3);
    EXPECT_TRUE(copy.m_svDisplayNames.empty()) << "a copy starts without display names";
    ZCFixedString<15> text;
    // Calling the function checks that it came along with the copy and works without the source:
    // 2.26 with one decimal reads 2.3.
    copy.GetDisplayFunc()(0, 2.26, text);
    EXPECT_STREQ(text.c_str(), "2.3");

    ZCParam_Base target;
    // The target needs names of its own to tell keeping apart from clearing: assignment leaves
    // them as they are, while a newly constructed copy has none.
    target.m_svDisplayNames = {"own"};
    target = source;
    ASSERT_EQ(target.m_svDisplayNames.size(), 1u) << "an assignment keeps the target's display names";
    EXPECT_STREQ(target.m_svDisplayNames[0].c_str(), "own");

    // Returns the parameter to the condition before SetScale: type not set, no conversion
    // function, 1001 states. Name and label stay. A new scale must be set before ScaleFunc can be
    // called again.
    target.ResetMembers();
    EXPECT_EQ(target.ParamType, eParamTypeNotSet);
    EXPECT_EQ(target.ScaleFunc, nullptr);
    EXPECT_EQ(target.m_nStatesNum, 1001);
    EXPECT_STREQ(target.m_sName.c_str(), "Gain") << "the name is kept";
    EXPECT_STREQ(target.mLabelString.c_str(), "Label");
}

TEST(ZCParam_BaseTest, TextsCutAtTheirCapacityAndEmptyDisplayBecomesNothing) {
    ZCParam_Base param;
    // The cast selects the overload for a plain character pointer, where null is accepted and read
    // as an empty text.
    param.SetValueString(static_cast<const char*>(nullptr));
    EXPECT_TRUE(param.mValueString.empty());
    // The text is shortened twice, from 200 to 127 characters when stored and to 3 when read into
    // the smaller string. Neither step reports an error.
    param.SetLabelString(ZCFixedString<255>(std::string(200, 'x').c_str()));
    EXPECT_EQ(param.mLabelString.size(), 127u);
    ZCFixedString<3> shortText;
    param.GetLabelString(shortText);
    EXPECT_STREQ(shortText.c_str(), "xxx");

    param.SetDisplayFunc(ZTDisplayFunc());
    // The buffer is filled beforehand, so an empty result means that the replacement function
    // cleared it and did not merely leave it alone.
    ZCFixedString<15> text("left over");
    param.GetDisplayFunc()(0, 1, text);
    EXPECT_TRUE(text.empty()) << "an empty display function is replaced by DisplayNothing";
}

TEST(ZCParam_BaseTest, SanityTestsCheckNegativeTextEntry) {
    struct Case {
        ScaleSpec spec;
        bool flag;
        int result;
    };
    // The flag turns positive typing into negative values, which makes sense only if the scale
    // does not go above 0. So -60 to 0 passes and -60 to 6 fails. The direction does not matter:
    // 10 to -60 starts above 0 and fails too. Without the flag, or without a scale, there is
    // nothing to object to.
    const Case cases[] = {
        {{"linear", 0, 100, 1}, false, 0},   {{"linear", -60, 0, 1}, true, 0}, {{"linear", -60, 6, 1}, true, -1},
        {{"toggle", 0, 0, 2}, true, -1},     {{"linear", 10, -60, 1}, true, -1},
    };
    for (const Case& c : cases) {
        ZCParam_Base param = Scaled(c.spec);
        ZTParamFlags flags;
        flags.set(eFlagPositiveTextEntryToNegative, c.flag);
        param.SetFlags(flags);
        EXPECT_EQ(param.SanityTests(), c.result) << c.spec.type << " " << c.spec.a << ".." << c.spec.b;
    }
    ZCParam_Base none;
    ZTParamFlags flags;
    flags.set(eFlagPositiveTextEntryToNegative);
    none.SetFlags(flags);
    EXPECT_EQ(none.SanityTests(), 0);
}

TEST(ZCParam_BaseTest, DegenerateScalesAreRefusedAndBecomeUnitLinear) {
    const double nan = std::nan("");
    // The rows break one condition at a time: a resolution must be above 0, a single state leaves
    // no interval for the step, logarithmic ends must be positive and different, a toggle needs a
    // whole count of sensible size, and lists must be filled, equally long where they are paired,
    // finite, and within states 0 to 1000.
    const ScaleSpec cases[] = {
        {"linear", 0, 100, 0},
        {"linear", 0, 100, -1},
        {"linear", 0, 100, 1, 1},
        {"linear", 0, nan, 1},
        {"logarithmic", 0, 100, 1},
        {"logarithmic", -10, 100, 1},
        {"logarithmic", 10, 10, 1},
        {"toggle", 0, 0, 0},
        {"toggle", 0, 0, 2.5},
        {"toggle", 0, 0, 1e12},
        {"toggleRanges", 0, 0, 1, 1001, {}, {}},
        {"toggleMap", 0, 0, 1, 1001, {0, 1}, {5}},
        {"toggleMap", 0, 0, 1, 1001, {0, 2000}, {5, 6}},
        {"linearRanges", 0, 0, 1, 1001, {}, {}},
        {"linearRanges", 0, 0, 1, 1001, {0, 500, 1000}, {0, 1}},
        {"linearRanges", 0, 0, 0, 1001, {0, 1000}, {0, 1}},
        {"linearRangesWithRounding", 0, 0, 1, 1001, {0, 1000}, {0, nan}},
        {"STDFreq", 0, 0, 0},
        {"custom", 0, 0, 0},
    };
    for (const ScaleSpec& spec : cases) {
        int result = 0;
        const ZCParam_Base param = Scaled(spec, &result);
        EXPECT_EQ(result, eOutOfRangeNumber) << spec.type << " " << spec.a << " " << spec.b << " " << spec.resolution;
        // A refused scale is replaced and not left half set. The parameter then maps 0 to 1000
        // onto 0 to 1 with a step of 1, so callers that ignore the error code can still convert.
        EXPECT_STREQ(param.m_scale_type.c_str(), "linear");
        EXPECT_EQ(Forward(param, 0), 0);
        EXPECT_EQ(Forward(param, 1000), 1);
        EXPECT_EQ(param.m_dStateStep, 1.0);
    }
}

// Random scales of every kind, sound and degenerate alike: no conversion answers a value that
// is not finite, and no state leaves 0..1000 where the scale bounds it.
TEST(ZCParam_BaseTest, RandomScalesOfEveryKindStayFiniteAndInRange) {
    const char* kinds[] = {"linear", "logarithmic", "toggle", "toggleRanges", "toggleMap", "linearRanges",
                           "linearRangesWithRounding", "STDFreq", "generic"};
    const char* defaultKinds[] = {"double", "state", "RealWorld", "RealWorldExact", "none"};
    // A fixed seed makes the run repeatable, so the round number in a failure message leads back
    // to the same scale.
    std::mt19937 random(1234);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    auto anyNumber = [&] {
        // About one number in ten is a special value. The others range over several magnitudes,
        // from about -300000 up to 700000, and are positive more often than not, so that
        // logarithmic scales are accepted often enough.
        const double specials[] = {0.0, -1.0, 1e-300, std::nan(""), std::numeric_limits<double>::infinity()};
        return unit(random) < 0.1 ? specials[random() % 5] : (unit(random) - 0.3) * std::pow(10.0, unit(random) * 6);
    };
    // Builds 0 to 5 entries. States begin at 0 and rise by up to 400 a step, so long lists may
    // pass 1000 and be refused. Real-world lists move up or down at random and can begin with a
    // special value.
    auto anyList = [&](bool states) {
        std::vector<double> values(random() % 6);
        double next = states ? 0.0 : anyNumber();
        for (double& v : values) {
            v = next;
            next += states ? unit(random) * 400 : unit(random) * 50 * (unit(random) < 0.5 ? 1 : -1);
        }
        return values;
    };
    for (int round = 0; round < 3000; ++round) {
        const char* kind = kinds[random() % std::size(kinds)];
        // Values in braces are evaluated from left to right, which keeps the order of random draws
        // fixed. Half of the resolutions are whole numbers from 0 to 7, because toggle accepts
        // only whole counts. State counts run from -5 to 1194 and so include unusable ones.
        ScaleSpec spec{kind, anyNumber(), anyNumber(), unit(random) < 0.5 ? std::floor(unit(random) * 8) : anyNumber(),
                       int(random() % 1200) - 5, anyList(true), anyList(false)};
        // Paired lists drawn separately seldom have the same length. Evening them out in half of
        // the rounds lets more list scales through to the conversions.
        if (unit(random) < 0.5) spec.realWorlds.resize(spec.states.size(), 1.0);
        int result = 0;
        ZCParam_Base param = Scaled(spec, &result);
        const std::string what = std::string(kind) + " round " + std::to_string(round);
        for (int i = 0; i < 20; ++i) {
            const double state = unit(random) * 1000;
            ASSERT_TRUE(std::isfinite(Forward(param, state))) << what;
            const double realWorld = (unit(random) - 0.5) * 1e6;
            const double back = param.RealWorldToState(realWorld);
            ASSERT_TRUE(std::isfinite(back)) << what;
            // The search for Ranges covers three kinds at once: toggleRanges, linearRanges and the
            // one with rounding. Linear, logarithmic, toggle and generic inverses are left out, as
            // they may answer outside 0 to 1000 for a value beyond the scale.
            const bool bounded = std::string(kind).find("Ranges") != std::string::npos ||
                                 std::string(kind) == "toggleMap" || std::string(kind) == "STDFreq";
            // Asked only of accepted scales, since a refused one has become linear and its inverse
            // is unbounded.
            if (result == 0 && bounded) ASSERT_TRUE(back >= 0 && back <= 1000) << what << " " << back;
            double limited = realWorld;
            param.LimitRealWorld(limited);
            ASSERT_TRUE(std::isfinite(limited)) << what;
            // Starts inside the range, so the bounds must hold even for the kind that is unknown
            // and leaves the state as passed.
            double defaultState = 0;
            double defaultRealWorld = 0;
            param.SetScaleDefaults(anyNumber(), ZCFixedString<31>(defaultKinds[random() % 5]), defaultState,
                                   defaultRealWorld);
            ASSERT_TRUE(defaultState >= 0 && defaultState <= 1000) << what;
            ASSERT_TRUE(std::isfinite(defaultRealWorld)) << what;
        }
        // After a refusal spec.a and spec.b no longer describe the scale in use, so picking values
        // between them would test nothing useful.
        if (result != 0 || (std::string(kind) != "linear" && std::string(kind) != "logarithmic")) continue;
        // Inside its range a continuous scale's inverse stays inside the states.
        for (int i = 0; i < 20; ++i) {
            // Walks from a towards b, which works for falling scales as well because the
            // difference is then negative. The small margin below allows for floating-point error
            // at the two ends.
            const double realWorld = spec.a + (spec.b - spec.a) * unit(random);
            const double back = param.RealWorldToState(realWorld);
            ASSERT_TRUE(back >= -1e-6 && back <= 1000 + 1e-6) << what << " " << back;
        }
    }
}
