#pragma once
// How the instance proxy's sources call a slot of the plug-in's function table.
// Runs on the thread of the proxy operation that calls it.
#include <cstddef>
#include <utility>

#include "hostrel/host/ZCPluginInstanceProxy.h"

namespace qrQuarviV12_6_0_140 {

namespace ZPAPI {
/** The slot of a function the slot enumeration does not name. */
inline std::size_t SlotNamed(const char* name) {
    return std::size_t(ZCQuarviAPIFuncPtrs::SlotOf(name));
}
} // namespace ZPAPI

template <typename Function> Function ZCPluginInstanceProxy::Slot(std::size_t slot) const {
    return fLoader->GetFunctionTable().Get<Function>(slot);
}

template <typename Function, typename... Args> int32_t ZCPluginInstanceProxy::Call(std::size_t slot, Args&&... args) {
    const Function function = Slot<Function>(slot);
    const PluginCallScope call(*fCalls);
    return function != nullptr ? function(fRecord, std::forward<Args>(args)...) : int32_t(eGenericErr);
}

} // namespace qrQuarviV12_6_0_140
