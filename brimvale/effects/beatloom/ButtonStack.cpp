/*
 * Keeps held keys in the first count_ entries of a vector whose size, fixed at construction, is
 * the capacity.
 */
#include "brimvale/effects/beatloom/ButtonStack.h"

namespace Brimvale::Beatloom::inline BRIMVALE_SIDE {

void ButtonStack::press(int32_t key) {
    if (keys_.empty()) {
        return;
    }
    if (count_ == static_cast<int32_t>(keys_.size())) {
        // The replaced key is forgotten, so its later release changes nothing unless it also sits
        // lower in the stack.
        keys_.back() = key;
        return;
    }
    keys_[static_cast<size_t>(count_++)] = key;
}

void ButtonStack::release(int32_t key) {
    for (int32_t i = count_ - 1; i >= 0; --i) {
        if (keys_[static_cast<size_t>(i)] == key) {
            for (int32_t j = i; j < count_ - 1; ++j) {
                keys_[static_cast<size_t>(j)] = keys_[static_cast<size_t>(j + 1)];
            }
            --count_;
            return;
        }
    }
}

} // namespace Brimvale::Beatloom::inline BRIMVALE_SIDE
