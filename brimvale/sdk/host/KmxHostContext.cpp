/*
 * Serves as a minimal host: one shared object answers interface queries, gives an empty host name
 * and makes messages on request.
 */
#include "brimvale/sdk/host/KmxHostContext.h"

#include "brimvale/sdk/host/IMessage.h"
#include "brimvale/sdk/host/KmxMessage.h"

namespace Brimvale::Kmx::inline BRIMVALE_SIDE {

KmxHostContext& KmxHostContext::instance() {
    static KmxHostContext context;
    return context;
}

tresult KmxHostContext::findInterface(const FUID& iid, void** obj) {
    if (obj == nullptr) return kInvalidArgument;
    // No reference is counted for the caller, because the instance is static and its retain and
    // release do nothing.
    if (iid == IHostApplication::iid) {
        *obj = static_cast<IHostApplication*>(this);
        return kResultOk;
    }
    if (iid == IHostVersionPrivate::iid) {
        *obj = static_cast<IHostVersionPrivate*>(this);
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}

tresult KmxHostContext::hostName(char16_t name[128]) {
    if (name != nullptr) name[0] = 0;
    return kResultOk;
}

tresult KmxHostContext::createInstance(const FUID* classId, const FUID* interfaceId, void** obj) {
    if (classId == nullptr || interfaceId == nullptr || obj == nullptr) return kResultFalse;
    if (*classId != IMessage::iid) return kResultFalse;
    auto* message = new KmxMessage();
    const tresult result = message->findInterface(*interfaceId, obj);
    // Drops the creation reference, so the message lives on through the one the query took for the
    // caller; after a failed query this ends the message.
    message->release();
    return result;
}

} // namespace Brimvale::Kmx::inline BRIMVALE_SIDE
