/*
 * Carries a parameter change from a document to its processors and announces it, or collects
 * controller updates in a batch. Value and data changes reach the processors first and are
 * announced last, whether or not a processor took them. For a batched update the document leads to
 * its context, the edit host and the batch, while the indexes and flags sit in a record reached
 * through the controller. A separate check tells whether two interface pointers belong to one
 * object.
 */
#include "sonvar/documents/DocumentRelay.h"

#include <algorithm>

#include "sonvar/core/Engine.h"
#include "sonvar/core/ModuleController.h"
#include "sonvar/core/ModuleProcessor.h"
#include "sonvar/documents/ObjectDoc.h"
#include "sonvar/documents/PendingControllerUpdate.h"

namespace Sonvar {

namespace {

/** The no-processor bit stays only when both words carry it, so that no change meant for the
    processors is merged away; the other bits accumulate. */
void mergeUpdateFlags(uint32_t& stored, uint32_t flags) {
    constexpr uint32_t bit = ModuleController::kNoProcessors;
    // With N for the no-processor bit, N|A merged with B gives A|B, while N|A merged with N|B
    // gives N|A|B.
    stored = (stored & flags & bit) | ((stored | flags) & ~bit);
}

Brimvale::FUnknown* relayIdentity(Brimvale::FUnknown* object) {
    void* found = nullptr;
    if (object->findInterface(Brimvale::FUnknown::iid, &found) != Brimvale::kResultOk || found == nullptr)
        return nullptr;
    auto* identity = static_cast<Brimvale::FUnknown*>(found);
    // The reference that findInterface added is dropped at once because the pointer is only
    // compared, so the caller must keep the object alive.
    identity->release();
    return identity;
}

} // namespace

ControllerUpdateBatch::~ControllerUpdateBatch() {
    if (!controllers) return;
    for (ModuleController* controller : *controllers) controller->release();
}

bool queueControllerUpdate(ControllerUpdateBatch& batch, ModuleController* controller, int32_t index,
                           uint32_t flags) {
    if (batch.openDepth <= 0 || controller == nullptr) return false;
    if (!batch.controllers) batch.controllers = std::make_unique<std::vector<ModuleController*>>();
    if (batch.closed) return false;
    PendingControllerUpdate& pending = controller->pendingUpdate();
    // The record belongs to the controller, not the batch, so the first change resets its fields
    // and lists the controller with one reference, which the batch's destructor gives back.
    // Indexes 5, 7, 5 leave 5 in firstIndex, 7 in further and one list entry; the third call
    // merges into firstFlags.
    if (!pending.queued) {
        controller->retain();
        batch.controllers->push_back(controller);
        pending.queued = true;
        pending.firstIndex = index;
        pending.firstFlags = flags;
        pending.further.clear();
        return true;
    }
    if (index == pending.firstIndex) {
        mergeUpdateFlags(pending.firstFlags, flags);
        return true;
    }
    auto found = std::find_if(pending.further.begin(), pending.further.end(),
                              [index](const auto& entry) { return entry.first == index; });
    if (found == pending.further.end())
        pending.further.emplace_back(index, flags);
    else
        mergeUpdateFlags(found->second, flags);
    return true;
}

int32_t relayParameterValue(IRelayTarget& part, IObjectDoc* doc, int32_t id, uint32_t flags, double value) {
    if ((flags & ModuleController::kNoProcessors) == 0 && doc != nullptr) {
        IObjectContext* context = doc->getObjectContext(true);
        if (Engine* engine = context != nullptr ? context->getEngine() : nullptr; engine != nullptr) {
            for (int32_t i = 0; i < part.processorCount(); ++i) {
                ModuleProcessor* processor = part.processorAt(i);
                // A processor without a host context gets no value, yet the announcement below
                // still goes out.
                if (processor != nullptr && processor->hostContext() != nullptr)
                    engine->queueParameterChange(processor, id, value);
            }
        }
    }
    part.notifyParameterChanged(id, flags);
    return 1;
}

int32_t relayParameterData(IRelayTarget& part, int32_t id, Brimvale::IBStream* data, uint32_t flags) {
    if ((flags & ModuleController::kNoProcessors) == 0) {
        for (int32_t i = 0; i < part.processorCount(); ++i) {
            if (ModuleProcessor* processor = part.processorAt(i); processor != nullptr) {
                // The processors share one stream, so it is rewound for each; otherwise the next
                // would start where the last stopped reading.
                if (data != nullptr) data->seek(0, 0, nullptr);
                processor->setParameterData(id, data);
            }
        }
    }
    part.notifyParameterChanged(id, flags);
    return 1;
}

bool requestControllerUpdate(IObjectDoc* doc, ModuleController* controller, int32_t index, uint32_t flags) {
    IObjectContext* context = doc != nullptr ? doc->getObjectContext(true) : nullptr;
    IEditHost* host = context != nullptr ? context->getEditHost() : nullptr;
    ControllerUpdateBatch* batch = host != nullptr ? host->getControllerUpdateBatch() : nullptr;
    return batch != nullptr && queueControllerUpdate(*batch, controller, index, flags);
}

bool isSameObject(Brimvale::FUnknown* a, Brimvale::FUnknown* b) {
    if (a == b) return true;
    if (a == nullptr || b == nullptr) return false;
    Brimvale::FUnknown* left = relayIdentity(a);
    return left != nullptr && left == relayIdentity(b);
}

} // namespace Sonvar
