/*
 * Checks the automator's rules per parameter type: the mapping of values to a normalised scale and
 * back, the default curve, and the names and texts shown to the user. Each test walks a table with
 * a row per type or special case. A type number selects the rule, and the target says whose
 * parameter it is, such as a track or the master.
 */
#include "Model/Audio/Automator.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tonaro {
namespace {

// The scales differ by type. Type 2 runs backwards, (1 - value) / 2, so -1 gives 1. Type 11006
// takes the square root over 20 to 20000: 5015 is a quarter of the way, (5015 - 20) / 19980 =
// 0.25, and gives 0.5.
TEST(AutomationValues, NormalisationPerTypeAndBack) {
    struct Case {
        uint32_t type;
        float value, normalised;
    } cases[] = {
        {1, 1.0f, std::pow(1.0f / 3.981071706f, 0.25f)}, // about 0.7079
        {1, 3.981071706f, 1.0f},
        {2, -1.0f, 1.0f},
        {2, 1.0f, 0.0f},
        {3, 1.0f, 1.0f},
        {11006, 20000.0f, 1.0f},
        {11006, 5015.0f, 0.5f},
        {11003, 4.0f, std::sqrt(3.0f / 63.0f)}, // about 0.218
        {11004, 3.0f, 1.0f},
        {11005, 0.0f, 0.5f},
        {11016, -10.0f, 0.5f},
        {11017, 1000.0f, 1.0f},
        {11044, 0.5f, 1.0f},
        {11046, 1.0f, 0.5f},
        {10003, 0.7f, 0.7f},
        {123456, 42.0f, 42.0f}, // hosted parameter without a unit: unchanged
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(Automator::normalizeValue(c.value, c.type, 100), c.normalised, 1e-5) << c.type;
        EXPECT_NEAR(Automator::denormalizeValue(c.normalised, c.type, 100), c.value, 1e-3) << c.type;
    }
    // Values below the range give exactly 0. The square root of the negative distance would
    // otherwise be no number at all.
    EXPECT_EQ(Automator::normalizeValue(15.0f, 11006, 100), 0.0f); // below 20 Hz
    EXPECT_EQ(Automator::normalizeValue(0.5f, 11003, 100), 0.0f);  // below 1
}

TEST(AutomationValues, DefaultCurvesSplitSwitchesFromContinuousTypes) {
    for (uint32_t type : {3u, 100u, 11003u, 11004u, 11015u, 11025u, 11043u, 11044u, 11045u, 11046u, 11047u, 11068u})
        EXPECT_EQ(Automator::getDefaultCurveForType(type), 0) << type;
    // 200000 shows that a type without a rule of its own counts as continuous.
    for (uint32_t type : {1u, 2u, 4u, 101u, 129u, 10000u, 11005u, 11048u, 11072u, 200000u})
        EXPECT_EQ(Automator::getDefaultCurveForType(type), 2) << type;
}

// The hundreds of a positive target give the track: 203 is track 2. An unknown type such as 7
// keeps the prefix with nothing after it, while type 0 or target 0 gives an empty name.
TEST(AutomationValues, NamesCarryTheTargetPrefix) {
    Automator automator;
    struct Case {
        uint32_t type;
        int32_t target;
        std::string name;
    } cases[] = {
        {11005, 203, "Track 2 EQ1 Gain"},
        {1, -100, "Master Volume"},
        {1, 300, "Track 3 Volume"},
        {4, 100, "Track 1 Send Level 1"},
        {100, 100, "Track 1 SY Octave"},
        {129, 100, "Track 1 SY Delay Mix"},
        {11072, -101, "Master Sat Gain"},
        {10000, -10100, "Send 1  Mix"}, // the send effect's name comes with the effect models
        {11061, 101, "Track 1 Gate Range"},
        {7, 100, "Track 1 "},
        {0, 100, ""},
        {1, 0, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(automator.getNameOfType(c.type, c.target), c.name) << c.type << " " << c.target;
}

// Gain 0 has no finite decibel value and gets its own text. For type 11044, 0.3 matches no listed
// fraction and shows as 1/2. -3.25 lies exactly between two texts with one decimal and shows as
// -3.2.
TEST(AutomationValues, ValueTextsPerType) {
    Automator automator;
    struct Case {
        float value;
        uint32_t type;
        std::string text;
    } cases[] = {
        {1.0f, 1, "0.00dB"},     {0.0f, 1, "-∞dB"},      {0.0f, 2, "C"},          {-1.0f, 2, "L"},
        {1.0f, 3, "On"},         {0.2f, 3, "Off"},       {0.5f, 4, "50%"},        {4.0f, 11003, "1/4"},
        {2.0f, 11004, "Dotted"}, {3.0f, 11004, "Triplet"}, {1.0f, 11004, "Normal"}, {-3.25f, 11005, "-3.2dB"},
        {440.0f, 11006, "440Hz"}, {-6.0f, 11016, "-6.0dB"}, {250.0f, 11017, "250ms"}, {0.125f, 11044, "1/8"},
        {0.3f, 11044, "1/2"},    {2.0f, 11046, "BP"},    {0.0f, 11046, "LP"},     {1.0f, 11068, "Tube"},
        {0.0f, 11068, "Tape"},   {0.25f, 11020, "25%"},  {1.0f, 11047, "On"},     {7.0f, 105, "7"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(automator.getStringForValue(c.value, c.type, 100), c.text) << c.type << " " << c.value;
}

} // namespace
} // namespace tonaro
