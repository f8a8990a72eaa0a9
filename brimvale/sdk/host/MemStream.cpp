/*
 * Reads and writes a fixed block of memory through a single position shared by both directions.
 * Transfers are cut to what lies between the position and the end, and seek keeps the position
 * within 0..size, so the block never grows.
 */
#include "brimvale/sdk/host/MemStream.h"

#include <algorithm>
#include <cstring>

namespace Brimvale::Kmx::inline BRIMVALE_SIDE {

tresult MemStream::findInterface(const FUID& iid, void** obj) {
    if (iid == IBStream::iid) return answerInterface(static_cast<IBStream*>(this), obj);
    return FObject::findInterface(iid, obj);
}

int32_t MemStream::available(int32_t numBytes) const {
    // With size 10 and position 8, a request for 4 gives 2. A negative request gives 0.
    return std::clamp(std::min(numBytes, size_ - position_), 0, size_);
}

tresult MemStream::read(void* buffer, int32_t numBytes, int32_t* numBytesRead) {
    const int32_t n = buffer == nullptr ? 0 : available(numBytes);
    if (n > 0) std::memcpy(buffer, data_ + position_, size_t(n));
    position_ += n;
    if (numBytesRead != nullptr) *numBytesRead = n;
    // A short transfer still moves its bytes and the position, so callers need the count as well
    // as the result.
    return n < numBytes ? kResultFalse : kResultOk;
}

tresult MemStream::write(const void* buffer, int32_t numBytes, int32_t* numBytesWritten) {
    const int32_t n = buffer == nullptr ? 0 : available(numBytes);
    if (n > 0) std::memcpy(data_ + position_, buffer, size_t(n));
    position_ += n;
    if (numBytesWritten != nullptr) *numBytesWritten = n;
    return n < numBytes ? kResultFalse : kResultOk;
}

tresult MemStream::seek(int64_t position, int32_t mode, int64_t* result) {
    int64_t target = 0;
    switch (mode) {
    case 0: target = position; break;
    case 1: target = position_ + position; break;
    case 2: target = size_ + position; break;
    default: return kResultFalse;
    }
    // The end itself is a valid position, where nothing is left to read. The check also makes the
    // narrowing to 32 bits below lossless.
    if (target < 0 || target > size_) return kResultFalse;
    position_ = int32_t(target);
    if (result != nullptr) *result = target;
    return kResultOk;
}

tresult MemStream::tell(int64_t* position) {
    if (position != nullptr) *position = position_;
    return kResultOk;
}

} // namespace Brimvale::Kmx::inline BRIMVALE_SIDE
