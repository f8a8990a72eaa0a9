#include "brimvale/base/BufferPool.h"

#include <mutex>

#include "brimvale/base/CmBuffer.h"

namespace Brimvale {

namespace {

// Made during start-up, so the pool exists before any stream is built.
[[maybe_unused]] BufferPool& gPoolAtStart = BufferPool::shared();

} // namespace

BufferPool& BufferPool::shared() {
    static BufferPool pool;
    return pool;
}

BufferPool::BufferPool() : buffers_(0, CmArray::kDefaultDelta) {}

BufferPool::~BufferPool() {
    trim(0);
}

void BufferPool::take(Buffer& buffer, uint32_t size) {
    if (size == 0) return;
    if (buffer.size() != 0) {
        buffer.setSize(size);
        return;
    }
    {
        const std::lock_guard<Base::Thread::FLock> guard(lock_);
        for (int32_t i = 0; i < buffers_.count(); ++i) {
            auto* pooled = static_cast<CmBuffer*>(buffers_.at(i));
            if (pooled->size() < size) continue;
            buffer.take(*pooled);
            buffers_.removeAt(i);
            pooled->release();
            return;
        }
    }
    buffer.setSize(size);
}

void BufferPool::giveBack(Buffer& buffer) {
    if (buffer.size() == 0) return;
    auto* spare = new CmBuffer;
    spare->take(buffer);
    const std::lock_guard<Base::Thread::FLock> guard(lock_);
    buffers_.add(spare);
}

void BufferPool::trim(int32_t keep) {
    if (keep < 0) return;
    const std::lock_guard<Base::Thread::FLock> guard(lock_);
    buffers_.setOwnership(CmContainer::kOwning);
    while (buffers_.count() > keep)
        buffers_.removeAt(buffers_.count() - 1);
    buffers_.setOwnership(CmContainer::kNotOwning);
}

int32_t BufferPool::count() {
    const std::lock_guard<Base::Thread::FLock> guard(lock_);
    return buffers_.count();
}

uint32_t BufferPool::sizeAt(int32_t index) {
    const std::lock_guard<Base::Thread::FLock> guard(lock_);
    const auto* pooled = static_cast<const CmBuffer*>(buffers_.at(index));
    return pooled != nullptr ? pooled->size() : 0;
}

} // namespace Brimvale
