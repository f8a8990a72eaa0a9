#include "Libraries/Synthelle/SynthAudioQueue.h"

#include "platform/Thread.h"

namespace tonaro {

namespace {
// The synth's blocks are waited for by the audio thread: run near its priority.
constexpr double kWorkerPriority = 0.9;
} // namespace

SynthAudioQueue::SynthAudioQueue(std::string name) : name_(std::move(name)) {
    worker_ = platform::Thread::start(name_, [this] { run(); });
}

SynthAudioQueue::~SynthAudioQueue() {
    stopping_.store(true, std::memory_order_release);
    pending_.signal();
    if (worker_.joinable()) worker_.join();
}

bool SynthAudioQueue::post(Task task, void* context) {
    if (!posted_.push([&](Posted& posted) { posted = {task, context}; })) return false;
    pending_.signal();
    return true;
}

bool SynthAudioQueue::runNext() {
    Posted next;
    if (!posted_.pop([&](const Posted& posted) { next = posted; })) return false;
    next.task(next.context);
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
