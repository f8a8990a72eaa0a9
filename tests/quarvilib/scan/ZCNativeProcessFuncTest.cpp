#include "quarvilib/scan/ZCNativeProcessFunc.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "tests/support/TempHome.h"

using namespace qrQuarviV12_6_0_140;

namespace {

const FM::ZCStPath kLibrary(TONARO_PROCESS_FUNC_LIBRARY);
constexpr const char* kLongName = "LongProcessNameLongProcessNameLongProcessNameLongProcessName"; // 60

/** The loader prints its failures to standard output; this keeps what a load printed. */
template <typename Body> std::string PrintedBy(Body&& body) {
    std::fflush(stdout);
    testing::internal::CaptureStdout();
    body();
    std::fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

TEST(ZCNativeProcessFuncTest, EachLoadEndsWithItsStatusAndMessage) {
    tonaro::testing::TempHome home;
    const auto notALibrary = home.path() / "NotALibrary.so";
    std::ofstream(notALibrary) << "not a shared object";
    const FM::ZCStPath notALibraryPath(notALibrary.c_str());
    const FM::ZCStPath missing((home.path() / "Missing.so").c_str());
    struct Case {
        const FM::ZCStPath* path;
        const char* name;
        int32_t status;
        bool library;
        bool main;
        bool alloc;
        bool dealloc;
        const char* printed; // the start of what the load printed, or "" for nothing
    } cases[] = {
        {&kLibrary, "TestProcess", eNoErr, true, true, true, true, ""},
        {&kLibrary, "OrphanProcess", eFuncPointerNotFound, true, false, true, false, ""},
        {&kLibrary, kLongName, eNoErr, true, true, true, true, ""}, // companions found under their cut names
        {&missing, "TestProcess", eFMIllegalPathRef, false, false, false, false, ""},
        {&notALibraryPath, "TestProcess", eDLLLoadingFailed, false, false, false, false, "Failed to load DLL: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.path->c_str() << " " << c.name);
        ZCNativeProcessFunc holder;
        EXPECT_EQ(holder.GetStatus(), eSomeThingNotInitailzed);
        int32_t answered = 0;
        const std::string printed = PrintedBy([&] { answered = holder.LoadProcessFunc(*c.path, c.name); });
        EXPECT_EQ(answered, c.status);
        EXPECT_EQ(holder.GetStatus(), c.status);
        EXPECT_STREQ(holder.GetPath().c_str(), c.path->c_str());
        EXPECT_EQ(holder.IsLibraryLoaded(), c.library);
        EXPECT_EQ(holder.GetMainProcessFunc() != nullptr, c.main);
        EXPECT_EQ(holder.GetProcessAllocFunc() != nullptr, c.alloc);
        EXPECT_EQ(holder.GetProcessDeallocFunc() != nullptr, c.dealloc);
        EXPECT_EQ(printed.rfind(c.printed, 0), 0u) << printed;
        if (*c.printed == '\0') EXPECT_EQ(printed, "");
        EXPECT_TRUE(holder.IsValidSelf());
    }
}

TEST(ZCNativeProcessFuncTest, TheMainFunctionAndItsCompanionsAreTheLibrarys) {
    ZCNativeProcessFunc holder(kLibrary, "TestProcess");
    ASSERT_EQ(holder.GetStatus(), eNoErr);
    EXPECT_EQ(reinterpret_cast<int (*)()>(holder.GetMainProcessFunc())(), 7);
    EXPECT_EQ(holder.GetProcessDeallocFunc(), holder.GetAFuncIfExists("TestProcess_Dealloc"));

    auto* lastArgument = reinterpret_cast<void* (*)(int)>(holder.GetAFunc("TestLastAllocArgument"));
    auto* allocCalls = reinterpret_cast<int (*)()>(holder.GetAFunc("TestAllocCalls"));
    ASSERT_NE(lastArgument, nullptr);
    ASSERT_NE(allocCalls, nullptr);
    uint8_t coefficients[4] = {};
    uint8_t states[4] = {};
    auto* externs = reinterpret_cast<ZPAPI_PROCESS_MEMORY::ExternStruct*>(&coefficients[2]);
    holder.CallAllocForProcessFunc(coefficients, states, externs);
    EXPECT_EQ(allocCalls(), 1);
    EXPECT_EQ(lastArgument(0), coefficients);
    EXPECT_EQ(lastArgument(1), states);
    EXPECT_EQ(lastArgument(2), externs);

    // A holder without an allocation function calls nothing.
    ZCNativeProcessFunc withoutAlloc(kLibrary, "TestAllocCalls");
    ASSERT_EQ(withoutAlloc.GetStatus(), eNoErr);
    EXPECT_EQ(withoutAlloc.GetProcessAllocFunc(), nullptr);
    withoutAlloc.CallAllocForProcessFunc(coefficients, states, externs);
    EXPECT_EQ(allocCalls(), 1);
}

TEST(ZCNativeProcessFuncTest, AMissingFunctionStopsEveryLaterRequiredLookup) {
    ZCNativeProcessFunc holder(kLibrary, "TestProcess");
    EXPECT_EQ(holder.GetAFuncIfExists("NoSuchFunction"), nullptr);
    EXPECT_EQ(holder.GetStatus(), eNoErr); // an optional lookup leaves the status
    EXPECT_EQ(holder.GetAFunc("NoSuchFunction"), nullptr);
    EXPECT_EQ(holder.GetStatus(), eFuncPointerNotFound);
    EXPECT_EQ(holder.GetAFunc("TestProcess"), nullptr);
    EXPECT_NE(holder.GetAFuncIfExists("TestProcess"), nullptr);
    // A null name finds nothing and says so.
    ZCNativeProcessFunc unnamed(kLibrary, nullptr);
    EXPECT_EQ(unnamed.GetStatus(), eFuncPointerNotFound);
    EXPECT_EQ(unnamed.GetMainProcessFunc(), nullptr);
}

TEST(ZCNativeProcessFuncTest, UnloadingClearsEverythingAndALaterLoadStartsAfresh) {
    ZCNativeProcessFunc holder(kLibrary, "TestProcess");
    ASSERT_EQ(holder.GetStatus(), eNoErr);
    holder.UnloadProcessFunc();
    EXPECT_EQ(holder.GetStatus(), eSomeThingNotInitailzed);
    EXPECT_FALSE(holder.IsLibraryLoaded());
    EXPECT_EQ(holder.GetMainProcessFunc(), nullptr);
    EXPECT_EQ(holder.GetProcessAllocFunc(), nullptr);
    EXPECT_EQ(holder.GetProcessDeallocFunc(), nullptr);
    EXPECT_EQ(holder.GetAFunc("TestProcess"), nullptr);
    EXPECT_EQ(holder.GetAFuncIfExists("TestProcess"), nullptr);
    EXPECT_EQ(holder.GetStatus(), eSomeThingNotInitailzed);
    holder.UnloadProcessFunc(); // twice does nothing more

    // Loading over a held library releases it first: the new load's functions only are left.
    ASSERT_EQ(holder.LoadProcessFunc(kLibrary, "OrphanProcess"), eFuncPointerNotFound);
    ASSERT_EQ(holder.LoadProcessFunc(kLibrary, "TestAllocCalls"), eNoErr);
    EXPECT_EQ(holder.GetProcessAllocFunc(), nullptr);
    EXPECT_NE(holder.GetMainProcessFunc(), nullptr);
}

} // namespace
