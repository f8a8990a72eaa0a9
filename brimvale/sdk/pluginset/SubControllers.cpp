/*
 * Keeps controllers under names and passes calls on to them. add takes over a reference, find
 * lends the pointer without adding one, and terminateAll or the destructor gives the references
 * back.
 */
#include "brimvale/sdk/pluginset/SubControllers.h"

#include <cstring>

#include "brimvale/base/Binding/IValue2.h"
#include "brimvale/sdk/pluginset/EditController2.h"

namespace Brimvale::Kmx::inline BRIMVALE_SIDE {

// Releases without terminating; an owner that needs the controllers terminated calls terminateAll
// first.
SubControllers::~SubControllers() {
    for (auto& entry : entries)
        entry.second->release();
}

std::string SubControllers::keyOf(const char* name) {
    if (name == nullptr) return {};
    // At most 63 bytes count, so longer names with the same first 63 bytes share a key. A null
    // name shares the key of an empty one.
    return std::string(name, strnlen(name, kKeyBytes - 1));
}

bool SubControllers::add(const char* name, EditController2* controller) {
    if (controller == nullptr) return true;
    const std::string key = keyOf(name);
    for (const auto& entry : entries) {
        if (entry.first == key) {
            controller->release();
            return true;
        }
    }
    entries.emplace_back(key, controller);
    return true;
}

EditController2* SubControllers::find(const char* name) const {
    const std::string key = keyOf(name);
    for (const auto& entry : entries)
        if (entry.first == key) return entry.second;
    return nullptr;
}

void SubControllers::terminateAll() {
    for (auto& entry : entries) {
        entry.second->terminate();
        entry.second->release();
    }
    entries.clear();
}

void SubControllers::setEditHandlerForAll(IEditHandler* handler) {
    for (auto& entry : entries)
        entry.second->setEditHandler(handler);
}

int32_t SubControllers::dispatchValueChange(Binding::IValue2* value) {
    if (value == nullptr) return 0;
    const int32_t id = value->getId();
    for (auto& entry : entries) {
        ControllerValueList* values = entry.second->valueList();
        // Controllers without a value list or without this id are passed over; the first match
        // ends the search.
        if (values == nullptr || values->find(id) == nullptr) continue;
        entry.second->valueChanged(value, id);
        return 1;
    }
    return 0;
}

} // namespace Brimvale::Kmx::inline BRIMVALE_SIDE
