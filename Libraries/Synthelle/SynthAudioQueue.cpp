#include "Libraries/Synthelle/SynthAudioQueue.h"

#include "platform/Thread.h"

namespace tonaro {

namespace {
// The synth's blocks are waited for by the audio thread: run near its priority.
constexpr double kWorkerPriority = 0.9;
} // namespace

SynthAudioQueue::SynthAudioQueue(std::string name) : name_(std::move(name)) {
    static_assert((kSlots & (kSlots - 1)) == 0);
    for (std::size_t i = 0; i < kSlots; ++i)
        slots_[i].sequence.store(i, std::memory_order_relaxed);
    worker_ = platform::Thread::start(name_, [this] { run(); });
}

SynthAudioQueue::~SynthAudioQueue() {
    stopping_.store(true, std::memory_order_release);
    pending_.signal();
    if (worker_.joinable()) worker_.join();
}

bool SynthAudioQueue::post(Task task, void* context) {
    std::size_t pos = enqueuePos_.load(std::memory_order_relaxed);
    for (;;) {
        Slot& slot = slots_[pos & (kSlots - 1)];
        const std::size_t sequence = slot.sequence.load(std::memory_order_acquire);
        const auto diff = std::intptr_t(sequence) - std::intptr_t(pos);
        if (diff == 0) {
            if (enqueuePos_.compare_exchange_weak(pos, pos + 1, std::memory_order_relaxed)) {
                slot.task = task;
                slot.context = context;
                slot.sequence.store(pos + 1, std::memory_order_release);
                pending_.signal();
                return true;
            }
        } else if (diff < 0) {
            return false;
        } else {
            pos = enqueuePos_.load(std::memory_order_relaxed);
        }
    }
}

bool SynthAudioQueue::runNext() {
    Slot& slot = slots_[dequeuePos_ & (kSlots - 1)];
    if (slot.sequence.load(std::memory_order_acquire) != dequeuePos_ + 1) return false;
    const Task task = slot.task;
    void* context = slot.context;
    slot.sequence.store(dequeuePos_ + kSlots, std::memory_order_release);
    ++dequeuePos_;
    task(context);
    return true;
}

void SynthAudioQueue::run() {
    platform::setCurrentThreadPriority(kWorkerPriority);
    for (;;) {
        pending_.wait();
        // A post signals after its slot is ready, so each count matches one ready task;
        // the loop also takes tasks whose signal is still to come.
        while (runNext()) {
        }
        if (stopping_.load(std::memory_order_acquire)) return;
    }
}

} // namespace tonaro
