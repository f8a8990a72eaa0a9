#pragma once

#include <cstddef>
#include <memory>

namespace tonaro {

/** Makes many small shared objects with one allocation per block of them: each object
    shares the ownership of its block (an aliasing shared_ptr), so a block is freed with
    the last of its objects. For lists that make objects by the thousand (a take's notes,
    a track's played events). Not thread-safe: callers guard it as they guard the list. */
template <class T>
class SharedBatch final {
public:
    static constexpr size_t kDefaultBlockSize = 256;

    explicit SharedBatch(size_t blockSize = kDefaultBlockSize) : blockSize_(blockSize > 0 ? blockSize : 1) {}

    /** A value-initialised object of its own, in the current block. */
    std::shared_ptr<T> make() {
        if (used_ == blockSize_ || !block_) {
            block_ = std::make_shared<T[]>(blockSize_);
            used_ = 0;
        }
        return std::shared_ptr<T>(block_, &block_[used_++]);
    }

private:
    size_t blockSize_;
    size_t used_ = 0;
    std::shared_ptr<T[]> block_;
};

} // namespace tonaro
