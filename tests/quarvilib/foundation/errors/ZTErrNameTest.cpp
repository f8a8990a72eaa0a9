#include "quarvilib/foundation/errors/ZTErrName.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <string>

namespace {

constexpr const char* kUnnamed = "Unnamed error";

} // namespace

TEST(ZTErrName, NamesTheEdgesOfEveryFamilyAndNothingBetween) {
    struct Case {
        int code;
        const char* name;
    };
    const Case cases[] = {
        {1, kUnnamed},
        {INT_MAX, kUnnamed},
        {0, "eNoErr"},
        {-1, "eGenericErr"},
        {-12, "eNotANumber"},
        {-19, "eOutOfRangeNumber"},
        {-31, "eOperatingSystemNotSupported"},
        {-32, kUnnamed},
        {-1000, kUnnamed},
        {-1001, "eFMNoSuchVolume"},
        {-1012, "eFMIllegalPathRef"},
        {-1038, "eFMTooManySymlinks"},
        {-1039, kUnnamed},
        {-1999, kUnnamed},
        {-2000, "eGenericSystemError"},
        {-2004, "eDLLNotFound"},
        {-2005, kUnnamed},
        {-2006, kUnnamed},
        {-2007, "eBundleExecutableNotFound"},
        {-2008, kUnnamed},
        {-2999, kUnnamed},
        {-3000, "eRMResNotFound"},
        {-3009, "eRMResUpdateFailed"},
        {-3010, "eRMResFileNameTooLong"},
        {-3011, "eRMResConfigInvalid"},
        {-3012, kUnnamed},
        {-3499, kUnnamed},
        {-3500, "eGMIsNotInitailzed"},
        {-3506, "eGMNoColors"},
        {-3507, kUnnamed},
        {-3508, "eGMIncompatibleOGLVersion"},
        {-3519, "eGMWrongThread"},
        {-3520, kUnnamed},
        {-4000, kUnnamed},
        {-4001, "eMemNewFailed"},
        {-4002, "eMemNewTPtrFailed"},
        {-4009, "eMemOutOfMemory"},
        {-4010, kUnnamed},
        {-5016, kUnnamed},
        {-6000, kUnnamed},
        {-6001, "eXMLParserFailed"},
        {-6007, "eXMLAttribMissing"},
        {-6021, "eXMLNestingTooDeep"},
        {-6008, kUnnamed},
        {-7859, kUnnamed},
        {-7860, "ePresetFileProblem"},
        {-7863, "ePresetInfoNotFound"},
        {-7864, kUnnamed},
        {-7958, kUnnamed},
        {-7959, "eDuplicatePluginSpecificTag"},
        {-7966, "eLoadPresetToPlugin_vec_empty"},
        {-7973, "eIllegalChunkVersion"},
        {-7974, kUnnamed},
        {-8000, kUnnamed},
        {-8001, "eNotAPluginFile"},
        {-8007, "ePluginOpenFailed"},
        {-8008, kUnnamed},
        {-8009, "eSubComponentRejected"},
        {-8016, "ePluginGUINotCreate"},
        {-8017, kUnnamed},
        {-8018, "ePluginVersionNotAllowed"},
        {-8019, "ePluginNotAffiliated"},
        {-8020, kUnnamed},
        {-9000, kUnnamed},
        {-9001, "eFarhostInitFailed"},
        {-9002, kUnnamed},
        {-11000, kUnnamed},
        {-11001, "eCommEndOfRecievedMessage"},
        {-11002, "eCommSocketDisconnected"},
        {-11003, kUnnamed},
        {-12001, "eWMEventNotHandled"},
        {-13003, "eViewParentUnusable"},
        {-13008, "eMenuItemHasNoSubMenu"},
        {-13009, kUnnamed},
        {-12002, kUnnamed},
        {-13557, kUnnamed},
        {-20010, kUnnamed},
        {-23000, kUnnamed},
        {-23001, "eNotJobServerThread"},
        {-23006, "ePauseContextFailed"},
        {-23007, kUnnamed},
        {-25000, kUnnamed},
        {-25001, "eKeyNotFound"},
        {-25002, "eWrongValueType"},
        {-25003, kUnnamed},
        {INT_MIN, kUnnamed},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(ZTErrName(c.code), c.name) << c.code;
}

TEST(ZTErrName, TheGapBetweenPluginLoadingAndPluginDataHasNoNames) {
    for (int code = -8000; code <= -7974; ++code)
        EXPECT_STREQ(ZTErrName(code), kUnnamed) << code;
}

TEST(ZTErrName, NamesEachOfItsCodesOnceWithAnEnumeratorName) {
    constexpr int kNamedCodes = 176; // with the two of the resource containers, the nesting guard, the scan filter's two and the four of views and menus
    std::set<std::string> names;
    int named = 0;
    for (int code = -30000; code <= 100; ++code) {
        const std::string name = ZTErrName(code);
        if (name == kUnnamed) continue;
        ++named;
        EXPECT_EQ(name[0], 'e') << code;
        EXPECT_TRUE(names.insert(name).second) << name << " twice";
    }
    EXPECT_EQ(named, kNamedCodes);
}
