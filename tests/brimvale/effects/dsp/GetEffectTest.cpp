// The app's small effects, made by index; their parameter tables and names.

#include "brimvale/effects/dsp/GetEffect.h"

#if defined(BRIMVALE_SIDE_APP)

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "brimvale/effects/dsp/Algo_4BandEQ.h"
#include "brimvale/effects/dsp/Algo_BrickwallLimiter.h"

using namespace Brimvale::DSP;

namespace {

std::unique_ptr<iAlgo> effect(int32_t index) {
    // The caller owns what GetEffect returns, so each effect is wrapped at once. An index without
    // an effect gives an empty pointer.
    return std::unique_ptr<iAlgo>(GetEffect(index));
}

// The buffer is filled with '#' beforehand, so a call that writes no name shows up as a row of
// '#'. The last byte is set to zero to end the string in that case too.
std::string nameOf(iAlgo& algo, int64_t index) {
    char name[SmallEffectParameter::kNameSize];
    std::memset(name, '#', sizeof name);
    name[sizeof name - 1] = '\0';
    algo.getParameterName(index, name, sizeof name);
    return name;
}

TEST(GetEffectTest, AnswersTheLimiterForZeroTheEqualiserForOneAndNullOtherwise) {
    // The temporary pointer lives until the comparison is done, so the cast result is never used
    // after the effect is deleted.
    EXPECT_NE(dynamic_cast<Algo_BrickwallLimiter*>(effect(0).get()), nullptr);
    EXPECT_NE(dynamic_cast<Algo_4BandEQ*>(effect(1).get()), nullptr);
    for (int32_t index : {2, -1, 1000})
        EXPECT_EQ(effect(index), nullptr) << index;
}

TEST(GetEffectTest, SetupGivesEveryParameterItsNameAndDefault) {
    struct Row {
        int32_t effect;
        int64_t id;
        const char* name;
        float value; // getParameter after setup
    };
    const Row rows[] = {
        {0, 0, "Threshold", 0.0f},  {0, 1, "Release", 5.0f},         {0, 2, "Level In", 0.0f},
        {0, 3, "Level Out", 0.0f},  {0, 4, "Gain Red", 0.0f},        {0, 5, "Reset Level In", 0.0f},
        {0, 6, "Reset Level Out", 0.0f}, {0, 7, "Reset Gain Red", 0.0f},
        {1, 0, "EQ1 On", 0.0f},     {1, 1, "EQ1 Type", 0.0f},        {1, 2, "EQ1 Gain", 0.0f},
        {1, 3, "EQ1 Freq", 100.0f}, {1, 4, "EQ1 Q", 1.0f},           {1, 5, "EQ2 On", 0.0f},
        {1, 6, "EQ2 Gain", 0.0f},   {1, 7, "EQ2 Freq", 100.0f},      {1, 8, "EQ2 Q", 1.0f},
        {1, 9, "EQ3 On", 0.0f},     {1, 10, "EQ3 Gain", 0.0f},       {1, 11, "EQ3 Freq", 100.0f},
        {1, 12, "EQ3 Q", 1.0f},     {1, 13, "EQ4 On", 0.0f},         {1, 14, "EQ4 Type", 0.0f},
        {1, 15, "EQ4 Gain", 0.0f},  {1, 16, "EQ4 Freq", 100.0f},     {1, 17, "EQ4 Q", 1.0f},
        {1, 18, "Reset", 0.0f},     {1, 19, "", 0.0f},
    };
    std::unique_ptr<iAlgo> effects[] = {effect(0), effect(1)};
    // The parameter table is filled by setup, not by the constructor: the limiter counts 0
    // parameters here and 8 after the call below.
    EXPECT_EQ(effects[0]->getParameterCount(), 0);
    effects[0]->setup(2, 44100.0f);
    effects[1]->setup(2, 44100.0f);
    EXPECT_EQ(effects[0]->getParameterCount(), 8);
    EXPECT_EQ(effects[1]->getParameterCount(), 20);
    for (const Row& row : rows) {
        iAlgo& algo = *effects[row.effect];
        // The same number serves as position for the name and as id for the value, so each row
        // also checks that the two orders agree.
        EXPECT_EQ(nameOf(algo, row.id), row.name) << "effect " << row.effect << " id " << row.id;
        EXPECT_FLOAT_EQ(algo.getParameter(row.id), row.value) << "effect " << row.effect << " id " << row.id;
    }
}

TEST(GetEffectTest, ParameterNamesStayInsideTheCallersBuffer) {
    std::unique_ptr<iAlgo> limiter = effect(0);
    limiter->setup(1, 44100.0f);

    // Indices outside the table and an empty buffer leave the buffer as it was.
    for (int64_t index : {int64_t(-1), int64_t(8), int64_t(1) << 40}) {
        // 2^40 has only zeros in its low 32 bits. If the index were narrowed to 32 bits before the
        // range check it would become 0, and the buffer would hold the start of "Threshold".
        char untouched[4] = {'a', 'b', 'c', '\0'};
        limiter->getParameterName(index, untouched, sizeof untouched);
        EXPECT_STREQ(untouched, "abc") << index;
    }
    char guard[2] = {'z', 'z'};
    // With a size of 0 not even the terminator may be written.
    limiter->getParameterName(0, guard, 0);
    EXPECT_EQ(guard[0], 'z');

    // A short buffer gets the start of the name and its terminator, nothing beyond.
    char shortBuffer[8];
    std::memset(shortBuffer, 'x', sizeof shortBuffer);
    // Parameter 5 is "Reset Level In". Six bytes hold "Reset" and its terminator at index 5, so
    // index 6 is the first byte that must keep its 'x', although the array itself is longer.
    limiter->getParameterName(5, shortBuffer, 6);
    EXPECT_STREQ(shortBuffer, "Reset");
    EXPECT_EQ(shortBuffer[6], 'x');
}

TEST(GetEffectTest, NamesAreThereOnlyAfterSetup) {
    // No setup call is made here on purpose: index 0 is valid later, but has no name yet and must
    // leave the buffer alone.
    std::unique_ptr<iAlgo> equaliser = effect(1);
    char name[8] = "before";
    equaliser->getParameterName(0, name, sizeof name);
    EXPECT_STREQ(name, "before");
}

} // namespace

#endif
