#pragma once
// The name-keyed list of attribute values over a Cm array.

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "brimvale/base/CmArray.h"
#include "brimvale/base/CmOrderedArray.h"
#include "brimvale/base/FStringIDAttribute.h"

namespace Brimvale {

/** Entries of FStringIDAttribute under 8-bit names in an owning container made on the first store
    (capacity 0, doubling as it grows): a CmArray keeps them in storing order, a CmOrderedArray in name order.
    Look-ups find the first entry of a name. Setters replace that entry's value (its marks stay)
    or, with the flag FStringIDAttribute::kAdd or when there is none, store a new entry with a copy
    of the name and the marks of the flags word. The container is reference-counted, so that two
    lists may share one. One thread at a time. */
template <class Container> class FAttributeList {
public:
    /** Object ownership modes of setObject and setInterface. */
    static constexpr int16_t kOwned = 1;
    static constexpr int16_t kShared = 2;

    FAttributeList() = default;
    /** Clones of the other's entries in order, leaving out those marked "not copied" (0x0080);
        no container when the other has none. */
    FAttributeList(const FAttributeList& other) {
        if (other.container_ == nullptr) return;
        Container& copy = ensureContainer();
        for (int32_t i = 0; i < other.count(); ++i) {
            FStringIDAttribute* entry = other.at(i);
            if (entry != nullptr && (entry->flags() & 0x0080) == 0) copy.add(entry->clone());
        }
    }
    FAttributeList& operator=(const FAttributeList&) = delete;
    ~FAttributeList() {
        if (container_ != nullptr) container_->release();
    }

    Container* container() const { return container_; }
    Container& ensureContainer() {
        if (container_ == nullptr) {
            container_ = new Container(0, CmArrayBase::kDoubling);
            container_->setOwnership(CmContainer::kOwning);
        }
        return *container_;
    }
    /** Uses `container` from now on (a reference added; null: none), dropping the own one. */
    void share(Container* container) {
        if (container == container_) return;
        if (container != nullptr) container->retain();
        if (container_ != nullptr) container_->release();
        container_ = container;
    }

    int32_t count() const { return container_ != nullptr ? container_->count() : 0; }
    /** The entry at `index` when it is an FStringIDAttribute, else null. */
    FStringIDAttribute* at(int32_t index) const {
        return container_ != nullptr ? dynamic_cast<FStringIDAttribute*>(container_->at(index)) : nullptr;
    }
    FStringIDAttribute* find(const char* key) const { return at(indexOf(key)); }
    /** Position of the first entry of the name; -1 when none. */
    int32_t indexOf(const char* key) const {
        if (container_ == nullptr || key == nullptr) return -1;
        if constexpr (std::is_same_v<Container, CmArray>) {
            // In storing order: the first entry of the name, by a plain scan.
            for (int32_t i = 0; i < container_->count(); ++i) {
                const auto* entry = dynamic_cast<const FStringIDAttribute*>(container_->at(i));
                if (entry != nullptr && std::strcmp(entry->name(), key) == 0) return i;
            }
            return -1;
        }
        FStringIDAttribute lookup;
        FStringIDAttribute::makeKey(lookup, key);
        return container_->indexOfEqual(&lookup);
    }

    /** The entry a setter stores into: the first of the name unless `flags` asks to add; else a
        new empty one. Null for a null key. */
    FStringIDAttribute* entryFor(const char* key, int32_t flags) {
        if (key == nullptr) return nullptr;
        if ((flags & FStringIDAttribute::kAdd) == 0) {
            if (FStringIDAttribute* entry = find(key)) return entry;
        }
        auto* entry = new FStringIDAttribute(key, flags);
        ensureContainer().add(entry);
        return entry;
    }

    bool setInt(const char* key, int64_t value, int32_t flags = 0) {
        FStringIDAttribute* entry = entryFor(key, flags);
        if (entry != nullptr) entry->setInt(value);
        return entry != nullptr;
    }
    bool setFloat(const char* key, double value, int32_t flags = 0) {
        FStringIDAttribute* entry = entryFor(key, flags);
        if (entry != nullptr) entry->setFloat(value);
        return entry != nullptr;
    }
    bool setString8(const char* key, const char* text, bool keepPointer, int32_t flags = 0) {
        FStringIDAttribute* entry = entryFor(key, flags);
        if (entry != nullptr) entry->setString8(text, keepPointer);
        return entry != nullptr;
    }
    bool setString16(const char* key, const char16_t* text, bool keepPointer, int32_t flags = 0) {
        FStringIDAttribute* entry = entryFor(key, flags);
        if (entry != nullptr) entry->setString16(text, keepPointer);
        return entry != nullptr;
    }
    /** `mode` kOwned, kShared or plain. A null object removes the first entry of the name
        (unless adding) and is never stored. */
    bool setObject(const char* key, CmObject* object, int16_t mode, int32_t flags = 0) {
        if (object == nullptr) {
            if ((flags & FStringIDAttribute::kAdd) == 0) remove(key);
            return true;
        }
        FStringIDAttribute* entry = entryFor(key, flags);
        if (entry != nullptr) entry->setObject(object, modeBits(mode));
        return true;
    }
    bool setInterface(const char* key, FUnknown* unknown, int16_t mode, int32_t flags = 0) {
        if (unknown == nullptr) {
            if ((flags & FStringIDAttribute::kAdd) == 0) remove(key);
            return true;
        }
        FStringIDAttribute* entry = entryFor(key, flags);
        if (entry != nullptr) entry->setInterface(unknown, modeBits(mode));
        return true;
    }

    /** Removes (and releases) the first entry of the name. */
    bool remove(const char* key) {
        const int32_t index = indexOf(key);
        return index >= 0 && container_->removeAt(index);
    }
    void removeAll() {
        if (container_ != nullptr) container_->removeAll();
    }

    static uint16_t modeBits(int16_t mode) {
        if (mode == kOwned) return FAttributeValue::kOwned;
        if (mode == kShared) return FAttributeValue::kShared;
        return 0;
    }

private:
    Container* container_ = nullptr;
};

/** The name-ordered attribute list of messages, menu items and the attribute-list component. */
using FStrIDAttributeList = FAttributeList<CmOrderedArray>;

} // namespace Brimvale
