// A view's deferred tasks and its destruction: a task never runs once the destruction has begun.

#include "View/Controllers/ViewTemplate.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

#include "Pixwell/Rendering/PWThread.h"
#include "Pixwell/Rendering/Pixwell.h"

namespace tonaro {
namespace {

/** When each step happened, on one clock shared by the threads. */
struct Steps {
    std::atomic<int> clock{0};
    std::atomic<int> taskRan{0};  // 0: not yet
    std::atomic<int> viewGone{0}; // 0: not yet
};

/** A view whose destruction begins as the track list's, MIDI and automation editors' do. */
class DeferringView final : public ViewTemplate {
public:
    DeferringView(Pixwell& pixwell, std::shared_ptr<Steps> steps)
        : ViewTemplate(pixwell), steps_(std::move(steps)) {}
    ~DeferringView() override {
        endDeferredTasks();
        steps_->viewGone = ++steps_->clock;
    }

private:
    std::shared_ptr<Steps> steps_;
};

TEST(ViewLifeline, ATaskThatTookTheLifelineBeforeTheDestructionDoesNotRunAfterIt) {
    PWThread thread;
    Pixwell root{thread};
    constexpr int kRounds = 300;
    int ranAfterDestruction = 0, contended = 0;
    for (int round = 0; round < kRounds; ++round) {
        auto steps = std::make_shared<Steps>();
        auto* view = new DeferringView(root, steps);
        // A first task runs and keeps the view's lock while the second takes the lifeline and
        // the destruction begins; both then wait for the lock.
        std::atomic<bool> holding{false}, release{false}, secondStarted{false};
        std::thread first(view->whileAlive([&] {
            holding = true;
            while (!release.load())
                std::this_thread::yield();
        }));
        while (!holding.load())
            std::this_thread::yield();
        std::thread second([&, task = view->whileAlive([steps] { steps->taskRan = ++steps->clock; })] {
            secondStarted = true;
            task();
        });
        while (!secondStarted.load())
            std::this_thread::yield();
        std::thread destruction([view] { delete view; });
        release = true;
        first.join();
        second.join();
        destruction.join();
        if (steps->taskRan != 0 && steps->taskRan > steps->viewGone) ++ranAfterDestruction;
        if (steps->taskRan == 0) ++contended;
    }
    EXPECT_EQ(ranAfterDestruction, 0) << "of " << kRounds << " rounds; in " << contended
                                      << " the destruction went first and the task did not run";
}

} // namespace
} // namespace tonaro
