#pragma once
// Lookup tables that shape modulation sources: the fixed shape tables and user-drawn curves
// shared through a process-wide cache.

#include <atomic>
#include <cstdint>

#include "sonvar/voice/EnvelopePoints.h"

namespace Sonvar {

/** Entries over the input 0..1, and one guard entry. */
constexpr int32_t kTransferTableSize = 4097;

/** The fixed table of matrix function 1..9 ("LogPositive" .. "SineComplex"), null otherwise.
    Built once (at start-up by the procedure "TransferFunctions", or at the first call). */
const float* transferShapeTable(int32_t function);

/** Value at u (0..4096) between the two neighbouring entries. */
inline float lookUpTransfer(const float* table, float u) {
    const int32_t i = int32_t(u);
    return table[i] + (table[i + 1] - table[i]) * (u - float(i));
}

/** A curve from envelope points as 4097 values (plus a guard), shared by equal point lists.
    Immutable once built; reference counted. */
class TransferFunction final {
public:
    /** None (no transfer) for unreadable or fewer than two points and for the straight line
        from 0 to 1; else the cached function of an equal list (one more reference) or a new
        one. Control side: locks the cache and may allocate. */
    static TransferFunction* create(const EnvelopePoint* points, int32_t count);
    /** The same from "Envelope Points" bytes. */
    static TransferFunction* create(const uint8_t* bytes, int32_t size);
    /** Number of functions in the cache. */
    static int32_t cachedCount();

    void retain() { references_.fetch_add(1, std::memory_order_relaxed); }
    /** The last reference removes the function from the cache and frees it. Control side. */
    void release();

    const float* table() const { return table_; }
    float lookUp(float u) const { return lookUpTransfer(table_, u); }

private:
    friend class TransferFunctionSlot;
    TransferFunction() = default;
    ~TransferFunction() = default;

    std::atomic<int32_t> references_{1};
    float table_[kTransferTableSize + 1] = {};
};

/** A source's transfer function handed from the control side to the audio thread: the newest
    published, the one in use, and the retired one the control side frees. */
class TransferFunctionSlot {
public:
    TransferFunctionSlot() = default;
    TransferFunctionSlot(const TransferFunctionSlot&) = delete;
    TransferFunctionSlot& operator=(const TransferFunctionSlot&) = delete;
    /** Control side: releases all three. */
    ~TransferFunctionSlot();

    /** Control side. Takes the caller's reference (null publishes "none"); a newest not yet
        adopted is released. */
    void publish(TransferFunction* function);
    /** Audio thread: takes the newest into use unless the last retired one is not yet collected. */
    void adopt();
    /** Control side: releases the retired function. */
    void collect();
    /** Audio thread. */
    const TransferFunction* inUse() const { return inUse_; }
    bool hasPending() const { return newest_.load(std::memory_order_acquire) != nullptr; }

private:
    /** Published "none": distinct from null, which means nothing is pending. */
    static TransferFunction* noneMarker();
    static void releaseFunction(TransferFunction* function);

    std::atomic<TransferFunction*> newest_{nullptr};
    TransferFunction* inUse_ = nullptr;
    std::atomic<TransferFunction*> retired_{nullptr};
};

} // namespace Sonvar
