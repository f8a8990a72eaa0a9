#pragma once
// The element of the one-time procedure lists.

#include "brimvale/base/OneTimeProcedure.h"

namespace Brimvale {

/** A procedure record, ordered by its priority. */
struct OneTimeProcedureSorter {
    const OneTimeProcedure* record = nullptr;

    uint32_t priority() const { return record != nullptr ? record->priority() : 0; }
    bool operator<(const OneTimeProcedureSorter& other) const { return priority() < other.priority(); }
    bool operator==(const OneTimeProcedureSorter& other) const { return priority() == other.priority(); }
};

} // namespace Brimvale
