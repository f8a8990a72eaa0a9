#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "Sonnery/Effects/SNEffectTemplate.h"
#include "platform/Sync.h"

namespace tonaro {

/** Base of the inserts that run one of the small effect algorithms (the brick-wall limiter,
    the four-band EQ) and mix its output with the dry signal themselves. Parameters are kept
    in single-writer atomics that any thread may set; the audio thread hands the changed
    ones to the algorithm at the start of its next block, so the algorithm is only ever
    touched by the thread that processes with it. */
class SNBrimvaleSmallEffect : public SNEffectTemplate {
public:
    static constexpr uint32_t kMaxParams = 20;

    ~SNBrimvaleSmallEffect() override;

    /** Not the audio thread (waits for a block being rendered). A change replaces the
        algorithm by one set up for the new rate, as restartAlgorithm does. */
    void setSampleRate(float sampleRate) override;
    /** Audio thread. */
    void renderBuffer(float** buffer, uint32_t length) override;
    /** Frames each processing buffer holds (they are made for the largest engine block). */
    uint32_t tmpBufferAllocated() const { return tmpBufferAllocated_; }
    /** Not audio thread. Grows both processing buffers to `frames`. */
    void allocTmpBuffer(uint32_t frames);
    /** Not the audio thread. Replaces the algorithm by a new one that receives every cached
        value at the next block, as after loading: nothing of what was played before stays in
        its delay lines and envelopes. A block rendered during the swap passes unprocessed. */
    void restartAlgorithm();

protected:
    /** Makes the algorithm of the index (0 limiter, 1 EQ) for two channels at the engine's
        rate and caches its first `paramCount` values. */
    SNBrimvaleSmallEffect(int32_t algorithmIndex, uint32_t paramCount);

    /** The cached value of an algorithm parameter. */
    float param(uint32_t index) const;
    /** Caches the value; the algorithm takes it at the next block. */
    void setAlgorithmParam(uint32_t index, float value);
    /** Audio thread. Sets an algorithm parameter at once (resets and meter clears). */
    void setAlgorithmParamNow(uint32_t index, float value);
    /** Audio thread. Reads an algorithm parameter (meters). */
    float algorithmParamNow(uint32_t index);
    /** Audio thread. Runs before the parameters are applied (clear requests). */
    virtual void beforeProcess() {}
    /** Audio thread. Runs after each processed block (meter collection). */
    virtual void afterProcess() {}
    /** The algorithm's curve `id` into `points`, computed on a copy that holds the cached
        parameters (never the one being processed with), made at the first call and again
        after a rate change. */
    void curve(int64_t id, float* points, uint32_t count);

    bool hasAlgorithm() const;

private:
    struct Algorithm;

    void applyPendingParams();
    /** Audio thread, holding algorithmLock_. */
    void renderWithAlgorithm(float** buffer, uint32_t length);
    void process(float** channels, uint32_t frames);

    std::unique_ptr<Algorithm> fx_; // the audio thread uses it while holding algorithmLock_
    platform::Semaphore algorithmLock_{1};
    std::unique_ptr<Algorithm> curveFx_; // made at the first curve; guarded by curveLock_
    std::mutex curveLock_;
    const int32_t algorithmIndex_;
    const uint32_t paramCount_;
    std::array<std::atomic<float>, kMaxParams> params_{};
    std::atomic<uint32_t> changedParams_{0};
    std::unique_ptr<float[]> tmpBuffer_[2];
    uint32_t tmpBufferAllocated_ = 0;
};

} // namespace tonaro
