#pragma once
// What module-bearing documents share to pass parameter changes on: the controller-update
// batch an edit host may open, and identity of objects across interfaces.
//
// The searches by UID are in DocumentSearches.

#include <cstdint>
#include <memory>
#include <vector>

namespace Brimvale {
class FUnknown;
class IBStream;
}

namespace Sonvar {

class IObjectDoc;
class ModuleController;
class ModuleProcessor;

/** The processors of a module-bearing document and its announcement, as the relay needs them.
    Smallest form so far: the module documents provide it. */
class IRelayTarget {
public:
    virtual int32_t processorCount() = 0;
    virtual ModuleProcessor* processorAt(int32_t index) = 0;
    virtual void notifyParameterChanged(int32_t id, uint32_t flags) = 0;

protected:
    ~IRelayTarget() = default;
};

/** Queues the value for each initialised processor when the document's context has an engine,
    unless `flags` holds the no-processor bit; then announces it. Answers 1. */
int32_t relayParameterValue(IRelayTarget& part, IObjectDoc* doc, int32_t id, uint32_t flags, double value);
/** Hands the data to each processor unless `flags` holds the no-processor bit; then announces. */
int32_t relayParameterData(IRelayTarget& part, int32_t id, Brimvale::IBStream* data, uint32_t flags);
/** Queues a controller update in the edit host's batch; false without one. */
bool requestControllerUpdate(IObjectDoc* doc, ModuleController* controller, int32_t index, uint32_t flags);

/** Controllers whose parameters changed while a batch was open, each held with a reference.
    No edit host of this system opens one. */
struct ControllerUpdateBatch {
    ControllerUpdateBatch() = default;
    ControllerUpdateBatch(const ControllerUpdateBatch&) = delete;
    ControllerUpdateBatch& operator=(const ControllerUpdateBatch&) = delete;
    ~ControllerUpdateBatch();

    int32_t openDepth = 0;
    bool closed = false;
    std::unique_ptr<std::vector<ModuleController*>> controllers;
};

/** Queues parameter `index` of `controller`: one entry per index, flags merged (the
    no-processor bit survives only when every call carried it). False when the batch is not
    open or closed. */
bool queueControllerUpdate(ControllerUpdateBatch& batch, ModuleController* controller, int32_t index,
                           uint32_t flags);

/** Equal pointers, or both answer the same object for FUnknown; false when one is null. */
bool isSameObject(Brimvale::FUnknown* a, Brimvale::FUnknown* b);

} // namespace Sonvar
