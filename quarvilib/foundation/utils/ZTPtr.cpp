/*
 * Wraps the C heap for raw blocks, with a per-thread size limit from which requests are refused,
 * so that running out of memory can be provoked. Size 0 yields no block, and releasing a block
 * also nulls the caller's pointer.
 */
#include "quarvilib/foundation/utils/ZTPtr.h"

#include <cstdlib>
#include <cstring>

#include "quarvilib/foundation/errors/ErrorCodes.h"

namespace qrQuarviV12_6_0_140::Utils {

namespace {

thread_local std::size_t tFailingSize = 0; // 0: no block is refused

bool refused(std::size_t size) {
    return tFailingSize != 0 && size >= tFailingSize;
}

} // namespace

void SetFailingZTPtrSizeForTesting(std::size_t bytes) {
    tFailingSize = bytes;
}

void* NewZTPtr(std::size_t size) {
    if (size == 0 || refused(size)) return nullptr;
    return std::malloc(size);
}

void* NewZTPtrClear(std::size_t size) {
    if (size == 0 || refused(size)) return nullptr;
    return std::calloc(1, size);
}

void DisposeZTPtr(void*& block) {
    if (!block) return;
    std::free(block);
    block = nullptr;
}

int ResizeZTPtr(void*& block, std::size_t size) {
    if (size == 0) {
        DisposeZTPtr(block);
        return eNoErr;
    }
    if (refused(size)) return eMemNewTPtrFailed;
    void* const resized = block ? std::realloc(block, size) : std::malloc(size);
    if (!resized) return eMemNewTPtrFailed;
    // Stored only on success: a failed realloc keeps the old block alive, and the caller still
    // owns it.
    block = resized;
    return eNoErr;
}

int DuplicateZTPtr(const void* source, std::size_t length, void*& copy) {
    copy = nullptr;
    if (!source || length == 0) return eNoErr;
    copy = NewZTPtr(length);
    if (copy) std::memcpy(copy, source, length);
    // Also answered when memory ran out, so callers must look at `copy`.
    return eNoErr;
}

} // namespace qrQuarviV12_6_0_140::Utils
