#pragma once

#include <atomic>
#include <cstddef>
#include <string>
#include <thread>

#include "platform/MpscRing.h"
#include "platform/Sync.h"

namespace tonaro {

/** A serial queue of its own thread for the synth's notes and blocks. Its tasks arrive in
    preallocated slots and wake the thread through a semaphore, so that handing one in never
    allocates and never takes a lock: the caller's only wait is its own for the task's end. */
class SynthAudioQueue final {
public:
    static constexpr std::size_t kSlots = 64;
    using Task = void (*)(void* context);

    explicit SynthAudioQueue(std::string name);
    ~SynthAudioQueue();
    SynthAudioQueue(const SynthAudioQueue&) = delete;
    SynthAudioQueue& operator=(const SynthAudioQueue&) = delete;

    /** Any thread, audio thread included. Queues `task(context)`; false when every slot is taken. */
    bool post(Task task, void* context);
    /** True on the queue's thread. */
    bool isCurrent() const { return std::this_thread::get_id() == worker_.get_id(); }
    const std::string& name() const { return name_; }

private:
    struct Posted {
        Task task = nullptr;
        void* context = nullptr;
    };

    void run();
    bool runNext();

    std::string name_;
    platform::MpscRing<Posted, kSlots> posted_;
    platform::Semaphore pending_{0};
    std::atomic<bool> stopping_{false};
    std::thread worker_;
};

} // namespace tonaro
