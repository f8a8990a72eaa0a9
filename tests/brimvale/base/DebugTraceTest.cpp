/*
 * Exercises trace output through the console, the log path and the in-memory ring, then the tick
 * conversion and the block statistics client. The trace masks and the log path are shared state
 * that outlives a test, so each trace case puts back what it changed.
 */
#include "brimvale/base/DebugTrace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "brimvale/base/ProfileMinMaxClient.h"
#include "brimvale/base/SystemClock.h"

using namespace Brimvale;

TEST(DebugTrace, OffByDefaultAndCategoriesOnlyInTheLowSixteenBits) {
    testing::internal::CaptureStdout();
    debugTrace(0xFFFFFFFF, "nothing %d", 1);
    // The first mask selects categories for the log and the second for the console. Bits 16 and 17
    // are not categories, so they select nothing even when message and mask agree.
    setTraceMasks(0, 0x30000);
    debugTrace(0x30000, "high bits alone");
    debugTraceFlush();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    setTraceMasks(0, 0);
}

TEST(DebugTrace, ConsoleAndTheStandardOutputLogPath) {
    testing::internal::CaptureStdout();
    setTraceMasks(0, 0x1);
    debugTrace(0x1, "to the console %s", "now");
    setTraceMasks(0x2, 0);
    // The path "-" sends the log to standard output, where the capture can see it.
    setTraceLogPath("-");
    debugTrace(0x2, "to the log");
    debugTraceFlush();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find(": to the console now\n"), std::string::npos);
    EXPECT_NE(out.find(": to the log\n"), std::string::npos);
    setTraceLogPath("");
    setTraceMasks(0, 0);
}

TEST(DebugTrace, AFullRingLosesLinesWithOneMark) {
    setTraceMasks(kTraceToRing | 0x1, 0x1);
    const std::string text(400, 'x');
    for (int i = 0; i < 4000; ++i) // about 1.6 MB: more than the ring holds
        debugTrace(0x1, "%s", text.c_str());
    // Capturing begins only after the loop, so the text examined below is what the flush takes out
    // of the ring.
    testing::internal::CaptureStdout();
    debugTraceFlush();
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(std::count(out.begin(), out.end(), '~'), 1);
    EXPECT_LT(out.size(), size_t(kTraceRingSize));

    // The flush has made room again, so this line is kept and no new loss mark appears.
    debugTrace(0x1, "accepted again");
    testing::internal::CaptureStdout();
    debugTraceFlush();
    out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("accepted again"), std::string::npos);
    EXPECT_EQ(std::count(out.begin(), out.end(), '~'), 0);
    setTraceMasks(0, 0);
}

TEST(SystemClock, TicksToSeconds) {
    EXPECT_EQ(ticksToSeconds(0), 0.0);
    // 1,500,000,000 ticks make 1.5 seconds, so one tick is a nanosecond.
    EXPECT_DOUBLE_EQ(ticksToSeconds(1500000000), 1.5);
    EXPECT_EQ(getTraceThreadId(), nullptr);
}

TEST(ProfileMinMaxClient, TheFirstBlockSetsEveryStatistic) {
    auto* client = new ProfileMinMaxClient;
    client->addBlock(64, 100);
    // The first block must set the minimum too; a minimum left at an initial 0 would stay below
    // any real time.
    EXPECT_EQ(client->minimumTicks(), 100);
    EXPECT_EQ(client->maximumTicks(), 100);
    client->addBlock(128, 40);
    client->addBlock(32, 300);
    // Samples add up to 64 + 128 + 32 = 224 and ticks to 100 + 40 + 300 = 440. The largest block
    // is measured in samples, so 128 wins although it took the least time.
    EXPECT_EQ(client->samples(), 224);
    EXPECT_EQ(client->ticks(), 440);
    EXPECT_EQ(client->minimumTicks(), 40);
    EXPECT_EQ(client->maximumTicks(), 300);
    EXPECT_EQ(client->largestBlock(), 128);
    void* face = nullptr;
    EXPECT_EQ(client->findInterface(ProfileMinMaxClient::iid, &face), kResultOk);
    // The successful query added a second reference, so two releases are needed to reach 0.
    EXPECT_EQ(client->release(), 1u);
    EXPECT_EQ(client->release(), 0u);
}
