#pragma once
// A one-word lock that nothing in the framework takes.

#include <cstdint>

namespace qrQuarviV12_6_0_140::qrThread {

/** A 32-bit word, 0 when free. obtain always reports failure on this platform; release frees. */
class ZCAtomicLock final {
public:
    /** Always false: the lock is never taken. */
    bool obtain(int32_t /*count*/) { return false; }
    void release() { word_ = 0; }

private:
    int32_t word_ = 0;
};

} // namespace qrQuarviV12_6_0_140::qrThread
