#include "quarvilib/foundation/utils/MemoryFigures.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace qrQuarviV12_6_0_140;

TEST(MemoryFigures, VirtualFiguresArePlausible) {
    uint64_t total = 0, available = 0, used = 0;
    ASSERT_EQ(Utils::GetVirtualMemoryRawData(total, available, used), 0);
    EXPECT_GE(total, uint64_t(64) << 20);
    EXPECT_GT(used, 0u);
    EXPECT_LE(available, total);
    // The process's virtual size may exceed the physical memory (it does under the sanitizers):
    // nothing is then available, rather than a wrapped-around figure.
    EXPECT_EQ(available, used < total ? total - used : 0);

    double percent = -1;
    EXPECT_EQ(Utils::GetNormalizedMemoryUsagePercent(percent, false), 0);
    EXPECT_GE(percent, 0.0);
    EXPECT_LE(percent, 100.0);
}

TEST(MemoryFigures, PhysicalFiguresAndTheReportAreNotAvailable) {
    uint64_t total = 1, available = 2, used = 3;
    EXPECT_EQ(Utils::GetPhysicalMemoryRawData(total, available, used), -1);
    EXPECT_EQ(total + available + used, 6u);
    std::ostringstream report;
    Utils::ReportProcessMemory(report);
    EXPECT_TRUE(report.str().empty());
}
