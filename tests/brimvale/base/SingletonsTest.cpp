#include "brimvale/base/Singletons.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <thread>

#include "brimvale/base/ClassFactory.h"
#include "brimvale/base/UpdateHandler.h"
#include "tests/support/LoadScale.h"

using namespace Brimvale;

namespace {

/** Says on stderr when it goes. */
template <char Name> class Announced final : public FObject {
    BRIMVALE_CLASS(Announced, FObject)
public:
    ~Announced() override { std::fprintf(stderr, "released %c\n", Name); }
};

FObject* gHolderA = nullptr;
FObject* gHolderB = nullptr;

void reportAfterRelease() {
    // Registered before the release at exit, so it runs after it.
    std::fprintf(stderr, "after: released=%d factory=%p handler=%p a=%p\n", int(Singletons::isReleased()),
                 static_cast<void*>(ClassFactory::instance(true)),
                 static_cast<void*>(UpdateHandler::instance(true)),
                 static_cast<void*>(Singletons::instance<Announced<'A'>>(gHolderA, true)));
}

/** A thread of its own. Makes and ends objects with a dependent for ever, as a synth's controller
    goes on its queue: each start and end reaches the global update handler. */
void keepEndingObjects(std::atomic<int>& ended) {
    for (;;) {
        auto* subject = new FObject;
        auto* dependent = new FObject;
        subject->addDependent(dependent);
        subject->removeDependent(dependent);
        dependent->release();
        subject->release();
        ended.fetch_add(1, std::memory_order_relaxed);
    }
}

} // namespace

TEST(Singletons, AreMadeOnceOnFirstUse) {
    auto* a = Singletons::instance<Announced<'A'>>(gHolderA, false);
    EXPECT_EQ(a, nullptr);
    a = Singletons::instance<Announced<'A'>>(gHolderA, true);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(Singletons::instance<Announced<'A'>>(gHolderA, true), a);
    EXPECT_EQ(gHolderA, a);
    EXPECT_FALSE(Singletons::isReleased());
}

TEST(Singletons, AreReleasedAtExitInTheOrderMadeAndNotMadeAgain) {
    // In a fresh process: the release at exit is arranged by the first singleton made.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::atexit(reportAfterRelease);
            Singletons::instance<Announced<'B'>>(gHolderB, true);
            ClassFactory::instance(true);
            Singletons::instance<Announced<'A'>>(gHolderA, true);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0),
        "released B\nreleased A\nafter: released=1 factory=\\(nil\\) handler=\\(nil\\) a=\\(nil\\)");
}

TEST(Singletons, ObjectsEndingOnOtherThreadsDuringTheReleaseAtExitFindTheUpdateHandlerWhole) {
    // In a fresh process, which exits while the threads still end objects: a sanitizer reports
    // any use of a handler the release freed, and the exit code is no longer 0.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            ASSERT_NE(UpdateHandler::instance(true), nullptr);
            constexpr int kThreads = 4;
            std::atomic<int> ended[kThreads] = {};
            for (std::atomic<int>& count : ended)
                std::thread(keepEndingObjects, std::ref(count)).detach();
            const auto deadline = tonaro::testing::deadlineIn(10);
            for (std::atomic<int>& count : ended)
                while (count.load(std::memory_order_relaxed) < 100) {
                    if (std::chrono::steady_clock::now() > deadline) {
                        std::fprintf(stderr, "a thread ended no objects\n");
                        std::exit(2);
                    }
                    std::this_thread::yield();
                }
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}
