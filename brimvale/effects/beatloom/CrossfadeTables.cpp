/*
 * Builds one pair of fade tables shared by all handles and multiplies audio by them. prepare fills
 * the tables for a rate, the apply methods walk through them from each handle's own position, and
 * the last handle to go frees them. Since prepare replaces the arrays, pointers from rising() and
 * falling() are valid only until the next rebuild.
 */
#include "brimvale/effects/beatloom/CrossfadeTables.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace Brimvale::Beatloom::inline BRIMVALE_SIDE {

namespace {

constexpr float kPi = 3.1415927f;

// Shared by all handles of this build; changed only during rebuilds.
struct SharedTables {
    std::unique_ptr<float[]> rising;
    std::unique_ptr<float[]> falling;
    int32_t length = 0;
    float builtRate = 0.0f;
    int32_t handles = 0;
};

SharedTables& shared() {
    static SharedTables tables;
    return tables;
}

} // namespace

CrossfadeTables::CrossfadeTables() {
    ++shared().handles;
}

CrossfadeTables::~CrossfadeTables() {
    SharedTables& s = shared();
    if (--s.handles == 0) {
        s.rising.reset();
        s.falling.reset();
        s.length = 0;
        s.builtRate = 0.0f;
    }
}

void CrossfadeTables::prepare(float rate) {
    SharedTables& s = shared();
    // A rate of 0 before the first build also returns here, leaving null tables of length 0.
    if (rate == s.builtRate) {
        return;
    }
    const auto count = static_cast<int32_t>(rate * kFadeSeconds);
    const int32_t length = std::max(count, 0);
    // Both arrays are allocated before the shared ones change, so a failed allocation leaves the
    // old pair whole.
    auto rising = std::make_unique<float[]>(static_cast<size_t>(length));
    auto falling = std::make_unique<float[]>(static_cast<size_t>(length));
    for (int32_t i = 0; i < length; ++i) {
        // For length 4, rising holds 0, 0.146, 0.5, 0.854 and falling 1, 0.854, 0.5, 0.146. The
        // end value of the fade would be entry 4, so it is not stored.
        const float c = std::cos(static_cast<float>(i) * kPi / static_cast<float>(length)) * 0.5f;
        rising[i] = 0.5f - c;
        falling[i] = 0.5f + c;
    }
    s.rising = std::move(rising);
    s.falling = std::move(falling);
    s.length = length;
    s.builtRate = rate;
}

int32_t CrossfadeTables::applyRising(float* const* channels, int32_t& frames, int32_t channelCount) {
    return apply(shared().rising.get(), channels, frames, channelCount);
}

int32_t CrossfadeTables::applyFalling(float* const* channels, int32_t& frames, int32_t channelCount) {
    return apply(shared().falling.get(), channels, frames, channelCount);
}

int32_t CrossfadeTables::apply(const float* table, float* const* channels, int32_t& frames,
                               int32_t channelCount) {
    const int32_t length = shared().length;
    // With length 480, position 400 and 128 frames, 80 are faded and the fade ends; the other 48
    // samples stay untouched. The lower bound of 0 covers a position left beyond a table that was
    // rebuilt shorter. At length 0 the null table is not read and the fade counts as finished.
    const int32_t n = std::max(0, std::min(frames, length - position_));
    for (int32_t c = 0; c < channelCount && n > 0; ++c) {
        float* samples = channels[c];
        for (int32_t i = 0; i < n; ++i) {
            samples[i] *= table[position_ + i];
        }
    }
    position_ += n;
    frames = n;
    if (position_ >= length) {
        position_ = 0;
        return 1;
    }
    return 0;
}

const float* CrossfadeTables::rising() {
    return shared().rising.get();
}

const float* CrossfadeTables::falling() {
    return shared().falling.get();
}

int32_t CrossfadeTables::length() {
    return shared().length;
}

float CrossfadeTables::builtRate() {
    return shared().builtRate;
}

int32_t CrossfadeTables::handleCount() {
    return shared().handles;
}

} // namespace Brimvale::Beatloom::inline BRIMVALE_SIDE
