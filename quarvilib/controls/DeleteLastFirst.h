#pragma once
// Destroys the owned objects of a vector of pointers, the last one first, and empties it.

#include <vector>

namespace qrQuarviV12_6_0_140 {

template <typename T> void DeleteLastFirst(std::vector<T*>& owned) {
    while (!owned.empty()) {
        delete owned.back();
        owned.pop_back();
    }
}

} // namespace qrQuarviV12_6_0_140
