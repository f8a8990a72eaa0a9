/*
 * Races eight threads for the shared project's undo/redo flag, round after round, and checks that
 * trySetUndoRedoActive lets exactly one through each time.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "Model/Project/Project.h"
#include "tests/support/TempHome.h"

namespace tonaro {
namespace {

TEST(ProjectUndoRedoActive, OfTasksStartingTogetherExactlyOneSetsTheFlag) {
    testing::TempHome home;
    Project& project = Project::sharedInstance();
    constexpr int kTasks = 8;
    for (int round = 0; round < 50; ++round) {
        std::atomic<bool> go{false};
        std::atomic<int> winners{0};
        std::vector<std::thread> tasks;
        for (int i = 0; i < kTasks; ++i)
            tasks.emplace_back([&] {
                // Held here until all are started; otherwise the first could be done before the
                // last exists, and nothing would race.
                while (!go.load())
                    std::this_thread::yield();
                if (project.trySetUndoRedoActive()) winners.fetch_add(1);
            });
        go.store(true);
        for (std::thread& task : tasks)
            task.join();
        ASSERT_EQ(winners.load(), 1) << "round " << round;
        EXPECT_TRUE(project.undoRedoActive());
        // A flag left set would give the next round no winner.
        project.setUndoRedoActive(false);
    }
}

} // namespace
} // namespace tonaro
