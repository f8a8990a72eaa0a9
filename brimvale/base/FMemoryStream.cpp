/*
 * Keeps a run of bytes in one block of memory and moves them through a single position shared by
 * reads and writes. Writes that pass the allocation go through resizeData, where the block is
 * reallocated; writes that pass only the data size go through extendData. Both zero the gap
 * between the old end and the write position. A failed or refused growth sets error_, and nothing
 * here clears it, so later writes answer 0.
 */
#include "brimvale/base/FMemoryStream.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "brimvale/base/CmArchive.h"
#include "brimvale/base/FAttributes.h"

namespace Brimvale {

namespace {

// The cast settles which base the answered pointer comes from: the IMemoryStream one, matching the
// id in classIdRecord.
FUnknown* createAsMemoryStream() {
    return static_cast<IMemoryStream*>(new FMemoryStream);
}

constexpr const char* kDataAttribute = "Data";

/** a + b, held at the int64 range. */
int64_t addClamped(int64_t a, int64_t b) {
    int64_t sum = 0;
    // Signed overflow is undefined in C++, so the builtin tests for it. INT64_MAX - 2 plus 5 fails
    // the test and becomes INT64_MAX.
    if (!__builtin_add_overflow(a, b, &sum)) return sum;
    return b > 0 ? INT64_MAX : INT64_MIN;
}

} // namespace

constinit MetaClass FMemoryStream::classRecord{MetaClass::Listed{}, "FMemoryStream",
                                               &createObject<FMemoryStream>, &FStream::classRecord};
constinit MetaClass FMemoryStream::classIdRecord{MetaClass::Listed{}, nullptr, IMemoryStream::iid,
                                                 &createAsMemoryStream, nullptr};

FMemoryStream::FMemoryStream(void* memory, int32_t size)
    : data_(static_cast<uint8_t*>(memory)), allocated_(memory != nullptr && size > 0 ? size : 0),
      size_(allocated_), ownsMemory_(false) {
    // With no usable memory the stream starts without a block, so the first write allocates owned
    // memory instead of being refused as growth of the caller's.
    if (allocated_ == 0) data_ = nullptr;
}

FMemoryStream::~FMemoryStream() {
    if (ownsMemory_) std::free(data_);
}

tresult FMemoryStream::findInterface(const FUID& iid, void** obj) {
    if (iid == IMemoryStream::iid) return answerInterface(static_cast<IMemoryStream*>(this), obj);
    if (iid == ISizeableStream::iid) return answerInterface(static_cast<ISizeableStream*>(this), obj);
    return FStream::findInterface(iid, obj);
}

void FMemoryStream::clear() {
    size_ = 0;
    position_ = 0;
}

void FMemoryStream::forgetMemory() {
    if (ownsMemory_) std::free(data_);
    data_ = nullptr;
    allocated_ = size_ = position_ = 0;
}

void FMemoryStream::adoptMemory(uint8_t* memory, int64_t size) {
    forgetMemory();
    if (memory == nullptr || size <= 0) {
        // The block was handed over with the call, so it is freed even when it is not used; free
        // accepts null.
        std::free(memory);
        return;
    }
    data_ = memory;
    allocated_ = size_ = size;
    ownsMemory_ = true;
}

void FMemoryStream::extendData(int64_t n, int64_t zeroEnd) {
    // Only bytes in the new data range are zeroed. With size 10, n 24 and zeroEnd 20, bytes 10 to
    // 19 are cleared and 20 to 23 are left for the caller to fill.
    const int64_t zeroTo = std::min(zeroEnd, n);
    if (zeroTo > size_) std::memset(data_ + size_, 0, size_t(zeroTo - size_));
    size_ = n;
}

bool FMemoryStream::resizeData(int64_t n, int64_t zeroEnd) {
    if (n <= 0) {
        forgetMemory();
        return true;
    }
    // The rounding below adds up to one step, which would overflow for sizes this close to the
    // limit.
    if (n > INT64_MAX - kAllocationStep) {
        error_ = true;
        return false;
    }
    // Taking the larger of both keeps the allocation from shrinking. For n = 5000 and 4096
    // allocated, wanted is 9095 / 4096 * 4096 = 8192; for n = 100 it stays 4096.
    const int64_t larger = std::max(n, allocated_);
    const int64_t wanted = (larger + kAllocationStep - 1) / kAllocationStep * kAllocationStep;
    if (wanted != allocated_) {
        if (data_ != nullptr && !ownsMemory_) {
            error_ = true;
            return false;
        }
        auto* grown = static_cast<uint8_t*>(data_ != nullptr ? std::realloc(data_, size_t(wanted))
                                                             : std::malloc(size_t(wanted)));
        if (grown == nullptr) {
            error_ = true;
            // A failed realloc leaves the old block allocated, so it is freed here; the data is
            // lost and the stream is empty.
            forgetMemory();
            return false;
        }
        data_ = grown;
        allocated_ = wanted;
        ownsMemory_ = true;
    }
    extendData(n, zeroEnd);
    return true;
}

bool FMemoryStream::allocate(int64_t n) {
    return resizeData(n, n);
}

bool FMemoryStream::reserveAllocation(int64_t wanted) {
    const int64_t size = size_;
    // Passing the old size as zeroEnd clears nothing, so the reserved bytes beyond the data have
    // no defined content.
    if (!resizeData(wanted, size)) return false;
    size_ = size;
    return true;
}

int64_t FMemoryStream::seek(int64_t offset, int32_t mode) {
    if (mode == kSeekSet) position_ = offset;
    if (mode == kSeekCurrent) position_ = addClamped(position_, offset);
    // With size 10, offset -3 gives 7 and offset 3 gives 10. Offset -12 gives -2, a position at
    // which reads and writes answer 0 until it is moved.
    if (mode == kSeekEnd) position_ = offset < 0 ? size_ + offset : size_;
    return position_;
}

int32_t FMemoryStream::readRaw(void* buffer, int32_t count) {
    if (data_ == nullptr || buffer == nullptr || count <= 0) return 0;
    if (position_ < 0) return 0;
    // The position is not negative here, so the subtraction cannot overflow. With size 10,
    // position 8 and count 5, two bytes are read; from position 15 nothing is read and the
    // position returns to 10.
    if (count > size_ - position_) {
        if (size_ - position_ <= 0) {
            position_ = size_;
            return 0;
        }
        count = int32_t(size_ - position_);
    }
    std::memcpy(buffer, data_ + position_, size_t(count));
    position_ += count;
    return count;
}

int32_t FMemoryStream::writeRaw(const void* buffer, int32_t count) {
    // A refused write changes nothing.
    if (error_ || buffer == nullptr || count <= 0 || position_ < 0 || position_ > INT64_MAX - count) return 0;
    const int64_t end = position_ + count;
    // Bytes from position_ on are overwritten below, so zeroing ends there. Room left in the
    // allocation is used without resizeData, which lets a caller's memory be written up to its
    // full length.
    if (end > size_) {
        if (end > allocated_) {
            if (!resizeData(end, position_)) return 0;
        } else {
            extendData(end, position_);
        }
    }
    if (data_ == nullptr) return 0;
    std::memcpy(data_ + position_, buffer, size_t(count));
    position_ = end;
    return count;
}

bool FMemoryStream::copyFrom(FStreamer* source, uint32_t count) {
    if (position_ < 0 || position_ > INT64_MAX - int64_t(count)) return false;
    const int64_t end = position_ + count;
    // Growth comes before any address is taken from data_, because realloc may move the block and
    // the source may be this same stream. For that reason the copy below also uses memmove.
    if (end > size_ && !allocate(end)) return false;
    auto* memory = dynamic_cast<FMemoryStream*>(source);
    if (memory == nullptr) return FStream::copyFrom(source, count);
    const int64_t available = memory->position_ >= 0 ? memory->size_ - memory->position_ : 0;
    const int64_t k = std::clamp<int64_t>(available, 0, count);
    if (k > 0) std::memmove(data_ + position_, memory->data_ + memory->position_, size_t(k));
    // If 3 bytes are left in the source and count is 5, both positions advance by 3 and the answer
    // is false, but the data size keeps the raised value.
    memory->seek(k, kSeekCurrent);
    position_ += k;
    return k == int64_t(count);
}

bool FMemoryStream::copyTo(FStreamer* target) {
    if (target == nullptr) return false;
    position_ = 0;
    int64_t written = 0;
    while (written < size_) {
        // writeRaw takes an int32 count, so larger data goes out in several pieces; a short answer
        // ends the loop and leaves the position after the bytes taken.
        const auto piece = int32_t(std::min<int64_t>(size_ - written, INT32_MAX));
        const int32_t taken = target->writeRaw(data_ + written, piece);
        written += taken > 0 ? taken : 0;
        if (taken < piece) break;
    }
    position_ = written;
    return written == size_;
}

CmObject* FMemoryStream::clone() const {
    auto* copy = new FMemoryStream;
    copy->setSwapFlag(swapFlag());
    if (size_ > 0 && copy->allocate(size_)) {
        std::memcpy(copy->data_, data_, size_t(size_));
        copy->position_ = size_;
    }
    return copy;
}

bool FMemoryStream::write(CmArchive& archive) {
    FStreamer& streamer = archive.streamer();
    // The length is archived as int32, so longer data is refused before anything is written.
    if (size_ > INT32_MAX) return false;
    const auto n = int32_t(data_ != nullptr ? size_ : 0);
    if (!streamer.writeInt32(n)) return false;
    return n == 0 || streamer.writeRaw(data_, n) == n;
}

bool FMemoryStream::read(CmArchive& archive) {
    int32_t n = 0;
    archive.streamer().readInt32(n);
    if (n == 0) return true;
    if (n < 0 || !allocate(n) || size_ != n) return false;
    rewind();
    const bool copied = copyFrom(&archive.streamer(), uint32_t(n));
    rewind();
    return copied;
}

bool FMemoryStream::storeAttributes(FAttributes* attributes) {
    if (attributes == nullptr || size_ > int64_t(UINT32_MAX)) return false;
    return attributes->setBinary(kDataAttribute, data_, uint32_t(size_));
}

bool FMemoryStream::restoreAttributes(FAttributes* attributes) {
    if (attributes == nullptr) return false;
    const uint32_t n = attributes->getBinarySize(kDataAttribute);
    if (!allocate(n)) return false;
    if (n == 0) return true;
    if (size_ != int64_t(n)) return false;
    // allocate made the memory its own when it had to grow; memory of the caller stays the caller's.
    rewind();
    return writeRaw(attributes->getBinary(kDataAttribute), int32_t(n)) == int32_t(n);
}

tresult FMemoryStream::getSize(int64_t* size) {
    if (size == nullptr) return kInvalidArgument;
    *size = size_;
    return kResultOk;
}

tresult FMemoryStream::setSize(int64_t size) {
    allocate(size);
    // The flag decides, not the result of allocate, so a failure from an earlier call is still
    // reported here.
    return error_ ? kInternalError : kResultOk;
}

} // namespace Brimvale
