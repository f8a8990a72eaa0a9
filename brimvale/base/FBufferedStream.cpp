/*
 * Keeps one block of an underlying stream in memory and serves reads and writes from it. The
 * position selects the block: readRaw and writeRaw copy a piece, then call seek, which flushes the
 * old block when a boundary is crossed. A fill size of 0 marks a block not loaded yet, so the next
 * step calls loadBlock. Errors from writing back are kept in the flags and stop later writes.
 */
#include "brimvale/base/FBufferedStream.h"

#include <algorithm>
#include <cstring>

#include "brimvale/base/BufferPool.h"
#include "brimvale/base/FStreamObserver.h"

namespace Brimvale {

constinit MetaClass FBufferedStream::classRecord{MetaClass::Listed{}, "FBufferedStream", nullptr,
                                                 &FStream::classRecord};

FBufferedStream::FBufferedStream(FStream* underlying, uint32_t blockSize, uint16_t flags, BufferPool* pool)
    : underlying_(underlying), flags_(flags & ~kModified), pool_(pool) {
    const uint32_t wanted = std::max<uint32_t>(blockSize, 1);
    if (pool_ != nullptr) {
        pool_->take(block_, wanted);
    } else {
        block_.grow(wanted);
    }
    // A pooled block brings its old bytes: the cache starts empty and zeroed.
    block_.setFillSize(0);
    block_.fillRest(0);
    if (block_.size() == 0) flags_ |= kError;
    if (underlying_ == nullptr) return;
    setSwapFlag(underlying_->swapFlag());
    position_ = underlying_->tell();
    size_ = underlying_->seek(0, kSeekEnd);
    // Measuring the size moved the underlying stream to its end, so its starting position is
    // restored.
    if (size_ != position_) underlying_->seek(position_, kSeekSet);
    blockIndex_ = block_.size() != 0 ? position_ / block_.size() : 0;
}

// The copy retains the underlying stream to balance the release in its own destructor. It has no
// pool, so its block is not given back to one.
FBufferedStream::FBufferedStream(const FBufferedStream& other)
    : FStream(other), underlying_(other.underlying_), block_(other.block_), blockIndex_(other.blockIndex_),
      position_(other.position_), size_(other.size_), threshold_(other.threshold_), flags_(other.flags_),
      observer_(other.observer_), pool_(nullptr) {
    if (underlying_ != nullptr) underlying_->retain();
}

FBufferedStream::~FBufferedStream() {
    // Flushing must come first, because it writes through the underlying stream that is released
    // next.
    if ((flags_ & kWritable) != 0) flush();
    if (underlying_ != nullptr) underlying_->release();
    if (pool_ != nullptr) pool_->giveBack(block_);
}

tresult FBufferedStream::findInterface(const FUID& iid, void** obj) {
    if (underlying_ != nullptr) return underlying_->findInterface(iid, obj);
    if (obj != nullptr) *obj = nullptr;
    return kResultFalse;
}

CmObject* FBufferedStream::clone() const {
    return new FBufferedStream(*this);
}

void FBufferedStream::setObserver(FStreamObserver* observer, int32_t threshold) {
    observer_ = observer;
    threshold_ = threshold;
}

void FBufferedStream::loadBlock() {
    const int64_t start = blockIndex_ * block_.size();
    // The last block may be partial: with 4096-byte blocks and a size of 10000, block 2 starts at
    // 8192 and 1808 bytes are requested.
    const int64_t wanted = std::min<int64_t>(block_.size(), size_ - start);
    if (wanted <= 0 || underlying_ == nullptr) return;
    underlying_->seek(start, kSeekSet);
    const int32_t got = underlying_->readRaw(block_.data(), int32_t(wanted));
    block_.setFillSize(got > 0 ? uint32_t(got) : 0);
}

void FBufferedStream::flush() {
    const uint32_t b = block_.size();
    if ((flags_ & kModified) != 0 && underlying_ != nullptr) {
        underlying_->seek(blockIndex_ * b, kSeekSet);
        if (underlying_->writeRaw(block_.data(), int32_t(b)) < int32_t(b)) flags_ |= kError;
    }
    const bool touched = (flags_ & kModified) != 0 || block_.fillSize() != 0;
    flags_ &= ~kModified;
    block_.setFillSize(0);
    // Write-back sends the whole block, including what lies past the fill size, so leftovers of
    // the old block must not stay in the buffer.
    if (touched) block_.fillRest(0);
}

int64_t FBufferedStream::seek(int64_t offset, int32_t mode) {
    int64_t target = position_;
    if (mode == kSeekSet) target = offset;
    if (mode == kSeekCurrent)
        target = __builtin_add_overflow(position_, offset, &target) ? INT64_MAX : target;
    // The offset is added to the end, so -10 on a size of 100 gives 90; FBufferStream subtracts it
    // instead.
    if (mode == kSeekEnd) target = __builtin_add_overflow(size_, offset, &target) ? INT64_MAX : target;
    if (target < 0) target = 0;
    if (target > size_ && (flags_ & kWritable) == 0) target = size_;
    position_ = target;
    if (observer_ != nullptr) {
        const int64_t seen = observer_->positionChanged(position_, mode);
        // The observer answers with a position. If that is further from the real one than the
        // threshold, it is told again with an absolute seek. The 128-bit difference cannot
        // overflow.
        const __int128 apart = __int128(seen) - position_;
        if (apart > threshold_ || apart < -__int128(threshold_))
            observer_->positionChanged(position_, kSeekSet);
    }
    const uint32_t b = block_.size();
    if ((flags_ & kPositioningOnly) == 0 && b != 0 && position_ / b != blockIndex_) {
        // The flush must precede the index change, because it writes to the place blockIndex_
        // names.
        flush();
        blockIndex_ = position_ / b;
    }
    return position_;
}

int32_t FBufferedStream::readRaw(void* buffer, int32_t count) {
    if (observer_ != nullptr && !observer_->allowAccess(true)) return -1;
    const uint32_t b = block_.size();
    if (b == 0 || buffer == nullptr) return 0;
    auto* out = static_cast<uint8_t*>(buffer);
    int32_t total = 0;
    while (count > 0) {
        willStepBlock(true);
        if (block_.fillSize() == 0) loadBlock();
        const auto offset = uint32_t(position_ % b);
        // No data at this offset even after loading means the end was reached, so the count may be
        // short.
        if (offset >= block_.fillSize()) break;
        const auto n = int32_t(std::min<int64_t>(block_.fillSize() - offset, count));
        std::memcpy(out, block_.data() + offset, size_t(n));
        // With 4096-byte blocks, reading 200 bytes at 4000 copies 96, steps to block 1 here, then
        // copies the other 104.
        seek(position_ + n, kSeekSet);
        out += n;
        count -= n;
        total += n;
    }
    return total;
}

int32_t FBufferedStream::writeRaw(const void* buffer, int32_t count) {
    if (observer_ != nullptr && !observer_->allowAccess(false)) return -1;
    if (count < 0) flags_ |= kError;
    if ((flags_ & kWritable) == 0 || (flags_ & kError) != 0) return -1;
    if (count == 0) return 0;
    const uint32_t b = block_.size();
    if (underlying_ == nullptr || buffer == nullptr) return -1;
    const auto* in = static_cast<const uint8_t*>(buffer);
    int32_t written = 0;
    while (count > 0) {
        willStepBlock(false);
        const auto offset = uint32_t(position_ % b);
        const auto n = int32_t(std::min<int64_t>(b - offset, count));
        // A block that overlaps existing data is loaded before it is changed; otherwise writing it
        // back whole would replace the bytes around the new ones.
        if (blockIndex_ * b < size_ && block_.fillSize() == 0) loadBlock();
        // Set before the seek below, which may flush this block at once.
        flags_ |= kModified;
        std::memcpy(block_.data() + offset, in, size_t(n));
        // Whatever was there before, the block now holds data up to the end of this write.
        block_.setFillSize(std::max(block_.fillSize(), offset + uint32_t(n)));
        seek(position_ + n, kSeekSet);
        size_ = std::max(size_, position_);
        // A write-back that failed inside seek shows up here, and the call returns -1 even if
        // earlier pieces were accepted.
        if ((flags_ & kError) != 0) return -1;
        in += n;
        count -= n;
        written += n;
    }
    return written;
}

} // namespace Brimvale
