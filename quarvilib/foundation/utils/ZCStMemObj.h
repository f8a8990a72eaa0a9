#pragma once
// The framework's growable byte buffer, in which every block of raw bytes travels.

#include <cstdint>

#include "quarvilib/foundation/utils/ZCStConstMemObj.h"

namespace qrQuarviV12_6_0_140::Utils {

/** A byte buffer with an allocated size (capacity) at least its size. Exact growth reallocates
    to exactly the size needed; the Reserve forms of appending double the need, so that runs of
    small appends cost amortised constant time. No operation makes the block smaller, and no
    growth happens beyond what an operation asks for.

    Every operation that grows answers 0, or eMemNewTPtrFailed with block, size, capacity and
    contents as they were. Constructors and assignments cannot report: a construction that
    cannot get memory gives an empty buffer, an assignment that cannot leaves the target as it
    was. Used by one thread at a time. */
class ZCStMemObj : public ZCStConstMemObj {
public:
    ZCStMemObj() = default;
    /** A new block of `size` bytes, contents unspecified; size = capacity = `size`. */
    explicit ZCStMemObj(size_type size);
    /** A copy of the bytes; size = capacity = `length`. */
    ZCStMemObj(const void* bytes, size_type length);
    /** A copy of the other's bytes; size = capacity = its size (not its capacity). */
    ZCStMemObj(const ZCStConstMemObj& other);
    ZCStMemObj(const ZCStMemObj& other);
    /** Takes the other's block; the other is left empty. */
    ZCStMemObj(ZCStMemObj&& other) noexcept;

    /** Copies the bytes, growing exactly to the source's size when the capacity is too small. */
    ZCStMemObj& operator=(const ZCStConstMemObj& other);
    ZCStMemObj& operator=(const ZCStMemObj& other);
    /** Frees its own block and takes the other's. */
    ZCStMemObj& operator=(ZCStMemObj&& other) noexcept;

    size_type GetAllocatedPtrSize() const { return capacity_; }

    // Sizing.
    /** Size `n`, growing exactly when the capacity is below it; a smaller n only lowers the size. */
    int ResizePtr(size_type n);
    /** ResizePtr(size + delta), modulo 2^64: the two's complement of k shrinks by k. */
    int ResizePtrDelta(size_type delta);
    /** Pads the size up to a multiple of `alignment` with `fill` bytes (alignment 0 counts as 1). */
    int ResizePtrAlign(size_type alignment, std::uint8_t fill);
    /** Capacity at least `n`; size and contents unchanged. */
    int ReservePtr(size_type n);
    /** Room for `n` more bytes behind the size; size and contents unchanged. */
    int ReserveHeadroom(size_type n);

    // Contents. A source may lie inside this buffer's own block.
    /** The buffer's contents become the bytes; null or length 0 only sets the size to 0. */
    int Assign(const void* bytes, size_type length);
    /** Assign(first, last - first); a range that runs backward assigns nothing. */
    template <typename T> int Assign(const T* first, const T* last) { return assignRange(first, last); }
    /** Appends the bytes, growing exactly; eMemNullPointer for null bytes of a non-zero length. */
    int Append(const void* bytes, size_type length);
    int Append(const ZCStConstMemObj& other);
    /** As Append, first trying to grow to twice the need. */
    int AppendAndReserve(const void* bytes, size_type length);
    int AppendAndReserve(const ZCStConstMemObj& other);
    /** Grows as AppendAndReserve would, adds `n` to the size and answers the address of the first
        of the n new bytes (contents unspecified), to be filled in place. Null when memory runs
        out, with the buffer as it was: callers test it before writing (n of 0 on a buffer
        without a block answers null too). */
    void* InPlaceAppendAndReserve(size_type n);

    // Ownership.
    /** Exchanges the blocks, sizes and capacities. */
    static void Swap(ZCStMemObj& a, ZCStMemObj& b);
    /** Frees its own block and takes the other's, leaving the other empty. */
    void TakeOver(ZCStMemObj& other);
    /** Hands the block and its size to the caller (who frees it with DisposeZTPtr or free) and is
        left empty. */
    void GiveAway(void*& block, size_type& size);
    /** Frees the block; empty afterwards. */
    void DisposePtr();
    /** Empty afterwards without freeing: the block belongs to whoever else holds it. */
    void Forget();

private:
    int assignRange(const void* first, const void* last);
    int reallocateTo(size_type capacity);
    /** Capacity at least `need`, reallocating to exactly that. */
    int growExactly(size_type need);
    /** Capacity at least `need`, trying twice the need first. */
    int growDoubling(size_type need);
    /** Appends after `grow` made room; `bytes` may lie in the block. */
    int appendGrown(const void* bytes, size_type length, int (ZCStMemObj::*grow)(size_type));
    /** The offset of `bytes` in the block, or -1 when they lie outside it. */
    long long offsetInBlock(const void* bytes) const;

    size_type capacity_ = 0;
};

} // namespace qrQuarviV12_6_0_140::Utils
