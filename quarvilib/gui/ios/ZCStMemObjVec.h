#pragma once
// A typed array view over a memory object of packed records.

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "quarvilib/foundation/utils/ZCStMemObj.h"

namespace qrQuarviV12_6_0_140::Utils {

/** Refers to (does not own) a memory object holding contiguous records of T; the count is the
    memory object's size divided by sizeof(T). */
template <typename T> class ZCStMemObjVec {
    static_assert(std::is_trivially_copyable_v<T>);

public:
    using size_type = ZCStMemObj::size_type;

    explicit ZCStMemObjVec(ZCStMemObj& memory) : memory_(memory) {}

    size_type size() const { return memory_.GetPtrSize() / sizeof(T); }
    size_type capacity() const { return memory_.GetAllocatedPtrSize() / sizeof(T); }
    T* data() { return static_cast<T*>(memory_.GetPtr()); }
    T& operator[](size_type i) { return data()[i]; }

    /** Room for `count` records: nothing when it fits, else a new block for max(count, twice the
        capacity) records takes the records and replaces the memory object's block. Answers 0 or
        the allocation's code, the memory object unchanged. */
    int reserve(size_type count) {
        if (capacity() >= count) return eNoErr;
        ZCStMemObj larger;
        const int result = larger.ReservePtr(std::max(count, 2 * capacity()) * sizeof(T));
        if (result != eNoErr) return result;
        larger.Assign(memory_.GetPtr(), memory_.GetPtrSize());
        ZCStMemObj::Swap(larger, memory_);
        return eNoErr;
    }

    int push_back(const T& record) {
        const int result = reserve(size() + 1);
        if (result != eNoErr) return result;
        memory_.ResizePtrDelta(sizeof(T));
        std::memcpy(&data()[size() - 1], &record, sizeof(T));
        return eNoErr;
    }

private:
    ZCStMemObj& memory_;
};

} // namespace qrQuarviV12_6_0_140::Utils
