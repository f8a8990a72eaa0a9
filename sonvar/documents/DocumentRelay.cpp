#include "sonvar/documents/DocumentRelay.h"

#include <algorithm>

#include "sonvar/core/ModuleController.h"
#include "sonvar/documents/PendingControllerUpdate.h"

namespace Sonvar {

namespace {

/** The no-processor bit stays only when both words carry it, so that no change meant for the
    processors is merged away; the other bits accumulate. */
void mergeUpdateFlags(uint32_t& stored, uint32_t flags) {
    constexpr uint32_t bit = ModuleController::kNoProcessors;
    stored = (stored & flags & bit) | ((stored | flags) & ~bit);
}

Brimvale::FUnknown* relayIdentity(Brimvale::FUnknown* object) {
    void* found = nullptr;
    if (object->findInterface(Brimvale::FUnknown::iid, &found) != Brimvale::kResultOk || found == nullptr)
        return nullptr;
    auto* identity = static_cast<Brimvale::FUnknown*>(found);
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

bool isSameObject(Brimvale::FUnknown* a, Brimvale::FUnknown* b) {
    if (a == b) return true;
    if (a == nullptr || b == nullptr) return false;
    Brimvale::FUnknown* left = relayIdentity(a);
    return left != nullptr && left == relayIdentity(b);
}

} // namespace Sonvar
