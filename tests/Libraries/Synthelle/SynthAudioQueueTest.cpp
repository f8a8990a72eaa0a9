// The synth library's build of the plug-in SDK comes first (see the entry header).
#include "sonvar/registry/SynthelleEntry.h"

#include "Libraries/Synthelle/SynthAudioQueue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <thread>
#include <vector>

#include "Libraries/Synthelle/IAudioFxLib.h"
#include "Libraries/Synthelle/Synthelle.h"
#include "platform/Dispatch.h"
#include "platform/Sync.h"
#include "tests/support/AllocationCounter.h"

namespace tonaro {
namespace {

// Four callers hand over 2000 tasks each, so 8000 must run. The counters are plain ints without a
// lock or atomics, so the totals come out right only if the queue runs its tasks one at a time.
TEST(SynthAudioQueueTest, TasksFromSeveralThreadsRunOneAtATimeOnTheQueue) {
    SynthAudioQueue queue("test.synthq");
    constexpr int kThreads = 4, kTasks = 2000;
    int running = 0, ran = 0, overlaps = 0, offQueue = 0; // queue thread only
    std::vector<std::thread> callers;
    for (int t = 0; t < kThreads; ++t)
        callers.emplace_back([&] {
            for (int i = 0; i < kTasks; ++i)
                ASSERT_TRUE(IAudioFxLib::runAndWait(queue, [&] {
                    // A task raises the count on entry and lowers it on exit, so any value but 1
                    // here means another task is still between those two steps.
                    if (++running != 1) ++overlaps;
                    if (!queue.isCurrent()) ++offQueue;
                    ++ran;
                    --running;
                }));
        });
    // Each caller waits for its own tasks, so after the joins none is left running and the
    // counters can be read from this thread.
    for (std::thread& caller : callers)
        caller.join();
    EXPECT_EQ(ran, kThreads * kTasks);
    EXPECT_EQ(overlaps, 0);
    EXPECT_EQ(offQueue, 0);
    EXPECT_FALSE(queue.isCurrent());
}

TEST(SynthAudioQueueTest, AFullQueueRefusesAndRunsWhatItTookInOrder) {
    SynthAudioQueue queue("test.synthq");
    struct Blocker {
        // Both semaphores start at zero: the test waits until the task is running, and the task
        // then holds the queue's thread until it is released.
        platform::Semaphore started{0}, release{0};
        static void run(void* context) {
            auto* self = static_cast<Blocker*>(context);
            self->started.signal();
            self->release.wait();
        }
    } blocker;
    ASSERT_TRUE(queue.post(&Blocker::run, &blocker));
    // Filling starts only once the blocker runs. From then on nothing drains the queue, and the
    // blocker itself must no longer take up a slot, since the next kSlots posts are all expected
    // to fit.
    blocker.started.wait();
    struct Note {
        std::vector<int>* order;
        int index;
        static void run(void* context) {
            auto* self = static_cast<Note*>(context);
            self->order->push_back(self->index);
        }
    };
    std::vector<int> order;
    order.reserve(SynthAudioQueue::kSlots);
    std::vector<Note> notes;
    // All notes are made before the first post, because the queue is given pointers into this
    // vector and growing it would move them. The one extra note is for the post that must be
    // refused.
    for (int i = 0; i < int(SynthAudioQueue::kSlots) + 1; ++i)
        notes.push_back({&order, i});
    for (std::size_t i = 0; i < SynthAudioQueue::kSlots; ++i)
        ASSERT_TRUE(queue.post(&Note::run, &notes[i]));
    EXPECT_FALSE(queue.post(&Note::run, &notes.back()));
    blocker.release.signal();
    // The empty task is refused while the queue is full. Once taken it stands behind every note,
    // so its return means they have all run and the order can be read here.
    while (!IAudioFxLib::runAndWait(queue, [] {}))
        std::this_thread::yield(); // until a slot is free
    ASSERT_EQ(order.size(), SynthAudioQueue::kSlots);
    for (int i = 0; i < int(order.size()); ++i)
        EXPECT_EQ(order[size_t(i)], i);
}

// The silence query and a block-size growth wait for the synth's UI queue in the same way:
// neither the audio side nor the queue's thread allocates for the hop.
TEST(SynthAudioQueueTest, TenThousandHopsToASerialQueueAllocateOnNeitherSide) {
    platform::DispatchQueue queue("test.synthui");
    // The counts belong to a thread, so they are read by a task on the queue itself. Frees count
    // as well as allocations.
    auto queueThreadCount = [&queue] {
        std::size_t count = 0;
        queue.sync([&] { count = testing::threadAllocations() + testing::threadDeallocations(); });
        return count;
    };
    // The caller's count starts at 1 so that the check for zero fails if the audio thread stops
    // before it has measured.
    std::size_t queueBefore = 0, queueAfter = 0, callerCount = 1;
    int ran = 0;
    std::thread audio([&] {
        ASSERT_TRUE(IAudioFxLib::runAndWait(queue, [&] { ++ran; })); // the queue's worker exists
        queueBefore = queueThreadCount();
        const testing::ThreadAllocationCount counted;
        for (int hop = 0; hop < 10'000; ++hop)
            ASSERT_TRUE(IAudioFxLib::runAndWait(queue, [&] { ++ran; }));
        // Read before the queue is asked again, so that the sync call's own allocations stay out
        // of the caller's count.
        callerCount = counted.total();
        queueAfter = queueThreadCount();
    });
    audio.join();
    // The hop that warms up the queue and the 10,000 measured ones.
    EXPECT_EQ(ran, 10'001);
    EXPECT_EQ(callerCount, 0u);
    // The two sync calls that count make and free a task each; nothing else.
    EXPECT_LE(queueAfter - queueBefore, 2u);
}

TEST(SynthAudioQueueTest, TenThousandSynthBlocksHandOverWithoutAnAllocation) {
    Synthelle synth(44100.0f);
    ASSERT_TRUE(synth.hasInstance());
    constexpr uint32_t kFrames = 64;
    std::vector<float> left(kFrames), right(kFrames);
    float* buffers[] = {left.data(), right.data()};
    synth.calculateStereoBuffer(buffers, kFrames); // the first block sets the block size
    // The key is held through the measured blocks, so they render a sounding note and not just
    // silence.
    synth.setKey(60, true, 0.8f);
    SynthAudioQueue& queue = IAudioFxLib::sharedInstance().getAudioQueue();
    auto queueThreadCount = [&queue] {
        std::size_t count = 0;
        IAudioFxLib::runAndWait(
            queue, [&] { count = testing::threadAllocations() + testing::threadDeallocations(); });
        return count;
    };
    const std::size_t queueBefore = queueThreadCount();
    const testing::ThreadAllocationCount counted;
    for (int block = 0; block < 10'000; ++block)
        synth.calculateStereoBuffer(buffers, kFrames);
    const std::size_t callerCount = counted.total();
    EXPECT_EQ(callerCount, 0u);
    EXPECT_EQ(queueThreadCount() - queueBefore, 0u); // nothing on the queue's side either
    synth.setKey(60, false, 0.0f);
    // No block is rendered after the key's release, so the buffer still holds the last measured
    // block.
    float peak = 0;
    for (float sample : left)
        peak = std::max(peak, std::abs(sample));
    EXPECT_GT(peak, 0.0f);
}

} // namespace
} // namespace tonaro
