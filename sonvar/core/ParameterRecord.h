#pragma once
// One parameter change travelling between the control side and the audio thread.

#include <atomic>
#include <cstdint>

#include "sonvar/core/ModuleProcessor.h"
#include "sonvar/core/ParameterAssignmentProc.h"
#include "sonvar/core/Ring.h"

namespace Sonvar {

/** Holds a counted reference to its processor (null: cancelled) and to the assignment that made
    it (may be null); copies take references, overwriting releases the old ones. The processor
    field is only ever changed atomically: `cancelFor` may run on a record in a ring slot while
    a reader takes it or empties the slot. */
struct ParameterRecord {
    ParameterRecord() = default;
    ParameterRecord(ModuleProcessor* processor, ParameterAssignmentProc* assignment, int32_t parameterId,
                    uint8_t feedback, double value)
        : processor(processor), assignment(assignment), parameterId(parameterId), feedback(feedback),
          value(value) {
        retainAll();
    }
    ParameterRecord(const ParameterRecord& other)
        : processor(other.processor), assignment(other.assignment), parameterId(other.parameterId),
          feedback(other.feedback), value(other.value) {
        retainAll();
    }
    ParameterRecord& operator=(const ParameterRecord& other) {
        if (this == &other) return *this;
        ParameterRecord old(std::move(*this));
        ModuleProcessor* const taken = other.processor;
        if (taken != nullptr) taken->retain();
        storeProcessor(taken);
        assignment = other.assignment;
        if (assignment != nullptr) assignment->retain();
        parameterId = other.parameterId;
        feedback = other.feedback;
        value = other.value;
        return *this;
    }
    ParameterRecord(ParameterRecord&& other) noexcept
        : processor(other.takeProcessor()), assignment(other.assignment), parameterId(other.parameterId),
          feedback(other.feedback), value(other.value) {
        other.assignment = nullptr;
    }
    /** Takes the processor with an atomic exchange, so that a reader and `cancelFor` never both
        own it. */
    ParameterRecord& operator=(ParameterRecord&& other) noexcept {
        if (this == &other) return *this;
        ParameterRecord old(std::move(*this));
        storeProcessor(other.takeProcessor());
        assignment = other.assignment;
        other.assignment = nullptr;
        parameterId = other.parameterId;
        feedback = other.feedback;
        value = other.value;
        return *this;
    }
    ~ParameterRecord() {
        if (processor != nullptr) processor->release();
        if (assignment != nullptr) assignment->release();
    }

    /** Any thread: when the record is `target`'s, releases it and leaves the record cancelled. */
    void cancelFor(const ModuleProcessor* target) {
        ModuleProcessor* expected = const_cast<ModuleProcessor*>(target);
        if (target != nullptr && std::atomic_ref<ModuleProcessor*>(processor).compare_exchange_strong(expected, nullptr))
            expected->release();
    }

    ModuleProcessor* processor = nullptr;
    ParameterAssignmentProc* assignment = nullptr;
    /** -1 in the empty record. */
    int32_t parameterId = -1;
    uint8_t feedback = 0;
    double value = 0;

private:
    ModuleProcessor* takeProcessor() {
        return std::atomic_ref<ModuleProcessor*>(processor).exchange(nullptr, std::memory_order_acq_rel);
    }
    void storeProcessor(ModuleProcessor* taken) {
        std::atomic_ref<ModuleProcessor*>(processor).store(taken, std::memory_order_release);
    }
    void retainAll() {
        if (processor != nullptr) processor->retain();
        if (assignment != nullptr) assignment->retain();
    }
};

/** The engine's parameter queues. */
using ParameterRing = LockFree::Ring<ParameterRecord>;

} // namespace Sonvar
