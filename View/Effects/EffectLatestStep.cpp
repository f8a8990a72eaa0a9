/*
 * Runs a step on a global queue with the newest posted value. post() fills the slot and asks the
 * gate for a run; the task drains the gate, reading the slot afresh on each round. Task and owner
 * share the state.
 */
#include "View/Effects/EffectLatestStep.h"

#include <cstring>
#include <thread>

namespace tonaro {

struct EffectLatestStep::State {
    Step step;
    platform::QueuePriority priority;
    std::atomic<uint64_t> slot{0};
    std::atomic<bool> closed{false};
    EffectRerunGate gate;
};

EffectLatestStep::EffectLatestStep(Step step, platform::QueuePriority priority)
    : state_(std::make_shared<State>()) {
    state_->step = std::move(step);
    state_->priority = priority;
}

EffectLatestStep::~EffectLatestStep() {
    // Closed before waiting, so a task still queued drains without calling the step.
    state_->closed.store(true);
    while (state_->gate.running()) std::this_thread::yield();
}

void EffectLatestStep::post(uint64_t value) {
    // Stored before the request, so the run it asks for sees it. If 2 and 3 arrive during the step
    // for 1, the next round may take 3 alone.
    state_->slot.store(value);
    if (!state_->gate.request()) return;
    platform::DispatchQueue::global(state_->priority).async([state = state_] {
        state->gate.drain([&] {
            if (!state->closed.load()) state->step(state->slot.load());
        });
    });
}

bool EffectLatestStep::idle() const {
    return !state_->gate.running();
}

void EffectLatestStep::waitIdle() const {
    while (state_->gate.running()) std::this_thread::yield();
}

// Bit patterns, a in the upper half: pack(1.0f, 0.0f) is 0x3F80000000000000.
uint64_t EffectLatestStep::pack(float a, float b) {
    uint32_t ua, ub;
    std::memcpy(&ua, &a, sizeof ua);
    std::memcpy(&ub, &b, sizeof ub);
    return uint64_t(ua) << 32 | ub;
}

void EffectLatestStep::unpack(uint64_t value, float& a, float& b) {
    const uint32_t ua = uint32_t(value >> 32), ub = uint32_t(value);
    std::memcpy(&a, &ua, sizeof a);
    std::memcpy(&b, &ub, sizeof b);
}

} // namespace tonaro
