#pragma once
// A standard-library allocator over the framework's raw blocks (NewZTPtr), for containers whose
// memory the framework hands out and takes back.

#include <cstddef>
#include <limits>
#include <new>

#include "quarvilib/foundation/utils/ZTPtr.h"

namespace qrQuarviV12_6_0_140::Utils {

/** Stateless: every instance frees what any other allocated. Throws std::bad_alloc when a block
    is refused, as a standard allocator must. */
template <typename T> class ZTPtrSTLAllocator {
public:
    using value_type = T;

    ZTPtrSTLAllocator() noexcept = default;
    template <typename U> ZTPtrSTLAllocator(const ZTPtrSTLAllocator<U>&) noexcept {}

    T* allocate(std::size_t count) {
        if (count > std::numeric_limits<std::size_t>::max() / sizeof(T)) throw std::bad_alloc();
        void* block = NewZTPtr(count * sizeof(T));
        if (block == nullptr) throw std::bad_alloc();
        return static_cast<T*>(block);
    }
    void deallocate(T* block, std::size_t) noexcept {
        void* raw = block;
        DisposeZTPtr(raw);
    }

    template <typename U> bool operator==(const ZTPtrSTLAllocator<U>&) const noexcept { return true; }
};

} // namespace qrQuarviV12_6_0_140::Utils
