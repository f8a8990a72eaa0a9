/*
 * Backs a memory stream with one vector and three separate extents: the allocated bytes, the
 * written end in size_, and position_, which may lie past the written end. Reads stop at the
 * written end; writes grow the allocation first and then move the end. All three stay at or below
 * 0x7FFFFFFF, so they fit the int32_t fields.
 */
#include "sonvar/assignments/FFBufferStream.h"

#include <algorithm>
#include <cstring>

namespace Sonvar {

namespace {
constexpr int64_t kMaxSize = 0x7FFFFFFF;
}

FFBufferStream::FFBufferStream(int32_t reserve) { bytes_.reserve(size_t(std::max(reserve, 0))); }

Brimvale::tresult FFBufferStream::findInterface(const Brimvale::FUID& iid, void** obj) {
    if (iid == IBStream::iid) return answerInterface(static_cast<IBStream*>(this), obj);
    return FObject::findInterface(iid, obj);
}

void FFBufferStream::growTo(int64_t n) {
    n = std::min(n, kMaxSize);
    // New bytes are zero, so a gap left by seeking past the written end reads as zeros once a
    // later write extends beyond it.
    if (n > int64_t(bytes_.size())) bytes_.resize(size_t(n), 0);
}

Brimvale::tresult FFBufferStream::read(void* buffer, int32_t numBytes, int32_t* numBytesRead) {
    // With position_ 10 past size_ 4 the difference is -6, which the outer max turns into 0 bytes.
    const int32_t n = buffer == nullptr || numBytes <= 0 ? 0 : std::max(0, std::min(numBytes, size_ - position_));
    if (n > 0) std::memcpy(buffer, bytes_.data() + position_, size_t(n));
    position_ += n;
    if (numBytesRead != nullptr) *numBytesRead = n;
    return n < numBytes ? Brimvale::kResultFalse : Brimvale::kResultOk;
}

Brimvale::tresult FFBufferStream::write(const void* buffer, int32_t numBytes, int32_t* numBytesWritten) {
    int32_t n = buffer == nullptr || numBytes <= 0 ? 0 : int32_t(std::min<int64_t>(numBytes, kMaxSize - position_));
    growTo(int64_t(position_) + n);
    if (n > 0) std::memcpy(bytes_.data() + position_, buffer, size_t(n));
    position_ += n;
    size_ = std::max(size_, position_);
    if (numBytesWritten != nullptr) *numBytesWritten = n;
    return n < numBytes ? Brimvale::kResultFalse : Brimvale::kResultOk;
}

Brimvale::tresult FFBufferStream::seek(int64_t offset, int32_t mode, int64_t* result) {
    int64_t target = 0;
    switch (mode) {
    case 0: target = offset; break;
    case 1: target = position_ + offset; break;
    case 2: target = size_ + offset; break;
    default:
        if (result != nullptr) *result = position_;
        return Brimvale::kResultFalse;
    }
    target = std::clamp<int64_t>(target, 0, kMaxSize);
    growTo(target);
    position_ = int32_t(target);
    if (result != nullptr) *result = target;
    return Brimvale::kResultOk;
}

Brimvale::tresult FFBufferStream::tell(int64_t* position) {
    if (position != nullptr) *position = position_;
    return Brimvale::kResultOk;
}

void FFBufferStream::shrinkToWritten() {
    bytes_.resize(size_t(size_));
    bytes_.shrink_to_fit();
    // A position past the written end would otherwise point outside the shrunk buffer.
    position_ = std::min(position_, size_);
}

} // namespace Sonvar
