/*
 * Presents a caller's Buffer as a seekable byte stream with no position field of its own, since
 * the buffer's fill size serves as the position. Writes, and seeks in modes 0 and 1, grow the
 * allocation through growZeroed before the fill size moves. With a null buffer, positions and
 * counts come back as 0.
 */
#include "brimvale/base/FBufferStream.h"

#include <cstring>

#include "brimvale/base/Buffer.h"

namespace Brimvale {

constinit MetaClass FBufferStream::classRecord{MetaClass::Listed{}, "FBufferStream", nullptr,
                                               &FStream::classRecord};

void FBufferStream::rewind() {
    if (buffer_ != nullptr) buffer_->setFillSize(0);
}

int64_t FBufferStream::tell() {
    return buffer_ != nullptr ? buffer_->fillSize() : 0;
}

int64_t FBufferStream::seek(int64_t offset, int32_t mode) {
    if (buffer_ == nullptr) return 0;
    const int64_t p = buffer_->fillSize();
    int64_t target = p;
    if (mode == kSeekSet) target = offset;
    // A sum that would overflow becomes -1, which the range check below refuses.
    if (mode == kSeekCurrent) target = offset > INT64_MAX - p ? -1 : p + offset;
    if (mode == kSeekEnd) target = int64_t(buffer_->size()) - offset;
    // Positions outside what a buffer can hold are refused.
    if (target < 0 || target > int64_t(UINT32_MAX)) return p;
    if (mode != kSeekEnd && !growZeroed(uint32_t(target))) return p;
    buffer_->setFillSize(uint32_t(target));
    return buffer_->fillSize();
}

int32_t FBufferStream::readRaw(void* buffer, int32_t count) {
    if (buffer_ == nullptr || buffer == nullptr) return 0;
    const int64_t p = buffer_->fillSize();
    const int64_t left = int64_t(buffer_->size()) - p;
    // A long request is cut to what is left: at position 4090 of 4096, asking for 10 gives 6. The
    // next read finds nothing left and restarts at 0.
    if (count > left) {
        if (left <= 0) {
            buffer_->setFillSize(0);
            return 0;
        }
        count = int32_t(left);
    }
    if (count <= 0) return 0;
    std::memcpy(buffer, buffer_->data() + p, size_t(count));
    buffer_->setFillSize(uint32_t(p + count));
    return count;
}

int32_t FBufferStream::writeRaw(const void* buffer, int32_t count) {
    if (buffer_ == nullptr || buffer == nullptr || count <= 0) return 0;
    const uint32_t end = buffer_->fillSize();
    // The sum is taken in 64 bits, as a 32-bit one could wrap and pass the check.
    if (uint64_t(end) + uint32_t(count) > UINT32_MAX || !growZeroed(end + uint32_t(count))) return 0;
    return buffer_->put(buffer, uint32_t(count)) ? count : 0;
}

bool FBufferStream::growZeroed(uint32_t n) {
    const uint32_t before = buffer_->size();
    if (!buffer_->grow(n)) return false;
    // The whole allocation is stream data: new bytes read as zeros, not as whatever memory held.
    if (buffer_->size() > before) std::memset(buffer_->data() + before, 0, buffer_->size() - before);
    return true;
}

} // namespace Brimvale
