/*
 * Runs eight threads against one resource manager, which attach, load, share, release and detach
 * on the same two containers. Each successful round gives back all it took, so no container may be
 * left at the end. The threads run inside an async task so that the test can wait for them with a
 * time limit.
 */
#include <atomic>
#include <chrono>
#include <future>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "quarvilib/foundation/resources/RM.h"
#include "quarvilib/foundation/resources/ZCResKey.h"
#include "tests/quarvilib/foundation/resources/ResourceManagerFixture.h"

using namespace qrQuarviV12_6_0_140;

namespace {

using ResourceManagerStressTest = tonaro::testing::ResourceManagerFixture;

constexpr int kThreads = 8;
// Rounds per thread: 8 × 10000 = 80000 in total.
constexpr int kRounds = 10000;

/** One round on one of the two containers: attach (or open), load two keys, share one handle
    through the resource functions, release, detach. Answers the first failure. */
int oneRound(int round, ZTNativeDLLRefType* library, const FM::ZCStPath& copy) {
    static const ZCResKey keys[] = {ZCResKey("PNG_", int16_t(100)), ZCResKey("XML_", int16_t(1)),
                                    ZCResKey("DATA", int16_t(7))};
    ZTResContainerType* container = nullptr;
    int result = round % 2 == 0 ? RM::AttachResContainer(library, container, 0)
                                : RM::OpenResContainer(copy, 0, container, 0);
    if (result != 0) return result;
    ZTResourceType* first = nullptr;
    ZTResourceType* second = nullptr;
    // A failure returns at once without giving anything back, so it can also show in the final
    // container count.
    if ((result = RM::GetAResource(container, keys[round % 3], first, 0)) != 0) return result;
    if ((result = RM::GetAResource(container, keys[(round + 1) % 3], second, 0)) != 0) return result;
    if ((result = RM::RetainResource(first)) != 0) return result;
    void* data = nullptr;
    if ((result = RM::GetResData(first, data)) != 0) return result;
    // Undoes only the RetainResource above. The reference from the load remains, so `first` is not
    // nulled and can go into the array below.
    if ((result = RM::ReleaseResource(first)) != 0) return result;
    ZTResourceType* both[] = {first, second};
    if ((result = RM::ReleaseResources(container, both, 2)) != 0) return result;
    ZSResourceManagerInfo info;
    RM::GetResourceManagerInfo(info, nullptr);
    return RM::DetachResContainer(container);
}

TEST_F(ResourceManagerStressTest, EightThreadsAttachLoadReleaseAndDetachTwoContainers) {
    ZTNativeDLLRefType* library = pluginLibrary();
    const FM::ZCStPath copy = pathOf(bundleCopy());
    std::atomic<int> failures{0};
    std::atomic<int> firstFailure{0};
    auto work = [&](int thread) {
        // Thread 3 takes rounds 3, 11, 19 and so on. The step of 8 keeps the parity, so even
        // threads always attach the library and odd ones always open the copy, while all three
        // keys take turns.
        for (int round = thread; round < kRounds * kThreads; round += kThreads) {
            const int result = oneRound(round, library, copy);
            // Only one thread can see the counter at 0, so the first failure counted is the one
            // kept.
            if (result != 0 && failures++ == 0) firstFailure = result;
        }
    };
    // Declared after the variables the threads use: the future waits for its task when destroyed,
    // so those variables outlive the threads.
    auto all = std::async(std::launch::async, [&] {
        std::vector<std::thread> threads;
        for (int thread = 0; thread < kThreads; ++thread) threads.emplace_back(work, thread);
        for (auto& thread : threads) thread.join();
    });
    // A deadlock shows as a run that does not end.
    ASSERT_EQ(all.wait_for(std::chrono::minutes(3)), std::future_status::ready) << "deadlock";
    EXPECT_EQ(failures.load(), 0) << "first failure " << firstFailure.load();
    ZSResourceManagerInfo info;
    EXPECT_EQ(RM::GetResourceManagerInfo(info, nullptr), 0);
    EXPECT_EQ(info.fContainers, 0u); // every container deleted with its last detach
}

} // namespace
