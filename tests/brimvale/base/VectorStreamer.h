#pragma once
// A typed streamer over a byte vector, for tests.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "brimvale/base/FStreamer.h"

namespace brimvaletest {

/** Writes at the position (growing the bytes), reads up to the end; seeks are clamped to the data. */
class VectorStreamer final : public Brimvale::FStreamer {
public:
    std::vector<uint8_t> bytes;

    int32_t readRaw(void* buffer, int32_t size) override {
        const auto n = int32_t(std::min<int64_t>(size, int64_t(bytes.size()) - position_));
        if (n <= 0) return 0;
        std::memcpy(buffer, bytes.data() + position_, size_t(n));
        position_ += n;
        return n;
    }
    int32_t writeRaw(const void* buffer, int32_t size) override {
        if (size <= 0) return 0;
        if (bytes.size() < size_t(position_ + size)) bytes.resize(size_t(position_ + size));
        std::memcpy(bytes.data() + position_, buffer, size_t(size));
        position_ += size;
        return size;
    }
    int64_t seek(int64_t position, int32_t mode) override {
        const int64_t base = mode == kSeekCurrent ? position_ : mode == kSeekEnd ? int64_t(bytes.size()) : 0;
        position_ = std::clamp<int64_t>(base + position, 0, int64_t(bytes.size()));
        return position_;
    }
    int64_t tell() override { return position_; }

private:
    int64_t position_ = 0;
};

} // namespace brimvaletest
