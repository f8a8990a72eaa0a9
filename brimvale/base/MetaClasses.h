#pragma once
// The two lookup tables of the class registry.

#include "brimvale/base/FUID.h"
#include "brimvale/base/THashTable.h"

namespace Brimvale {

class MetaClass;

/** h = (h x 64 + byte) modulo `range` over the name's bytes taken as signed 8-bit values, in
    unsigned 32-bit arithmetic; 0 for a null name; `range` 0 leaves the sum unreduced. */
uint32_t hashName(const char* name, uint32_t range);

/** Class records by name (50 buckets) and by class id (20 buckets). Records are not owned; the
    first registration of a name or id is the one found. */
class MetaClasses final {
public:
    /** A record keyed by its name. */
    struct SorterByName {
        const char* name = nullptr;
        const MetaClass* record = nullptr;
        bool operator==(const SorterByName& other) const;
    };
    /** A record keyed by its class id. */
    struct SorterByCID {
        FUID id;
        const MetaClass* record = nullptr;
        bool operator==(const SorterByCID& other) const;
    };

    MetaClasses();

    /** Adds the record by name when it has one and by id when its id is valid. */
    void add(const MetaClass* record);
    const MetaClass* findByName(const char* name) const;
    const MetaClass* findByClassId(const FUID& id) const;

private:
    static constexpr int32_t kNameBuckets = 50;
    static constexpr int32_t kClassIdBuckets = 20;

    mutable THashTable<SorterByName> names_;
    mutable THashTable<SorterByCID> classIds_;
};

} // namespace Brimvale
