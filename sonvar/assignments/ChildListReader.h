#pragma once
// The store and restore of a numbered child list: one nested set per child, named by the decimal
// text of its index.

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>

#include "brimvale/base/FAttributes.h"

namespace Sonvar {

/** What a list allows beyond the plain walk. */
struct ChildListLimits {
    /** The highest index an entry may name. */
    int32_t maxIndex = 0x7FFFFFFF;
    /** A gap is filled with a child of `make`, inserted unrestored; otherwise with null. */
    bool fillGapsWithNewChildren = false;
    /** A key at or below the last one read fails the walk; otherwise its entry goes in at its
        own index, before the entries read so far from there on. */
    bool increasingKeys = false;
};

/** Reads the entries in stored order. A name that holds no decimal number ends the walk with
    success; a key above the limit's highest index (or, where the limits ask, not above the last
    one read) fails it. Every missing index before an entry is filled through `insert` (index,
    filler), which must answer that index. Each entry becomes a child of `make`, inserted at its index (the answer must be
    the index) and restored from its set; the local reference is dropped. Entries read before a
    failure stay inserted. */
template <class Child> class ChildListReader {
public:
    using Make = std::function<Child*()>;
    using Insert = std::function<int32_t(int32_t, Child*)>;

    static bool read(Brimvale::FAttributes& list, const Make& make, const Insert& insert,
                     const ChildListLimits& limits = {}) {
        int32_t next = 0;
        for (int32_t e = 0; e < list.countAttributes(); ++e) {
            const char* name = list.getAttributeAt(e)->name();
            int32_t index = 0;
            if (!readIndex(name, index)) return true;
            if (index > limits.maxIndex || (limits.increasingKeys && index < next)) return false;
            for (; next < index; ++next) {
                if (!insertFiller(next, make, insert, limits)) return false;
            }
            Child* child = make();
            const bool inserted = insert(index, child) == index;
            auto* nested = dynamic_cast<Brimvale::FAttributes*>(list.getAttributeAt(e)->getObject());
            const bool restored = inserted && (nested == nullptr || child->restoreAttributes(*nested));
            child->release();
            if (!restored) return false;
            next = index + 1;
        }
        return true;
    }

    /** The name as a list index; false when it holds no decimal number. A number too large
        for the index reads as the largest index. */
    static bool readIndex(const char* name, int32_t& index) {
        if (name == nullptr || *name < '0' || *name > '9') return false;
        char* end = nullptr;
        const long long value = std::strtoll(name, &end, 10);
        if (*end != 0) return false;
        index = value > 0x7FFFFFFF ? 0x7FFFFFFF : int32_t(value);
        return true;
    }

private:
    static bool insertFiller(int32_t at, const Make& make, const Insert& insert,
                             const ChildListLimits& limits) {
        if (!limits.fillGapsWithNewChildren) return insert(at, nullptr) == at;
        Child* filler = make();
        const bool inserted = insert(at, filler) == at;
        filler->release();
        return inserted;
    }
};

/** Stores `count` children under `key` as a numbered list ("0", "1", ...), each filled by
    `store` (index, set); nothing when `count` is 0. False, and nothing stored, when a child's
    store or an addition fails. */
inline bool storeChildList(Brimvale::FAttributes& tree, const char* key, int32_t count,
                           const std::function<bool(int32_t, Brimvale::FAttributes&)>& store) {
    if (count <= 0) return true;
    auto* list = new Brimvale::FAttributes;
    for (int32_t i = 0; i < count; ++i) {
        auto* nested = new Brimvale::FAttributes;
        if (!store(i, *nested) || !list->addAttributes(std::to_string(i).c_str(), nested)) {
            nested->release();
            list->release();
            return false;
        }
    }
    return tree.setObject(key, list, Brimvale::FAttributes::kOwned);
}

} // namespace Sonvar
