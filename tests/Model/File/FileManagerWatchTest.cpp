/*
 * Runs the file manager's delayed automatic sorting on a clock moved by hand, so that seconds of
 * delay pass at once. The fixture puts a counting handler in place of the real sort. A test fires
 * the monitor directly or writes a file into a watched folder, then moves the clock and turns the
 * main loop until the count it expects is there.
 */
#include <atomic>
#include <fstream>

#include <gtest/gtest.h>

#include "Model/File/FileManager.h"
#include "platform/HostTime.h"
#include "platform/RunLoop.h"
#include "tests/support/TempHome.h"

namespace tonaro {
namespace {

constexpr uint64_t kMs = 1'000'000;

class FileManagerWatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::setClockForTesting(&clock);
        files.setAutoSortHandlerForTesting([this] { ++sorts; });
    }
    void TearDown() override {
        files.stopMonitoring();
        platform::setClockForTesting(nullptr);
    }
    /** Moves the host clock, runs the main loop's due work and waits for sorts on the queue. */
    int advanceAndCount(uint64_t ms, int expected) {
        clock.advanceNanos(ms * kMs);
        platform::MainLoop::drain();
        platform::MainLoop::runUntil([&] { return sorts.load() >= expected; }, platform::Seconds(expected ? 2 : 0.05));
        return sorts.load();
    }

    testing::TempHome home;
    // Declared before the file manager, so it is destroyed after it; TearDown takes it out of the
    // platform before that.
    platform::ManualClock clock;
    FileManager files;
    std::atomic<int> sorts{0};
};

TEST_F(FileManagerWatchTest, FiringSortsFourSecondsLater) {
    files.setMonitoring(true);
    files.monitorFired();
    files.monitorFired();
    // 3990 ms fall short of the four seconds; 20 more make 4010, and the two firings then give two
    // sorts, not one.
    EXPECT_EQ(advanceAndCount(3990, 0), 0);
    EXPECT_EQ(advanceAndCount(20, 2), 2);
}

TEST_F(FileManagerWatchTest, NoSortWhileNotMonitoring) {
    files.setMonitoring(false);
    files.monitorFired();
    EXPECT_EQ(advanceAndCount(5000, 0), 0);
}

TEST_F(FileManagerWatchTest, FileArrivingInDocumentsIsSorted) {
    files.monitorPath(files.documentsDir());
    ASSERT_TRUE(files.monitoring());
    EXPECT_EQ(files.monitoredPath(), files.documentsDir());
    std::ofstream(files.documentsDir() / "song.wav") << "RIFF";
    // The watch's task reaches the main loop at some turn; the fake clock moves 100 ms a turn.
    const bool sorted = platform::MainLoop::runUntil(
        [&] {
            clock.advanceNanos(100 * kMs);
            return sorts.load() > 0;
        },
        platform::Seconds(5));
    EXPECT_TRUE(sorted);
}

TEST_F(FileManagerWatchTest, StoppedWatchStartsNoSort) {
    files.monitorPath(files.documentsDir());
    files.stopMonitoring();
    EXPECT_FALSE(files.monitoring());
    EXPECT_TRUE(files.monitoredPath().empty());
    std::ofstream(files.documentsDir() / "song.wav") << "RIFF";
    // The condition never holds, so the loop turns for the full 0.1 s and a late file event could
    // still arrive before the clock moves.
    platform::MainLoop::runUntil([] { return false; }, platform::Seconds(0.1));
    EXPECT_EQ(advanceAndCount(5000, 0), 0);
}

TEST_F(FileManagerWatchTest, MissingFolderIsNotWatched) {
    files.monitorPath(files.documentsDir() / "missing");
    EXPECT_FALSE(files.monitoring());
}

} // namespace
} // namespace tonaro
