/*
 * Runs one two-channel algorithm on the caller's buffer and mixes the result with the dry signal.
 * Setters store a value and raise its bit; the next block collects the bits and hands those values
 * over before it processes. A restart builds a second algorithm, swaps it in under algorithmLock_
 * and raises every bit, so the new one catches up with the cache. Curves come from a separate
 * instance under their own mutex and leave the pending bits alone.
 */
#include "Model/Effects/SNBrimvaleSmallEffect.h"

#include <algorithm>

#include "Sonnery/SNBufferFunctions.h"
#include "brimvale/effects/dsp/GetEffect.h"

namespace tonaro {

namespace {

constexpr int64_t kChannels = 2;

} // namespace

// The inner fx may be null when there is no algorithm for the index; the Algorithm object itself
// exists from construction on, so callers test fx_->fx and not fx_.
struct SNBrimvaleSmallEffect::Algorithm {
    Algorithm(int32_t index, float sampleRate) : fx(GetEffect(index)), sampleRate(sampleRate) {
        if (fx) fx->setup(kChannels, sampleRate);
    }
    std::unique_ptr<Brimvale::DSP::iAlgo> fx;
    const float sampleRate; // the rate it was set up for
};

SNBrimvaleSmallEffect::SNBrimvaleSmallEffect(int32_t algorithmIndex, uint32_t paramCount)
    : algorithmIndex_(algorithmIndex), paramCount_(std::min(paramCount, kMaxParams)) {
    setChannels(2);
    fx_ = std::make_unique<Algorithm>(algorithmIndex, sampleRate());
    // The cache starts from the algorithm's own values, so no bit needs raising here.
    for (uint32_t i = 0; i < paramCount_; ++i)
        params_[i].store(fx_->fx ? fx_->fx->getParameter(i) : 0.0f, std::memory_order_relaxed);
    allocTmpBuffer(kSNMaxFramesPerBlock);
}

SNBrimvaleSmallEffect::~SNBrimvaleSmallEffect() = default;

bool SNBrimvaleSmallEffect::hasAlgorithm() const {
    return fx_->fx != nullptr;
}

float SNBrimvaleSmallEffect::param(uint32_t index) const {
    return index < paramCount_ ? params_[index].load(std::memory_order_relaxed) : 0.0f;
}

void SNBrimvaleSmallEffect::setAlgorithmParam(uint32_t index, float value) {
    if (index >= paramCount_) return;
    params_[index].store(value, std::memory_order_relaxed);
    // The value is stored before its bit is released, and applyPendingParams acquires the bits, so
    // a block that sees a bit also sees that value or a newer one. Setting indices 3 and 5 gives 8
    // + 32 = 40.
    changedParams_.fetch_or(1u << index, std::memory_order_release);
}

void SNBrimvaleSmallEffect::setAlgorithmParamNow(uint32_t index, float value) {
    // Neither cached nor checked against paramCount_, so indices beyond the cached ones can be
    // reached; a restart does not send such a value again.
    if (fx_->fx) fx_->fx->setParameter(index, value);
}

float SNBrimvaleSmallEffect::algorithmParamNow(uint32_t index) {
    return fx_->fx ? fx_->fx->getParameter(index) : 0.0f;
}

void SNBrimvaleSmallEffect::setSampleRate(float sampleRate) {
    if (sampleRate == this->sampleRate()) return;
    SNEffectTemplate::setSampleRate(sampleRate);
    // Designs and look-ahead follow the rate only through a new set-up.
    restartAlgorithm();
}

void SNBrimvaleSmallEffect::allocTmpBuffer(uint32_t frames) {
    if (frames <= tmpBufferAllocated_) return;
    // Left uncleared: a block writes every frame it reads before processing.
    for (auto& b : tmpBuffer_) b.reset(new float[frames]);
    tmpBufferAllocated_ = frames;
}

void SNBrimvaleSmallEffect::restartAlgorithm() {
    // Built before the lock is taken, to keep the swap short. After it, `fresh` holds the old
    // algorithm, which is freed on return, outside the lock.
    auto fresh = std::make_unique<Algorithm>(algorithmIndex_, sampleRate());
    {
        platform::SemaphoreGuard guard(algorithmLock_); // waits for a block being rendered
        fx_.swap(fresh);
    }
    // Raised after the swap, since a block before it would spend the bits on the old algorithm.
    // With 18 parameters the mask is 0x3FFFF; kMaxParams keeps the shift below 32.
    changedParams_.fetch_or((1u << paramCount_) - 1, std::memory_order_release); // as a load sends them
}

void SNBrimvaleSmallEffect::curve(int64_t id, float* points, uint32_t count) {
    std::lock_guard<std::mutex> lock(curveLock_);
    if (!points) return;
    if (!curveFx_ || curveFx_->sampleRate != sampleRate())
        curveFx_ = std::make_unique<Algorithm>(algorithmIndex_, sampleRate());
    if (!curveFx_->fx) return;
    // Every value is sent on each call, because the bits belong to the audio thread.
    for (uint32_t i = 0; i < paramCount_; ++i) curveFx_->fx->setParameter(i, param(i));
    curveFx_->fx->getCurve(id, points, count);
}

void SNBrimvaleSmallEffect::applyPendingParams() {
    if (!fx_->fx) return;
    // Taking and zeroing the bits in one step loses no change: one that arrives during the loop
    // raises its bit again for the next block.
    uint32_t changed = changedParams_.exchange(0, std::memory_order_acquire);
    for (uint32_t i = 0; changed != 0; ++i, changed >>= 1)
        if (changed & 1u) fx_->fx->setParameter(i, params_[i].load(std::memory_order_relaxed));
}

void SNBrimvaleSmallEffect::process(float** channels, uint32_t frames) {
    if (fx_->fx) fx_->fx->process(channels, frames);
}

void SNBrimvaleSmallEffect::renderBuffer(float** buffer, uint32_t length) {
    // The lock is tried last, so a return for a missing buffer never leaves it taken.
    if (!buffer || !buffer[0] || !algorithmLock_.tryWait()) return; // a restart swaps the algorithm
    renderWithAlgorithm(buffer, length);
    algorithmLock_.signal();
}

void SNBrimvaleSmallEffect::renderWithAlgorithm(float** buffer, uint32_t length) {
    if (requireUpdate()) update();
    beforeProcess();
    applyPendingParams();
    const float dry = this->dry(), wet = this->wet();
    const bool mixChanged = dry != realDry_ || wet != realWet_;
    // Fully dry and unchanged: the signal stays as it is, but pending parameters have already been
    // applied.
    if (!mixChanged && dryWet() == 0.0f) return;
    const bool stereo = channels() > 1 && buffer[1];
    // Blocks longer than the processing buffers go through in slices.
    for (uint32_t done = 0; done < length;) {
        // With buffers of 512 frames, a block of 1200 goes through as 512, 512 and 176.
        const uint32_t n = std::min(length - done, tmpBufferAllocated_);
        float* in[2] = {buffer[0] + done, stereo ? buffer[1] + done : nullptr};
        // Without dry signal the algorithm works directly in the caller's buffer; a mono input
        // gets a silent second channel, as the algorithm is set up for two.
        if (dry == 0.0f) {
            float* work[2] = {in[0], stereo ? in[1] : tmpBuffer_[1].get()};
            if (!stereo) std::fill_n(work[1], n, 0.0f);
            process(work, n);
        } else {
            for (int c = 0; c < 2; ++c) {
                if (in[c]) std::copy_n(in[c], n, tmpBuffer_[c].get());
                else std::fill_n(tmpBuffer_[c].get(), n, 0.0f);
            }
            float* work[2] = {tmpBuffer_[0].get(), tmpBuffer_[1].get()};
            process(work, n);
            for (int c = 0; c < 2; ++c) {
                if (!in[c]) continue;
                for (uint32_t i = 0; i < n; ++i) in[c][i] = (dry < 1.0f ? in[c][i] * dry : in[c][i]) + work[c][i] * wet;
            }
        }
        done += n;
    }
    afterProcess();
    if (mixChanged) {
        realDry_ = dry;
        realWet_ = wet;
    }
}

} // namespace tonaro
