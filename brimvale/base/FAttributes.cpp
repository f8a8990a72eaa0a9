#include "brimvale/base/FAttributes.h"

#include <algorithm>

#include "brimvale/base/CmArchive.h"
#include "brimvale/base/CmBuffer.h"
#include "brimvale/base/FBinArchive.h"

namespace Brimvale {

FAttributes::~FAttributes() {
    for (Entry& entry : entries_)
        clear(entry);
}

tresult FAttributes::findInterface(const FUID& iid, void** obj) {
    if (iid == IAttributes::iid) return answerInterface(static_cast<IAttributes*>(this), obj);
    return CmObject::findInterface(iid, obj);
}

bool FAttributes::read(CmArchive& archive) {
    FBinArchive binary(archive.streamer(), false);
    return binary.read(*this);
}

bool FAttributes::write(CmArchive& archive) {
    FBinArchive binary(archive.streamer(), true);
    return binary.write(*this);
}

FAttributes::Entry* FAttributes::add(const char* name, Kind kind) {
    entries_.emplace_back();
    entries_.back().name = name != nullptr ? name : "";
    entries_.back().kind = kind;
    return &entries_.back();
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

const FAttributes::Entry* FAttributes::findKind(const char* name, Kind kind) const {
    const Entry* entry = find(name);
    return entry != nullptr && entry->kind == kind ? entry : nullptr;
}

FAttributes::Entry* FAttributes::replace(const char* name, Kind kind) {
    if (name == nullptr) return nullptr;
    Entry* entry = find(name);
    if (entry == nullptr) {
        entries_.emplace_back();
        entries_.back().name = name;
        entry = &entries_.back();
    }
    clear(*entry);
    entry->kind = kind;
    return entry;
}

void FAttributes::clear(Entry& entry) {
    if (entry.kind == Kind::List && entry.owning) {
        for (CmObject* object : entry.objects)
            object->release();
    }
    if (entry.kind == Kind::Object && (entry.mode == kOwned || entry.mode == kShared))
        entry.object->release();
    entry.objects.clear();
    entry.object = nullptr;
    entry.text = FString();
    entry.kind = Kind::Integer;
    entry.owning = false;
    entry.mode = kPlain;
    entry.value = 0;
    entry.cursor = 0;
}

bool FAttributes::setInt(const char* name, int64_t value) {
    Entry* entry = replace(name, Kind::Integer);
    if (entry == nullptr) return false;
    entry->value = value;
    return true;
}

bool FAttributes::getInt64(const char* name, int64_t& value) const {
    const Entry* entry = findKind(name, Kind::Integer);
    if (entry == nullptr) return false;
    value = entry->value;
    return true;
}

bool FAttributes::getInt16(const char* name, int16_t& value) const {
    int64_t wide = 0;
    if (!getInt64(name, wide)) return false;
    value = int16_t(wide);
    return true;
}

bool FAttributes::setString(const char* name, const ConstString& text) {
    Entry* entry = replace(name, Kind::Text);
    if (entry == nullptr) return false;
    entry->text.assign(text);
    return true;
}

bool FAttributes::getString(const char* name, String& text) const {
    const Entry* entry = findKind(name, Kind::Text);
    if (entry == nullptr) return false;
    text.assign(entry->text);
    return true;
}

bool FAttributes::setObject(const char* name, CmObject* object, int16_t mode) {
    if (object == nullptr) {
        Entry* entry = find(name);
        if (entry == nullptr) return false;
        clear(*entry);
        entries_.erase(entries_.begin() + (entry - entries_.data()));
        return true;
    }
    Entry* entry = replace(name, Kind::Object);
    if (entry == nullptr) return false;
    if (mode == kShared) object->retain();
    entry->object = object;
    entry->mode = mode;
    return true;
}

CmObject* FAttributes::getObject(const char* name, const char* className) const {
    const Entry* entry = findKind(name, Kind::Object);
    if (entry == nullptr) return nullptr;
    if (className != nullptr && !entry->object->isTypeOf(className, true)) return nullptr;
    entry->object->retain();
    return entry->object;
}

FAttributes* FAttributes::getAttributes(const char* name) const {
    const Entry* entry = findKind(name, Kind::Object);
    return entry != nullptr ? dynamic_cast<FAttributes*>(entry->object) : nullptr;
}

bool FAttributes::setBinary(const char* name, const void* data, uint32_t size) {
    auto* block = new CmBuffer(size);
    block->setFillSize(block->size());
    if (block->data() != nullptr) {
        if (data != nullptr) {
            std::copy_n(static_cast<const uint8_t*>(data), size, block->data());
        } else {
            std::fill_n(block->data(), size, uint8_t(0));
        }
    }
    if (!setObject(name, block, kOwned)) {
        block->release();
        return false;
    }
    return true;
}

const void* FAttributes::getBinary(const char* name) const {
    const Entry* entry = findKind(name, Kind::Object);
    const auto* block = entry != nullptr ? dynamic_cast<const CmBuffer*>(entry->object) : nullptr;
    return block != nullptr ? block->data() : nullptr;
}

uint32_t FAttributes::getBinarySize(const char* name) const {
    const Entry* entry = findKind(name, Kind::Object);
    const auto* block = entry != nullptr ? dynamic_cast<const CmBuffer*>(entry->object) : nullptr;
    return block != nullptr ? block->size() : 0;
}

bool FAttributes::appendObject(const char* name, CmObject* object, bool owning) {
    if (name == nullptr || object == nullptr) return false;
    Entry* entry = find(name);
    if (entry != nullptr && entry->kind == Kind::List && entry->owning != owning) return false;
    if (entry == nullptr || entry->kind != Kind::List) {
        entry = replace(name, Kind::List);
        entry->owning = owning;
    }
    entry->objects.push_back(object);
    return true;
}

CmObject* FAttributes::nextObject(const char* name, const char* className) {
    Entry* entry = find(name);
    if (entry == nullptr || entry->kind != Kind::List) return nullptr;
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
    const Entry* entry = findKind(name, Kind::List);
    return entry != nullptr ? int32_t(entry->objects.size()) : 0;
}

bool FAttributes::hasAttribute(const char* name) const {
    return find(name) != nullptr;
}

} // namespace Brimvale
