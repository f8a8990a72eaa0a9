/*
 * Grows a byte buffer on demand and copies, appends and hands over its block. Growth ends in
 * reallocateTo, reached through growExactly or growDoubling, which keeps capacity_ in step with
 * the block. size_ is raised only once the room is there, so a failed growth leaves the contents
 * as they were. size_ stays at or below capacity_, and appending relies on this when it subtracts
 * the two.
 */
#include "quarvilib/foundation/utils/ZCStMemObj.h"

#include <cstring>
#include <functional>
#include <limits>
#include <utility>

#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "quarvilib/foundation/utils/ZTPtr.h"

namespace qrQuarviV12_6_0_140::Utils {

namespace {

constexpr auto kLargestSize = std::numeric_limits<ZCStMemObj::size_type>::max();

/** Whether `a` + `b` stays within the size type. */
bool fits(ZCStMemObj::size_type a, ZCStMemObj::size_type b) {
    // Written as a subtraction because a + b could itself wrap around and look small.
    return b <= kLargestSize - a;
}

} // namespace

ZCStMemObj::ZCStMemObj(size_type size) : ZCStConstMemObj(size), capacity_(size_) {}

ZCStMemObj::ZCStMemObj(const void* bytes, size_type length)
    : ZCStConstMemObj(bytes, length), capacity_(size_) {}

ZCStMemObj::ZCStMemObj(const ZCStConstMemObj& other) : ZCStConstMemObj(other), capacity_(size_) {}

ZCStMemObj::ZCStMemObj(const ZCStMemObj& other) : ZCStConstMemObj(other), capacity_(size_) {}

// The base constructor takes over only ptr_ and size_, so other.capacity_ is still intact when it
// is read afterwards.
ZCStMemObj::ZCStMemObj(ZCStMemObj&& other) noexcept
    : ZCStConstMemObj(std::move(other)), capacity_(other.capacity_) {
    other.capacity_ = 0;
}

ZCStMemObj& ZCStMemObj::operator=(const ZCStConstMemObj& other) {
    if (&other == this) return *this;
    const size_type size = other.GetPtrSize();
    if (growExactly(size) != eNoErr) return *this;
    // Skipped for size 0, where either pointer may be null. The block and its capacity are kept
    // for later use.
    if (size > 0) std::memcpy(ptr_, other.GetPtr(), size);
    size_ = size;
    return *this;
}

ZCStMemObj& ZCStMemObj::operator=(const ZCStMemObj& other) {
    // The cast picks the overload for the base class; without it this operator would call itself
    // without end.
    return *this = static_cast<const ZCStConstMemObj&>(other);
}

ZCStMemObj& ZCStMemObj::operator=(ZCStMemObj&& other) noexcept {
    TakeOver(other);
    return *this;
}

int ZCStMemObj::reallocateTo(size_type capacity) {
    const int code = ResizeZTPtr(ptr_, capacity);
    // ResizeZTPtr leaves ptr_ alone on failure, so the old capacity still describes the old block.
    if (code == eNoErr) capacity_ = capacity;
    return code;
}

int ZCStMemObj::growExactly(size_type need) {
    return capacity_ >= need ? int(eNoErr) : reallocateTo(need);
}

int ZCStMemObj::growDoubling(size_type need) {
    if (capacity_ >= need) return eNoErr;
    // The fits test keeps 2 * need from wrapping. Appending 5 bytes to a full buffer of 10 needs
    // 15 and asks for 30, so the next 15 bytes need no reallocation.
    if (fits(need, need) && reallocateTo(2 * need) == eNoErr) return eNoErr;
    return reallocateTo(need); // twice could not be had: exactly what is needed
}

long long ZCStMemObj::offsetInBlock(const void* bytes) const {
    const auto* byte = static_cast<const char*>(bytes);
    const auto* first = static_cast<const char*>(ptr_);
    const std::less<const char*> before;
    // std::less orders even pointers into unrelated blocks, which a plain < does not guarantee.
    // The range tested is the whole capacity, not just the bytes in use.
    if (!first || before(byte, first) || !before(byte, first + capacity_)) return -1;
    return byte - first;
}

int ZCStMemObj::ResizePtr(size_type n) {
    const int code = growExactly(n);
    if (code == eNoErr) size_ = n;
    return code;
}

int ZCStMemObj::ResizePtrDelta(size_type delta) {
    return ResizePtr(size_ + delta);
}

int ZCStMemObj::ResizePtrAlign(size_type alignment, std::uint8_t fill) {
    if (alignment <= 1 || size_ % alignment == 0) return eNoErr;
    // For size 13 and alignment 8 the remainder is 5, so 3 fill bytes are added and the size
    // becomes 16.
    const size_type added = alignment - size_ % alignment;
    if (!fits(size_, added)) return eMemNewTPtrFailed;
    const int code = growExactly(size_ + added);
    if (code != eNoErr) return code;
    std::memset(static_cast<char*>(ptr_) + size_, fill, added);
    size_ += added;
    return eNoErr;
}

int ZCStMemObj::ReservePtr(size_type n) {
    return growExactly(n);
}

int ZCStMemObj::ReserveHeadroom(size_type n) {
    if (!fits(size_, n)) return eMemNewTPtrFailed;
    return growExactly(size_ + n);
}

int ZCStMemObj::Assign(const void* bytes, size_type length) {
    if (!bytes || length == 0) {
        size_ = 0;
        return eNoErr;
    }
    // Taken before growing, because a reallocation may move the block and leave `bytes` pointing
    // at freed memory.
    const long long offset = offsetInBlock(bytes);
    const int code = growExactly(length);
    if (code != eNoErr) return code;
    const void* source = offset >= 0 ? static_cast<const char*>(ptr_) + offset : bytes;
    // memmove, since a source inside the own block may overlap the destination at its start.
    std::memmove(ptr_, source, length);
    size_ = length;
    return eNoErr;
}

int ZCStMemObj::assignRange(const void* first, const void* last) {
    const auto* begin = static_cast<const char*>(first);
    const auto* end = static_cast<const char*>(last);
    // A null or backward range becomes length 0, so Assign empties the buffer and answers eNoErr.
    return Assign(first, begin && end && std::less<const char*>()(begin, end) ? size_type(end - begin) : 0);
}

int ZCStMemObj::appendGrown(const void* bytes, size_type length, int (ZCStMemObj::*grow)(size_type)) {
    if (length == 0) return eNoErr;
    if (!bytes) return eMemNullPointer;
    // Comparing with the free room avoids a sum that could overflow. With size 10 and capacity 12
    // the room is 2: appending 2 bytes ends here, appending 5 goes on to grow to at least 15.
    if (length <= capacity_ - size_) { // the common case of a run of appends: room is there
        std::memmove(static_cast<char*>(ptr_) + size_, bytes, length);
        size_ += length;
        return eNoErr;
    }
    if (!fits(size_, length)) return eMemNewTPtrFailed;
    const long long offset = offsetInBlock(bytes);
    // `grow` is growExactly for Append and growDoubling for AppendAndReserve; the rest of the work
    // is the same for both.
    const int code = (this->*grow)(size_ + length);
    if (code != eNoErr) return code;
    const void* source = offset >= 0 ? static_cast<const char*>(ptr_) + offset : bytes;
    std::memmove(static_cast<char*>(ptr_) + size_, source, length);
    size_ += length;
    return eNoErr;
}

int ZCStMemObj::Append(const void* bytes, size_type length) {
    return appendGrown(bytes, length, &ZCStMemObj::growExactly);
}

int ZCStMemObj::Append(const ZCStConstMemObj& other) {
    return Append(other.GetPtr(), other.GetPtrSize());
}

int ZCStMemObj::AppendAndReserve(const void* bytes, size_type length) {
    return appendGrown(bytes, length, &ZCStMemObj::growDoubling);
}

int ZCStMemObj::AppendAndReserve(const ZCStConstMemObj& other) {
    return AppendAndReserve(other.GetPtr(), other.GetPtrSize());
}

void* ZCStMemObj::InPlaceAppendAndReserve(size_type n) {
    if (!fits(size_, n) || growDoubling(size_ + n) != eNoErr) return nullptr;
    void* const added = static_cast<char*>(ptr_) + size_;
    // The size already counts the n bytes before the caller has written them, so they must be
    // filled before the contents are read.
    size_ += n;
    return added;
}

void ZCStMemObj::Swap(ZCStMemObj& a, ZCStMemObj& b) {
    std::swap(a.ptr_, b.ptr_);
    std::swap(a.size_, b.size_);
    std::swap(a.capacity_, b.capacity_);
}

void ZCStMemObj::TakeOver(ZCStMemObj& other) {
    // Without this test, taking over from itself would free the very block it is meant to keep.
    if (&other == this) return;
    DisposeZTPtr(ptr_);
    ptr_ = std::exchange(other.ptr_, nullptr);
    size_ = std::exchange(other.size_, 0);
    capacity_ = std::exchange(other.capacity_, 0);
}

void ZCStMemObj::GiveAway(void*& block, size_type& size) {
    block = std::exchange(ptr_, nullptr);
    size = std::exchange(size_, 0);
    capacity_ = 0;
}

void ZCStMemObj::DisposePtr() {
    DisposeZTPtr(ptr_);
    size_ = 0;
    capacity_ = 0;
}

void ZCStMemObj::Forget() {
    ptr_ = nullptr;
    size_ = 0;
    capacity_ = 0;
}

} // namespace qrQuarviV12_6_0_140::Utils
