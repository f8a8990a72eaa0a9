#pragma once
// What module-bearing documents share to pass parameter changes on: the controller-update
// batch an edit host may open, and identity of objects across interfaces.
//
// Smallest form so far: the batch and the identity test; the searches by UID and the relay to
// processors come with the document tree.

#include <cstdint>
#include <memory>
#include <vector>

namespace Brimvale {
class FUnknown;
}

namespace Sonvar {

class ModuleController;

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
