#include "quarvilib/foundation/utils/DynamicLibraries.h"

#include <gtest/gtest.h>

#include "platform/FileSystem.h"
#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "quarvilib/foundation/files/ZCStPath.h"
#include "tests/quarvilib/MyPluginBundle.h"
#include "tests/support/TempHome.h"

using namespace qrQuarviV12_6_0_140;
using namespace qrQuarviV12_6_0_140::Utils;

namespace {

ZTNativeDLLRefType* const kUntouched = reinterpret_cast<ZTNativeDLLRefType*>(0x1234);

TEST(DynamicLibrariesTest, FailuresAnswerTheirCodesAndStoreNothing) {
    tonaro::testing::TempHome home;
    platform::fs::writeFileAtomically(home.path() / "not-a-library.so", "text");
    struct Case {
        const char* name;
        int32_t code;
    } cases[] = {{"missing.so", eFMIllegalPathRef}, {"not-a-library.so", eDLLLoadingFailed}};
    for (const Case& c : cases) {
        ZTNativeDLLRefType* handle = kUntouched;
        testing::internal::CaptureStdout();
        EXPECT_EQ(LoadDLL(FM::ZCStPath((home.path() / c.name).c_str()), handle), c.code) << c.name;
        const std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_EQ(handle, kUntouched) << c.name;
        EXPECT_EQ(printed.rfind("Failed to load DLL: ", 0) == 0, c.code == eDLLLoadingFailed) << printed;
    }
    ZTNativeDLLRefType* reference = kUntouched;
    EXPECT_EQ(LoadFrameworkBundle("Anything", reference), eGenericErr);
    EXPECT_EQ(reference, kUntouched);
}

TEST(DynamicLibrariesTest, SymbolsOfALoadedLibrary) {
    ZTNativeDLLRefType* handle = nullptr;
    const FM::ZCStPath program((tonaro::testing::myPluginBundle() / "My.Plugin").c_str());
    ASSERT_EQ(LoadDLL(program, handle), 0);
    ASSERT_NE(handle, nullptr);
    auto* answer = reinterpret_cast<int (*)()>(GetSymbol(handle, "MyPluginAnswer"));
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer(), 42);
    int (*typed)() = nullptr;
    EXPECT_EQ(GetSymbol(handle, "MyPluginAnswer", typed), 0);
    EXPECT_EQ(typed, answer);
    void* absent = kUntouched;
    EXPECT_EQ(GetSymbolIfExist(handle, "NoSuchSymbol", absent), eFuncPointerNotFound);
    EXPECT_EQ(absent, nullptr);
    EXPECT_EQ(GetSymbolIfExist(handle, "NoSuchSymbol"), nullptr);
    EXPECT_EQ(ReleaseDLL(handle), 0);
    EXPECT_EQ(handle, nullptr);
    EXPECT_EQ(ReleaseDLL(handle), 0);
}

} // namespace
