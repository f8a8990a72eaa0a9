/*
 * Checks how a parameter's real-world value becomes display text, in three stages. Plain functions
 * are called directly with a text of small capacity, then function objects bound to a parameter
 * record are called, and last both kinds are made through the name registry. They share one call
 * shape: a first number that the expected texts do not depend on, the real-world value, and the
 * text to write into.
 */
#include "quarvilib/params/DisplayFunctions.h"

#include <gtest/gtest.h>

#include <string>

#include "quarvilib/foundation/strings/ZCFixedString.h"
#include "quarvilib/params/ParamNameRegistries.h"
#include "quarvilib/params/ZCParam_Base.h"

using namespace qrQuarviV12_6_0_140;

TEST(DisplayFunctionsTest, EachFunctionWritesItsTextAndCutsAtTheCapacity) {
    using Function = void (*)(double, double, ZCFixedStringBase&);
    struct Case {
        const char* name;
        Function function;
        double realWorld;
        const char* before;
        const char* text;
    };
    // The number functions append, as "x" becoming "x1.00" shows, while DisplayNothing,
    // DisplayVuHold and DisplayOnOff replace "old". Five characters fit: -3.04 gives "-3.0 dB",
    // cut to "-3.0 ". 2.5 gives "2" because a tie rounds to even, and 1.005 gives "1.00" because
    // the nearest double lies just below it. DisplayOnOff takes 0.5 as on, but the two functions
    // with a default treat it like 0.
    const Case cases[] = {
        {"DisplayNothing", DisplayNothing, 5, "old", ""},
        {"DisplayFloat0", DisplayFloat0, 2.5, "", "2"},
        {"DisplayFloat1", DisplayFloat1, 2.26, "", "2.3"},
        {"DisplayFloat1", DisplayFloat1, -0.04, "", "-0.0"},
        {"DisplayFloat1", DisplayFloat1, 123456, "", "12345"},
        {"DisplayFloat2", DisplayFloat2, 1.005, "x", "x1.00"},
        {"DisplayFloat3", DisplayFloat3, 1.0, "", "1.000"},
        {"DisplayFloat4", DisplayFloat4, -1.23456, "", "-1.23"},
        {"DisplayVuHold", DisplayVuHold, -99.9, "old", "-Inf"},
        {"DisplayVuHold", DisplayVuHold, -99.89, "", "-99.9"},
        {"DisplayOnOff", DisplayOnOff, 0.5, "old", "On"},
        {"DisplayOnOff", DisplayOnOff, 0, "", "Off"},
        {"DisplayInOut", DisplayInOut, -1, "", "Out"},
        {"DisplayInOut", DisplayInOut, 0.1, "", "In"},
        {"DisplayInOutDefaultOut", DisplayInOutDefaultOut, 0.5, "", "Out"},
        {"DisplayInOutDefaultOut", DisplayInOutDefaultOut, -1, "", "In"},
        {"DisplayInOutDefaultIn", DisplayInOutDefaultIn, 0.5, "", "In"},
        {"DisplayInOutDefaultIn", DisplayInOutDefaultIn, 2, "", "Out"},
        {"DisplayGainWithDB", DisplayGainWithDB, -3.04, "", "-3.0 "},
        {"DisplayFloat0WithHz", DisplayFloat0WithHz, 440.4, "", "440 H"},
        {"DisplayFloat1WithHz", DisplayFloat1WithHz, 4.44, "", "4.4 H"},
        {"DisplayFloat0WithKHz", DisplayFloat0WithKHz, 2, "", "2 KHz"},
        {"DisplayFloat1WithKHz", DisplayFloat1WithKHz, 2, "", "2.0 K"},
        {"DisplayPhaseDefaultPlus", DisplayPhaseDefaultPlus, 1.7, "", "-"},
        {"DisplayPhaseDefaultPlus", DisplayPhaseDefaultPlus, 2, "", "+"},
        {"DisplayRatioFloat2", DisplayRatioFloat2, 4, "", "4.00:"},
    };
    for (const Case& c : cases) {
        ZCFixedString<5> text(c.before);
        c.function(123, c.realWorld, text);
        EXPECT_STREQ(text.c_str(), c.text) << c.name << " of " << c.realWorld;
    }
    // The text is not cleared between the calls, so "-3.0 dB", "4.00:1" and "2 KHz" run together.
    ZCFixedString<63> wide;
    DisplayGainWithDB(0, -3.04, wide);
    DisplayRatioFloat2(0, 4, wide);
    DisplayFloat0WithKHz(0, 2, wide);
    EXPECT_STREQ(wide.c_str(), "-3.0 dB4.00:12 KHz") << "the suffixes follow the number in the same call";
}

TEST(DisplayFunctionsTest, BoundFunctionsReadTheirRecord) {
    ZCParam_Base record;
    record.m_svDisplayNames = {"Low", "", "High"};
    const DisplayRealWorldString names(&record);
    struct Case {
        double realWorld;
        const char* text;
    };
    // The value is cut toward zero to give the index: 2.9 reads entry 2, and -0.5 still reads
    // entry 0. An index outside the list, such as 3 or -1, empties the text.
    const Case cases[] = {{0, "Low"}, {1, ""}, {2.9, "High"}, {3, ""}, {-1, ""}, {-0.5, "Low"}};
    for (const Case& c : cases) {
        ZCFixedString<31> text("old");
        names(0, c.realWorld, text);
        EXPECT_STREQ(text.c_str(), c.text) << c.realWorld;
    }

    const DisplayTheSame same(&record);
    ZCFixedString<31> text("old");
    same(0, 0, text);
    EXPECT_STREQ(text.c_str(), "") << "an empty record text empties the text";
    // Set after `same` was made, yet the next call shows it: the record is read at call time.
    record.SetValueString("-12 dB");
    same(0, 0, text);
    EXPECT_STREQ(text.c_str(), "-12 dB");
    // Source and target are the same string here, so clearing the target before copying would lose
    // the text.
    same(0, 0, record.mValueString);
    EXPECT_STREQ(record.mValueString.c_str(), "-12 dB");
}

TEST(DisplayFunctionsTest, RegistryHoldsTheFrameworkFunctionsAndFactories) {
    DisplayFunctionsMap map;
    InsertFrameworkDisplayFunctions(map);
    // The first test's table names 18 functions; the two bound ones bring the sum to 20.
    EXPECT_EQ(map.size(), 20u);
    ZCParam_Base record;
    record.m_svDisplayNames = {"Zero", "One"};
    record.SetValueString("own");
    struct Case {
        const char* name;
        double realWorld;
        const char* text;
    };
    const Case cases[] = {{"DisplayFloat2", 1.5, "1.50"},
                          {"DisplayRealWorldString", 1, "One"},
                          {"DisplayTheSame", 0, "own"},
                          {"DisplayNothing", 1, ""}};
    for (const Case& c : cases) {
        const auto found = map.find(ZTRegistryName(c.name));
        ASSERT_NE(found, map.end()) << c.name;
        ZCFixedString<31> text;
        found->second.CreateDisplayFunction(&record)(0, c.realWorld, text);
        EXPECT_STREQ(text.c_str(), c.text) << c.name;
    }
    // This is a copy, so the flag set on it leaves the map's entry as it was. DisplayTheSame works
    // only with a record and has no plain function, hence the empty result.
    DisplayFunctionProxy suppressed = map[ZTRegistryName("DisplayTheSame")];
    suppressed.m_bSuppressFactory = true;
    EXPECT_FALSE(suppressed.CreateDisplayFunction(&record)) << "a suppressed factory gives its plain function";
}
