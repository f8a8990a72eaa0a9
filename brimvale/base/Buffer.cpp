#include "brimvale/base/Buffer.h"

#include <cstdlib>
#include <cstring>

#include "brimvale/base/String.h"

namespace Brimvale {

Buffer::Buffer(uint32_t size) {
    if (size == 0) return;
    data_ = static_cast<uint8_t*>(std::malloc(size));
    if (data_ != nullptr) size_ = size;
}

Buffer::Buffer(const void* bytes, uint32_t size) {
    if (size == 0 || bytes == nullptr) return;
    data_ = static_cast<uint8_t*>(std::malloc(size));
    if (data_ == nullptr) return;
    std::memcpy(data_, bytes, size);
    size_ = fillSize_ = size;
}

Buffer::Buffer(const Buffer& other) : delta_(other.delta_) {
    if (other.size_ == 0) return;
    data_ = static_cast<uint8_t*>(std::malloc(other.size_));
    if (data_ == nullptr) return;
    std::memcpy(data_, other.data_, other.size_);
    size_ = other.size_;
    fillSize_ = other.fillSize_;
}

Buffer::~Buffer() {
    std::free(data_);
}

bool Buffer::setSize(uint32_t n) {
    if (n != size_) {
        if (n == 0) {
            std::free(data_);
            data_ = nullptr;
            size_ = 0;
        } else if (auto* resized = static_cast<uint8_t*>(std::realloc(data_, n))) {
            data_ = resized;
            size_ = n;
        } else if (auto* fresh = static_cast<uint8_t*>(std::malloc(n))) {
            std::memcpy(fresh, data_, size_ < n ? size_ : n);
            std::free(data_);
            data_ = fresh;
            size_ = n;
        } else {
            std::free(data_);
            data_ = nullptr;
            size_ = 0;
        }
    }
    if (fillSize_ > size_) fillSize_ = size_;
    return (data_ != nullptr) == (n > 0);
}

bool Buffer::grow(uint32_t n) {
    if (size_ >= n) return true;
    if (delta_ == 0) delta_ = kDefaultDelta;
    const uint64_t steps = (uint64_t(n) + delta_ - 1) / delta_;
    const uint64_t rounded = steps * delta_;
    if (rounded > UINT32_MAX) return false;
    return setSize(uint32_t(rounded));
}

bool Buffer::put(const void* bytes, uint32_t n) {
    if (bytes == nullptr) return false;
    if (uint64_t(fillSize_) + n > UINT32_MAX) return false;
    if (fillSize_ + n > size_ && (!grow(fillSize_ + n) || size_ < fillSize_ + n)) return false;
    if (n > 0) std::memcpy(data_ + fillSize_, bytes, n);
    fillSize_ += n;
    return true;
}

bool Buffer::putByte(uint8_t byte) {
    return put(&byte, 1);
}

bool Buffer::setFillSize(uint32_t n) {
    if (n > size_) return false;
    fillSize_ = n;
    return true;
}

bool Buffer::shrinkToFill() {
    if (fillSize_ < size_) setSize(fillSize_);
    return true;
}

void Buffer::fillRest(uint8_t value) {
    if (data_ != nullptr && fillSize_ < size_) std::memset(data_ + fillSize_, value, size_ - fillSize_);
}

void Buffer::take(Buffer& other) {
    if (&other == this) return;
    std::free(data_);
    data_ = other.data_;
    size_ = other.size_;
    fillSize_ = other.fillSize_;
    other.data_ = nullptr;
    other.size_ = other.fillSize_ = 0;
}

bool Buffer::isEqual(const Buffer& other) const {
    if (&other == this) return true;
    if (size_ != other.size_) return false;
    return size_ == 0 || std::memcmp(data_, other.data_, size_) == 0;
}

bool Buffer::appendTerminator(uint32_t width) {
    bool terminated = fillSize_ >= width;
    for (uint32_t i = 1; terminated && i <= width; ++i)
        terminated = data_[fillSize_ - i] == 0;
    if (terminated) return true;
    const uint8_t zeros[2] = {0, 0};
    return put(zeros, width);
}

void Buffer::adopt(uint8_t* block, uint32_t size, uint32_t fill) {
    std::free(data_);
    data_ = block;
    size_ = size;
    fillSize_ = fill <= size ? fill : 0;
}

bool Buffer::widen(int codePage) {
    if (fillSize_ == 0) return true;
    if (!appendTerminator(1)) return false;
    const uint32_t bytes = 2 * fillSize_;
    auto* wide = static_cast<char16_t*>(std::malloc(bytes));
    if (wide == nullptr) return false;
    // The converter's capacity leaves room for its terminator: at most fill characters in all.
    const int converted =
        String::multiByteToWide(wide, reinterpret_cast<const char*>(data_), int(fillSize_) - 1, codePage);
    if (converted <= 0) {
        std::free(wide);
        return false;
    }
    adopt(reinterpret_cast<uint8_t*>(wide), bytes, 2 * uint32_t(converted - 1));
    return true;
}

bool Buffer::narrow(int codePage) {
    if (fillSize_ == 0) return true;
    if (fillSize_ % 2 != 0 && !putByte(0)) return false;
    if (!appendTerminator(2)) return false;
    const uint32_t bytes = fillSize_;
    auto* narrowed = static_cast<char*>(std::malloc(bytes));
    if (narrowed == nullptr) return false;
    const int converted =
        String::wideToMultiByte(narrowed, reinterpret_cast<const char16_t*>(data_), int(bytes) - 1, codePage);
    if (converted <= 0) {
        std::free(narrowed);
        return false;
    }
    adopt(reinterpret_cast<uint8_t*>(narrowed), bytes, uint32_t(converted - 1));
    return true;
}

} // namespace Brimvale
