#include "brimvale/effects/SilentSamples.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

namespace Brimvale {
namespace {

/** Whether every page of [start, start + bytes) is in memory. */
bool resident(const void* start, size_t bytes) {
    const auto page = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
    const uintptr_t first = reinterpret_cast<uintptr_t>(start) & ~(page - 1);
    const uintptr_t end = reinterpret_cast<uintptr_t>(start) + bytes;
    std::vector<unsigned char> pages((end - first + page - 1) / page);
    if (::mincore(reinterpret_cast<void*>(first), end - first, pages.data()) != 0) return false;
    return std::all_of(pages.begin(), pages.end(), [](unsigned char p) { return (p & 1) != 0; });
}

TEST(SilentSamples, BlocksAreSilentAndResidentBeforeTheirFirstUse) {
    // A ring of seconds, one of a few pages, one smaller than a page and an empty one.
    for (size_t count : {size_t(3'000'000), size_t(5000), size_t(7), size_t(0)}) {
        const SilentSamples samples = makeSilentSamples(count);
        ASSERT_NE(samples, nullptr) << count;
        // Asked before the samples are read: a read would map the pages.
        EXPECT_TRUE(resident(samples.get(), std::max<size_t>(count, 1) * sizeof(float))) << count;
        EXPECT_TRUE(std::all_of(samples.get(), samples.get() + count, [](float s) { return s == 0.0f; }))
            << count;
    }
}

TEST(SilentSamples, BlocksOfAHugePageOrMoreStartOnOne) {
    const size_t huge = hugePageBytes();
    if (huge == 0) GTEST_SKIP() << "no transparent huge pages";
    // Exactly one huge page, a ring of seconds that ends inside one, and one just short of it.
    for (size_t bytes : {huge, 3 * huge + 4096, huge - sizeof(float)}) {
        const SilentSamples samples = makeSilentSamples(bytes / sizeof(float));
        ASSERT_NE(samples, nullptr) << bytes;
        const bool aligned = reinterpret_cast<uintptr_t>(samples.get()) % huge == 0;
        if (bytes >= huge) {
            EXPECT_TRUE(aligned) << bytes;
        }
        EXPECT_TRUE(resident(samples.get(), bytes)) << bytes;
        EXPECT_TRUE(std::all_of(samples.get(), samples.get() + bytes / sizeof(float), [](float s) { return s == 0.0f; }))
            << bytes;
    }
}

} // namespace
} // namespace Brimvale
