#pragma once
// The quick-control sinks of one module processor.

#include <cstdint>
#include <vector>

#include "sonvar/core/SyncPointer.h"
#include "sonvar/voice/QuickControl.h"

namespace Sonvar {

class ModuleProcessor;

/** One assigned parameter of a module: its own (base) value combined with the quick control. */
struct QuickControlSink {
    /** Not counted: the assignment's owner keeps it while sinks use it. */
    QuickControlAssignmentProc* assignment = nullptr;
    int32_t parameterId = -1;
    int32_t lastCount = -1;
    double base = 0.0;
    bool hold = false;

    /** The value the parameter takes now (audio thread). */
    double apply();
};

/** The sinks of one module processor, replaced as a whole from the control side. */
class ModuleQuickControls {
public:
    using Sinks = std::vector<QuickControlSink>;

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
