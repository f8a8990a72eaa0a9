#pragma once
// A pool of scratch arrays of one length, handed out in order and reused after a reset.

#include <cstddef>
#include <memory>
#include <vector>

namespace qrQuarviV12_6_0_140::qrGS {

template <typename T> class ZCArraysBucket {
public:
    /** The next free array of `n` elements, allocating one only when all are in use. */
    T* GetNextAailableArray(std::size_t n) {
        if (m_NumUsed == m_Arrays.size()) m_Arrays.push_back(std::make_unique<T[]>(n));
        return m_Arrays[m_NumUsed++].get();
    }
    /** Every array may be handed out again. */
    void Reset() { m_NumUsed = 0; }

private:
    std::vector<std::unique_ptr<T[]>> m_Arrays;
    std::size_t m_NumUsed = 0;
};

} // namespace qrQuarviV12_6_0_140::qrGS
