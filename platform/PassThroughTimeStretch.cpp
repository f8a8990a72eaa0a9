/*
 * Stretches audio by reading the input at a fractional position that moves step_ input frames per
 * output frame. A caller names its output size to getFramesNeeded, which stores it, then passes
 * the input to processData, which appends it to the history, interpolates the output and drops
 * what later blocks cannot reach. Read position, history start and frames given are all counted
 * from the last reset, which lets one block continue where the previous one ended.
 */
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/TimeStretch.h"

namespace platform {
namespace {

/** Output frame k is the input linearly interpolated at k / stretch (continued across
    factor changes), so stretch 1 gives the input unchanged. */
class PassThroughTimeStretch final : public TimeStretch {
public:
    explicit PassThroughTimeStretch(const TimeStretchSetup& setup)
        : setup_(setup), history_(setup.channels) {}

    // Keeps setup_ and step_, so the stretch set earlier still applies afterwards.
    TimeStretchStatus reset() override {
        for (auto& samples : history_)
            samples.clear();
        historyStart_ = consumed_ = 0;
        readPos_ = 0;
        pendingOut_ = 0;
        return kTimeStretchNoErr;
    }

    int32_t getFramesNeeded(uint32_t outFrames) override {
        if (outFrames == 0 || outFrames > setup_.maxFramesPerProcess) return -1;
        pendingOut_ = outFrames;
        const double last = positionOf(outFrames - 1);
        const double whole = std::floor(last);
        // A position between two frames needs both: last 2.5 needs frames 0 to 3, so 4, while last
        // 2.0 needs only 3.
        const uint64_t frames = uint64_t(whole) + (last > whole ? 2 : 1);
        return frames > consumed_ ? int32_t(frames - consumed_) : 0;
    }

    TimeStretchStatus processData(const float* const* in, uint32_t inFrames, float* const* out) override {
        if (!out || (inFrames && !in)) return kTimeStretchInvalidArgument;
        if (pendingOut_ == 0) return kTimeStretchNotPrepared;
        for (uint32_t ch = 0; ch < setup_.channels; ++ch)
            history_[ch].insert(history_[ch].end(), in ? in[ch] : nullptr, in ? in[ch] + inFrames : nullptr);
        consumed_ += inFrames;
        for (uint32_t j = 0; j < pendingOut_; ++j) {
            const double pos = positionOf(j);
            const double whole = std::floor(pos);
            const auto i = uint64_t(whole);
            const auto f = float(pos - whole);
            for (uint32_t ch = 0; ch < setup_.channels; ++ch) {
                const float a = sample(ch, i);
                // On a whole position the next frame is not read, as getFramesNeeded did not ask
                // for it.
                out[ch][j] = f > 0 ? a + f * (sample(ch, i + 1) - a) : a;
            }
        }
        // Must come before the trim, which goes by readPos_; clearing pendingOut_ makes each block
        // need its own getFramesNeeded call.
        readPos_ = positionOf(pendingOut_);
        pendingOut_ = 0;
        dropConsumedHistory();
        return kTimeStretchNoErr;
    }

    TimeStretchStatus setEnvelopeFactor(float factor) override {
        return std::isfinite(factor) && factor > 0 ? kTimeStretchNoErr : kTimeStretchInvalidArgument;
    }

    TimeStretchStatus setEnvelopeOrder(int32_t order) override {
        return isValidEnvelopeOrder(order) ? kTimeStretchNoErr : kTimeStretchInvalidArgument;
    }

private:
    TimeStretchStatus setFactors(float stretch, float pitch) override {
        if (!areValidFactors(stretch, pitch, setup_)) return kTimeStretchInvalidArgument;
        // Stretch 2 gives step 0.5; pitch is checked but not applied.
        step_ = 1.0 / double(stretch);
        return kTimeStretchNoErr;
    }

    double positionOf(uint32_t outFrame) const { return readPos_ + double(outFrame) * step_; }

    // Input frame `index` (absolute), 0 where none was given.
    float sample(uint32_t ch, uint64_t index) const {
        if (index < historyStart_ || index >= consumed_) return 0;
        return history_[ch][index - historyStart_];
    }

    void dropConsumedHistory() {
        // With step 2 and one output frame, readPos_ becomes 2 after one input frame; the limit to
        // consumed_ stops the erase at the end of the history.
        const auto keepFrom = std::min(uint64_t(std::floor(readPos_)), consumed_);
        if (keepFrom <= historyStart_) return;
        for (auto& samples : history_)
            samples.erase(samples.begin(), samples.begin() + std::ptrdiff_t(keepFrom - historyStart_));
        historyStart_ = keepFrom;
    }

    TimeStretchSetup setup_;
    std::vector<std::vector<float>> history_; // input frames from historyStart_ on
    uint64_t historyStart_ = 0;
    uint64_t consumed_ = 0; // input frames given so far
    double readPos_ = 0;    // input position of the next output frame
    double step_ = 1;       // input frames per output frame
    uint32_t pendingOut_ = 0;
};

} // namespace

TimeStretchStatus createPassThroughTimeStretch(std::unique_ptr<TimeStretch>& instance,
                                               const TimeStretchSetup& setup) {
    // Cleared first, so a refused setup leaves the caller with null and not an earlier instance.
    instance.reset();
    if (!TimeStretch::isValidSetup(setup)) return kTimeStretchInvalidArgument;
    instance = std::make_unique<PassThroughTimeStretch>(setup);
    return kTimeStretchNoErr;
}

} // namespace platform
