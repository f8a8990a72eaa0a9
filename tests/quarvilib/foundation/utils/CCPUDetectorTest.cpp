#include "quarvilib/foundation/utils/CCPUDetector.h"

#include <gtest/gtest.h>

#include "quarvilib/foundation/utils/CPUTypeClassification.h"

TEST(CCPUDetector, UndetectedProcessorIsGeneric) {
    const CCPUDetector detector;
    EXPECT_EQ(detector.GetCPUType(), 0u);
    EXPECT_STREQ(detector.GetCPUTypeString(), "Generic");
    EXPECT_STREQ(detector.GetCPUModelName(), "UnknownCPUName");
    EXPECT_EQ(detector.GetNumCPUCores(), 0u);
    EXPECT_EQ(detector.GetNumCPUCoreThreads(), 0u);
}

TEST(CCPUDetector, TypesByVendorFamilyModelAndFeatures) {
    struct Case {
        const char* vendor;
        uint32_t family, model, features, type;
    };
    const Case cases[] = {
        {"UnknownVendr", 6, 14, 0x40000, 0},
        {"AuthenticAMD", 5, 0, 0x40000, 1},
        {"AuthenticAMD", 6, 0, 0x40000 | 0x20000, 12},
        {"AuthenticAMD", 15, 0, 0x20000 | 0x4000, 11},
        {"AuthenticAMD", 15, 0, 0x4000 | 0x2000, 10},
        {"AuthenticAMD", 15, 0, 0x2000 | 0x400, 6},
        {"AuthenticAMD", 15, 0, 0x400, 3},
        {"AuthenticAMD", 15, 0, 0, 2},
        {"GenuineIntel", 4, 7, 0x40000, 0},
        {"GenuineIntel", 5, 0, 0x40000, 0},
        {"GenuineIntel", 6, 8, 0x40000, 4},
        {"GenuineIntel", 6, 23, 0, 10},
        {"GenuineIntel", 6, 13, 0, 7},
        {"GenuineIntel", 6, 60, 0x20000, 11},
        {"GenuineIntel", 15, 2, 0, 5},
        {"GenuineIntel", 15, 6, 0, 8},
        {"GenuineIntel", 15, 4, 0x2000, 5},
        {"GenuineIntel", 6, 60, 0x400, 4},
        {"GenuineIntel", 6, 60, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClassifyCPUType(c.vendor, c.family, c.model, c.features), c.type)
            << c.vendor << " " << c.family << " " << c.model << " " << c.features;
}
