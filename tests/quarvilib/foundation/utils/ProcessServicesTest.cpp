#include "quarvilib/foundation/utils/ProcessServices.h"

#include <gtest/gtest.h>

#include <chrono>

#include <unistd.h>

#include "tests/support/FreshProcess.h"

using namespace qrQuarviV12_6_0_140;

TEST(ProcessServices, PlatformProcessAndInitFlags) {
    EXPECT_TRUE(Utils::IsIOS());
    EXPECT_FALSE(Utils::IsMac());
    EXPECT_FALSE(Utils::IsWindows());
    EXPECT_EQ(Utils::GetCurrentProcessID(), uint32_t(getpid()));
    // Before Init, which an earlier case of the process may have made.
    tonaro::testing::inAFreshProcess([] { EXPECT_EQ(Utils::GetInitFlags(), 0u); });
    EXPECT_EQ(Utils::Init(0x7d04), 0);
    EXPECT_EQ(Utils::GetInitFlags(), 0x7d04u);
    EXPECT_EQ(Utils::UtilitiesManagerInitFlags, 0x7d04u);
    Utils::DefaultSystemBeep();
    Utils::DefaultSystemBeep();
}

TEST(ProcessServices, SleepWaitsTheMilliseconds) {
    for (uint32_t milliseconds : {0u, 15u, 1005u}) {
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(Utils::Sleep(milliseconds), 0);
        EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(milliseconds));
    }
}
