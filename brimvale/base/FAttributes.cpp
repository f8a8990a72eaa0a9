#include "brimvale/base/FAttributes.h"

namespace Brimvale {

FAttributes::~FAttributes() {
    for (Entry& entry : entries_)
        clear(entry);
}

FAttributes::Entry* FAttributes::find(const char* name) {
    return const_cast<Entry*>(static_cast<const FAttributes*>(this)->find(name));
}

const FAttributes::Entry* FAttributes::find(const char* name) const {
    if (name == nullptr) return nullptr;
    for (const Entry& entry : entries_) {
        if (entry.name == name) return &entry;
    }
    return nullptr;
}

void FAttributes::clear(Entry& entry) {
    if (entry.owning) {
        for (CmObject* object : entry.objects)
            object->release();
    }
    entry.objects.clear();
    entry.isList = entry.owning = false;
    entry.value = 0;
    entry.cursor = 0;
}

bool FAttributes::setInt(const char* name, int64_t value) {
    if (name == nullptr) return false;
    Entry* entry = find(name);
    if (entry == nullptr) {
        entries_.emplace_back();
        entries_.back().name = name;
        entry = &entries_.back();
    }
    clear(*entry);
    entry->value = value;
    return true;
}

bool FAttributes::getInt64(const char* name, int64_t& value) const {
    const Entry* entry = find(name);
    if (entry == nullptr || entry->isList) return false;
    value = entry->value;
    return true;
}

bool FAttributes::getInt16(const char* name, int16_t& value) const {
    int64_t wide = 0;
    if (!getInt64(name, wide)) return false;
    value = int16_t(wide);
    return true;
}

bool FAttributes::appendObject(const char* name, CmObject* object, bool owning) {
    if (name == nullptr || object == nullptr) return false;
    Entry* entry = find(name);
    if (entry != nullptr && entry->isList && entry->owning != owning) return false;
    if (entry == nullptr) {
        entries_.emplace_back();
        entries_.back().name = name;
        entry = &entries_.back();
    }
    if (!entry->isList) {
        clear(*entry);
        entry->isList = true;
        entry->owning = owning;
    }
    entry->objects.push_back(object);
    return true;
}

CmObject* FAttributes::nextObject(const char* name, const char* className) {
    Entry* entry = find(name);
    if (entry == nullptr || !entry->isList) return nullptr;
    if (entry->cursor >= entry->objects.size()) {
        entry->cursor = 0;
        return nullptr;
    }
    CmObject* object = entry->objects[entry->cursor++];
    if (className != nullptr && !object->isTypeOf(className, true)) return nullptr;
    object->retain();
    return object;
}

int32_t FAttributes::getListCount(const char* name) const {
    const Entry* entry = find(name);
    return entry != nullptr && entry->isList ? int32_t(entry->objects.size()) : 0;
}

bool FAttributes::hasAttribute(const char* name) const {
    return find(name) != nullptr;
}

} // namespace Brimvale
