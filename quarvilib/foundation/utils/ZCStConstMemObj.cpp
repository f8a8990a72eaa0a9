/*
 * Holds the construction, release and comparison of an owned heap block. Whether ptr_ is null
 * decides the size after an allocation, so a failed one leaves an empty buffer.
 */
#include "quarvilib/foundation/utils/ZCStConstMemObj.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "quarvilib/foundation/utils/ZTPtr.h"

namespace qrQuarviV12_6_0_140::Utils {

ZCStConstMemObj::ZCStConstMemObj(size_type size) : ptr_(NewZTPtr(size)), size_(ptr_ ? size : 0) {}

ZCStConstMemObj::ZCStConstMemObj(const void* bytes, size_type length) {
    DuplicateZTPtr(bytes, length, ptr_);
    size_ = ptr_ ? length : 0;
}

// Copies the bytes into a block of its own, so that the two destructors free different blocks.
ZCStConstMemObj::ZCStConstMemObj(const ZCStConstMemObj& other) : ZCStConstMemObj(other.ptr_, other.size_) {}

ZCStConstMemObj::ZCStConstMemObj(ZCStConstMemObj&& other) noexcept : ptr_(other.ptr_), size_(other.size_) {
    other.ptr_ = nullptr;
    other.size_ = 0;
}

ZCStConstMemObj::~ZCStConstMemObj() {
    DisposeZTPtr(ptr_);
}

void ZCStConstMemObj::Memset(std::uint8_t byte) {
    if (ptr_) std::memset(ptr_, byte, size_);
}

// The smaller size is subtracted from the larger, so the unsigned difference cannot wrap: sizes 3
// and 5 give -2.
int ZCStConstMemObj::Compare(const ZCStConstMemObj& a, const ZCStConstMemObj& b) {
    constexpr size_type kLargest = std::numeric_limits<int>::max();
    if (a.size_ > b.size_) return int(std::min(a.size_ - b.size_, kLargest));
    if (a.size_ < b.size_) return -int(std::min(b.size_ - a.size_, kLargest));
    if (a.size_ == 0 || a.ptr_ == b.ptr_) return 0;
    return std::memcmp(a.ptr_, b.ptr_, a.size_);
}

} // namespace qrQuarviV12_6_0_140::Utils
