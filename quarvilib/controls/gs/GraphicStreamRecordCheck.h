#pragma once
// The checks a record passes before an interpreter reads it.

#include <cstddef>

#include "quarvilib/controls/gs/GraphicStreamRecords.h"

namespace qrQuarviV12_6_0_140::qrGS {

/** The fixed size of a record kind (8 for kinds of any size). */
std::size_t MinimumRecordSize(SGSGraphicStreamCommandAsType tag);

/** 0 when the record at `record` with `left` bytes readable is sound: a header fits, 8 <= size
    <= left, size % 4 == 0, size at least its kind's, inline data and names inside the record, a
    pointer for a pointer record's data. Else -8; or eMemBadPointer for a pointer or
    function-pointer record when `followPointers` is false. */
int CheckStreamRecord(const char* record, std::size_t left, bool followPointers);

} // namespace qrQuarviV12_6_0_140::qrGS
