#pragma once
// Raw memory blocks of the C heap, which every byte buffer uses; a block handed out can be
// released with free, and a block from malloc can be handed in.

#include <cstddef>

namespace qrQuarviV12_6_0_140::Utils {

/** A block of `size` bytes (contents unspecified); null for size 0 or when memory runs out. */
void* NewZTPtr(std::size_t size);
/** As NewZTPtr, every byte 0. */
void* NewZTPtrClear(std::size_t size);
/** Frees the block and sets `block` to null; a null block is left alone. */
void DisposeZTPtr(void*& block);
/** Gives a null block a new one of `size` bytes (none for 0); reallocates any other to `size`
    bytes, keeping its contents up to the smaller size (size 0 frees it). Answers 0, or
    eMemNewTPtrFailed with the block as it was. */
int ResizeZTPtr(void*& block, std::size_t size);
/** Sets `copy` to a new block holding the `length` bytes of `source`, or to null for no bytes or
    when memory runs out. Answers 0. */
int DuplicateZTPtr(const void* source, std::size_t length, void*& copy);

/** While `bytes` is not 0, every block of at least that many bytes asked for by the calling
    thread is refused as when memory runs out; 0 ends it. For tests of the failure paths. */
void SetFailingZTPtrSizeForTesting(std::size_t bytes);

} // namespace qrQuarviV12_6_0_140::Utils
