#pragma once
// The process-wide list of spare byte blocks for buffered streams.

#include "brimvale/base/CmArray.h"
#include "brimvale/base/FLock.h"

namespace Brimvale {

class Buffer;

/** Spare CmBuffers, each holding the one reference the pool adopted. Every operation that touches
    the list holds the pool's recursive lock; the buffers themselves are not locked. */
class BufferPool final {
public:
    /** The pool of the process: made at start-up, destroyed at exit. */
    static BufferPool& shared();

    BufferPool();
    BufferPool(const BufferPool&) = delete;
    BufferPool& operator=(const BufferPool&) = delete;
    /** Releases every pooled buffer. */
    ~BufferPool();

    /** Gives `buffer` at least `size` bytes: a buffer with memory is resized exactly; an empty one
        takes the memory (and fill size) of the first pooled block that is large enough, or gets
        exactly `size` new bytes. Size 0 does nothing. */
    void take(Buffer& buffer, uint32_t size);
    /** Moves the memory of `buffer` (none: nothing happens) into the pool, leaving it empty. */
    void giveBack(Buffer& buffer);
    /** Releases pooled buffers from the end until at most `keep` remain; negative does nothing. */
    void trim(int32_t keep);
    /** Pooled buffers. */
    int32_t count();
    /** Allocated size of the pooled buffer at `index`; 0 outside. */
    uint32_t sizeAt(int32_t index);

private:
    CmArray buffers_; // guarded by lock_
    Base::Thread::FLock lock_{"FLock"};
};

} // namespace Brimvale
