#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/Dispatch.h"

namespace tonaro {

/** One run at a time of a piece of work that may be asked for from several threads: a
    request while it runs makes that run go round once more instead of being dropped, so the
    last request is always served and callers never wait. Lock-free. */
class EffectRerunGate final {
public:
    /** Marks a run wanted; true when the caller now owns the run and must drain(). */
    bool request() {
        pending_.store(true);
        return !running_.exchange(true);
    }
    /** The owner: runs `body` while runs are wanted, then lets go (taking the run back when a
        request came in just as it let go). */
    template <typename Body> void drain(Body&& body) {
        do {
            while (pending_.exchange(false)) body();
            running_.store(false);
        } while (pending_.load() && !running_.exchange(true));
    }
    /** Runs `body` here, or has the running owner run it once more. */
    template <typename Body> void run(Body&& body) {
        if (request()) drain(body);
    }
    bool running() const { return running_.load(); }

private:
    std::atomic<bool> pending_{false};
    std::atomic<bool> running_{false};
};

/** A step applied on a global queue with the newest of the values handed to it (an 8-byte
    value in an atomic slot): at most one step is in flight; values that arrive meanwhile are
    not queued, the running step loops once more with the latest, so the last value is always
    applied. The step never runs after the destructor, which waits for a running one. */
class EffectLatestStep final {
public:
    using Step = std::function<void(uint64_t value)>;

    explicit EffectLatestStep(Step step, platform::QueuePriority priority = platform::QueuePriority::Default);
    ~EffectLatestStep();
    EffectLatestStep(const EffectLatestStep&) = delete;
    EffectLatestStep& operator=(const EffectLatestStep&) = delete;

    /** Any thread; schedules at most one task however often it is called. */
    void post(uint64_t value);
    /** No step running or scheduled. */
    bool idle() const;
    /** Waits until the latest value has been applied (a step is short: bounded wait). */
    void waitIdle() const;

    /** Two floats in one value, and back. */
    static uint64_t pack(float a, float b);
    static void unpack(uint64_t value, float& a, float& b);

private:
    struct State;
    std::shared_ptr<State> state_;
};

} // namespace tonaro
