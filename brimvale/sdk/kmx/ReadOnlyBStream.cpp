/*
 * Presents a byte range of another stream as a stream of its own. Positions count from the start
 * of the range, and a read with bytes to fetch first moves the source to sourceOffset_ +
 * position_, so the source's own position may change between calls. The last release deletes the
 * object, which then gives back its reference to the source.
 */
#include "brimvale/sdk/kmx/ReadOnlyBStream.h"

#include <algorithm>

namespace Brimvale::Kmx::inline BRIMVALE_SIDE {

namespace {
constexpr tresult kNotInitialized = 5;
}

ReadOnlyBStream::ReadOnlyBStream(IBStream* source, int64_t sourceOffset, int64_t sectionSize)
    : source_(source), sourceOffset_(sourceOffset), sectionSize_(std::max<int64_t>(sectionSize, 0)) {
    if (source_ != nullptr) source_->retain();
}

ReadOnlyBStream::~ReadOnlyBStream() {
    if (source_ != nullptr) source_->release();
}

tresult ReadOnlyBStream::findInterface(const FUID& iid, void** obj) {
    if (source_ == nullptr) return kResultFalse;
    return source_->findInterface(iid, obj);
}

uint32_t ReadOnlyBStream::retain() {
    return uint32_t(refCount_.fetch_add(1) + 1);
}

uint32_t ReadOnlyBStream::release() {
    // Kept in a local, because refCount_ is gone once the object has deleted itself.
    const int32_t count = refCount_.fetch_sub(1) - 1;
    if (count == 0) delete this;
    return uint32_t(count);
}

tresult ReadOnlyBStream::read(void* buffer, int32_t numBytes, int32_t* numBytesRead) {
    if (numBytesRead != nullptr) *numBytesRead = 0;
    if (source_ == nullptr) return kNotInitialized;
    // In a section of 100 bytes at position 90, a request for 64 is cut to 10; at the end nothing
    // is left and the read succeeds with 0 bytes.
    const int64_t count = std::min<int64_t>(numBytes, sectionSize_ - position_);
    if (count < 1) return kResultOk;
    const tresult sought = source_->seek(sourceOffset_ + position_, 0, nullptr);
    if (sought != kResultOk) return sought;
    int32_t read = 0;
    const tresult result = source_->read(buffer, int32_t(count), &read);
    position_ += read;
    if (numBytesRead != nullptr) *numBytesRead = read;
    return result;
}

tresult ReadOnlyBStream::write(const void*, int32_t, int32_t* numBytesWritten) {
    if (numBytesWritten != nullptr) *numBytesWritten = 0;
    return kNotImplemented;
}

tresult ReadOnlyBStream::seek(int64_t position, int32_t mode, int64_t* result) {
    switch (mode) {
    case 0:
        position_ = position;
        break;
    case 1:
        position_ += position;
        break;
    case 2:
        position_ = sectionSize_ + position;
        break;
    default:
        break;
    }
    // A target outside the section moves to its nearest end instead of failing: -200 from the end
    // of 100 bytes gives 0.
    position_ = std::clamp<int64_t>(position_, 0, sectionSize_);
    if (result != nullptr) *result = position_;
    return kResultOk;
}

tresult ReadOnlyBStream::tell(int64_t* position) {
    if (position != nullptr) *position = position_;
    return kResultOk;
}

} // namespace Brimvale::Kmx::inline BRIMVALE_SIDE
