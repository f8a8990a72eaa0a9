#pragma once
// The algorithm's typed plug-in value store, for code that reaches it through KeyValues() or
// stores callables of its own kind with SetPluginValue<T>. Main and queue threads, as the store.

#include <functional>
#include <utility>

#include "quarvilib/runtime/cALGORITHM.h"
#include "quarvilib/runtime/values/ZCPluginValueStore.h"

namespace qrQuarviV12_6_0_140 {

template <typename T> void cALGORITHM::SetPluginValue(const char* key, std::function<T()> callable) {
    KeyValues().SetCallable<T>(key, std::move(callable));
}

} // namespace qrQuarviV12_6_0_140
