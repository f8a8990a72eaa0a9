#pragma once
// The framework's owned block of bytes of a fixed size.

#include <cstdint>

namespace qrQuarviV12_6_0_140::Utils {

/** Owns one block of the C heap (NewZTPtr) and its size; frees it on destruction. A plain value:
    no virtual operations, no locking. Construction cannot report a failure: when memory runs
    out the buffer is empty (no block, size 0). */
class ZCStConstMemObj {
public:
    using size_type = std::uint64_t;

    ZCStConstMemObj() = default;
    /** A new block of `size` bytes, contents unspecified (none for 0). */
    explicit ZCStConstMemObj(size_type size);
    /** A new block holding a copy of the `length` bytes at `bytes` (none for null or 0). */
    ZCStConstMemObj(const void* bytes, size_type length);
    ZCStConstMemObj(const ZCStConstMemObj& other);
    ZCStConstMemObj(ZCStConstMemObj&& other) noexcept;
    ~ZCStConstMemObj();
    // A fixed-size buffer is not assigned: assigning through a base reference would leave a
    // derived buffer's capacity wrong.
    ZCStConstMemObj& operator=(const ZCStConstMemObj&) = delete;
    ZCStConstMemObj& operator=(ZCStConstMemObj&&) = delete;

    void* GetPtr() { return ptr_; }
    const void* GetPtr() const { return ptr_; }
    size_type GetPtrSize() const { return size_; }
    void* GetPtrEnd() { return static_cast<char*>(ptr_) + size_; }
    const void* GetPtrEnd() const { return static_cast<const char*>(ptr_) + size_; }
    /** Size 0 or no block. */
    bool Empty() const { return size_ == 0 || !ptr_; }
    /** Sets every byte to `byte`. */
    void Memset(std::uint8_t byte);

    /** Orders by size first: when the sizes differ, size of a minus size of b (held within 32 bits,
        its sign kept); else memcmp of the bytes. */
    static int Compare(const ZCStConstMemObj& a, const ZCStConstMemObj& b);
    /** Equal sizes and bytes. */
    bool operator==(const ZCStConstMemObj& other) const { return Compare(*this, other) == 0; }

protected:
    // A derived buffer that points these at memory it does not own from the heap (a mapped
    // file) sets ptr_ to null before this destructor runs.
    void* ptr_ = nullptr;
    size_type size_ = 0;
};

} // namespace qrQuarviV12_6_0_140::Utils
