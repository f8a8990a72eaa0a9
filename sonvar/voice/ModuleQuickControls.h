#pragma once
// The quick-control sinks of one module processor.

#include <atomic>
#include <cstdint>
#include <vector>

#include "sonvar/core/SyncPointer.h"
#include "sonvar/voice/QuickControl.h"

namespace Sonvar {

class ModuleProcessor;

/** A field the audio thread writes while the control side may read it to build new sinks. */
template <class T> class SinkField {
public:
    SinkField(T value = T()) : value_(value) {}
    SinkField(const SinkField& other) : value_(other.load()) {}
    SinkField& operator=(const SinkField& other) { return *this = other.load(); }
    SinkField& operator=(T value) {
        value_.store(value, std::memory_order_relaxed);
        return *this;
    }
    operator T() const { return load(); }
    T load() const { return value_.load(std::memory_order_relaxed); }

private:
    std::atomic<T> value_;
};

/** One assigned parameter of a module: its own (base) value combined with the quick control. */
struct QuickControlSink {
    /** Not counted here: the sink list that holds the sink keeps it (see SinkList). */
    QuickControlAssignmentProc* assignment = nullptr;
    int32_t parameterId = -1;
    SinkField<int32_t> lastCount{-1};
    SinkField<double> base{0.0};
    SinkField<bool> hold{false};

    /** The value the parameter takes now (audio thread). */
    double apply();
};

/** A module's sinks; the assignments in `held` (one reference each) live as long as the list,
    which is dropped on the control side only after the audio thread gave it up. */
struct SinkList : std::vector<QuickControlSink> {
    using std::vector<QuickControlSink>::vector;
    SinkList() = default;
    SinkList(const SinkList&) = delete;
    SinkList& operator=(const SinkList&) = delete;
    ~SinkList() {
        for (QuickControlAssignmentProc* assignment : held) assignment->release();
    }
    /** Control side: keeps `assignment` (retained) for the list's life. */
    void keep(QuickControlAssignmentProc* assignment) {
        assignment->retain();
        held.push_back(assignment);
    }
    std::vector<QuickControlAssignmentProc*> held;
};

/** The sinks of one module processor, replaced as a whole from the control side. */
class ModuleQuickControls {
public:
    using Sinks = SinkList;

    /** Control side: the sinks from the next `commit` on (owned). */
    void setSinks(Sinks* sinks) { sinks_.set(sinks); }
    void collect() { sinks_.collect(); }
    /** Control side: the sinks set last. */
    const Sinks* pendingSinks() const { return sinks_.pending(); }
    /** Audio thread, at block begin. */
    void commit() { sinks_.commit(); }
    QuickControlSink* findSink(int32_t parameterId) const;
    /** A set of an absolutely assigned parameter holds until the quick control moves. */
    double filterParameterValue(int32_t parameterId, bool explicitSet, double value);
    /** After the block: every sink whose quick control moved sets its parameter. */
    void sendChangedValues(ModuleProcessor& processor);
    /** `send(parameterId, value)` for every sink whose quick control moved since its value was
        last taken; answers whether there was any. */
    template <class Send> bool forEachChangedValue(Send&& send) {
        Sinks* sinks = sinks_.active();
        if (sinks == nullptr) return false;
        bool any = false;
        for (QuickControlSink& sink : *sinks) {
            const QuickControl* control = sink.assignment->quickControl();
            if (control == nullptr || control->changeCount() == sink.lastCount) continue;
            send(sink.parameterId, sink.apply());
            any = true;
        }
        return any;
    }

private:
    LockFree::SyncPointer<Sinks, LockFree::OwnedHolding> sinks_;
};

} // namespace Sonvar
