#pragma once
// The library's current resource manager and the lookups every RM function starts with.

#include "quarvilib/foundation/resources/ZCResourceManager.h"

namespace qrQuarviV12_6_0_140::RM {

/** Null before Init and after Dispose. */
ZCResourceManager* CurrentManager();

/** `operation(container)` on the handle's locked container; -4003 for null, -3002 when no
    manager is current or the handle is not registered. */
template <typename Operation> int OnContainer(ZTResContainerType* handle, Operation&& operation) {
    if (handle == nullptr) return eMemNullPointer;
    ZCResourceManager* manager = CurrentManager();
    if (manager == nullptr) return eRMContainerNotFound;
    return manager->WithContainer(handle, operation);
}

/** `operation(container, record)` on the locked container that holds the record; -3004 for
    null, -3002 when no manager is current or no container holds it. */
template <typename Operation> int OnResource(ZTResourceType* handle, Operation&& operation) {
    if (handle == nullptr) return eRMInvalidResRef;
    ZCResourceManager* manager = CurrentManager();
    if (manager == nullptr) return eRMContainerNotFound;
    return manager->WithResource(handle, operation);
}

/** The answer of `question(container)`, or false when the lookup fails. */
template <typename Question> bool AskContainer(ZTResContainerType* handle, Question&& question) {
    bool answer = false;
    OnContainer(handle, [&](ZCResContainer_Base& container) {
        answer = question(container);
        return int(eNoErr);
    });
    return answer;
}

} // namespace qrQuarviV12_6_0_140::RM
