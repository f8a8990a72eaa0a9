#pragma once

#include <cstdint>
#include <vector>

#include "brimvale/effects/beatloom/Beatloom.h"

namespace Brimvale::Beatloom::inline BRIMVALE_SIDE {

/** The held keys of one group, in the order pressed; the top (last pressed, still held) key
    decides. A press on a full stack replaces its top key. */
class ButtonStack final {
public:
    explicit ButtonStack(int32_t capacity) : keys_(static_cast<size_t>(capacity)) {}

    /** Audio thread. */
    void press(int32_t key);
    /** Audio thread. Removes the topmost occurrence of the key and closes the gap. */
    void release(int32_t key);

    bool empty() const { return count_ == 0; }
    /** The top key; only when not empty. */
    int32_t top() const { return keys_[static_cast<size_t>(count_ - 1)]; }
    int32_t count() const { return count_; }

private:
    std::vector<int32_t> keys_;
    int32_t count_ = 0;
};

} // namespace Brimvale::Beatloom::inline BRIMVALE_SIDE
