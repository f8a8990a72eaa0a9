#include <rubberband/RubberBandStretcher.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "platform/TimeStretch.h"

namespace platform {
namespace {

using RubberBand::RubberBandStretcher;

// Input is handed to the stretcher in blocks of at most this many frames.
constexpr uint32_t kInputBlockFrames = 4096;
// Output the stretcher made beyond what was asked waits here for the next calls.
constexpr uint32_t kQueuedOutputFrames = 32768;
// Output kept queued beyond each request: the stretcher gives its output in hops, and more
// so while it shifts the pitch, so that a request met only by the input it names would
// come up short.
constexpr uint32_t kReserveOutputFrames = 2048;
// The finer engine reads past the end of its own analysis buffers once the stretch times
// the pitch falls below this (librubberband 3.1); the faster engine takes those factors.
constexpr double kFinerEngineSmallestFactor = 0.125;

// The stretcher's warnings (block reallocations on factor changes) are not acted on.
class SilentLogger final : public RubberBandStretcher::Logger {
public:
    void log(const char*) override {}
    void log(const char*, double) override {}
    void log(const char*, double, double) override {}
};

// Mode 2 is the light engine; modes 0 and 1 the finer one (0 adds the formant envelope),
// but for factors the finer engine cannot take.
bool usesFinerEngine(int32_t mode, double stretch, double pitch) {
    return mode != 2 && stretch * pitch >= kFinerEngineSmallestFactor;
}

std::unique_ptr<RubberBandStretcher> makeStretcher(const TimeStretchSetup& setup, bool finer) {
    const RubberBandStretcher::Options options =
        RubberBandStretcher::OptionProcessRealTime | RubberBandStretcher::OptionThreadingNever |
        RubberBandStretcher::OptionFormantShifted |
        (finer ? RubberBandStretcher::OptionEngineFiner : RubberBandStretcher::OptionEngineFaster);
    auto stretcher = std::make_unique<RubberBandStretcher>(size_t(setup.sampleRate), setup.channels,
                                                           std::make_shared<SilentLogger>(), options);
    stretcher->setMaxProcessSize(kInputBlockFrames);
    return stretcher;
}

/** Turns the stretcher's variable output into fixed blocks: the input is padded at the
    start and the stretcher's delay is dropped from its output, so that output frame k
    lines up with input frame k / stretch; made output waits in a queue. */
class RubberBandTimeStretch final : public TimeStretch {
public:
    explicit RubberBandTimeStretch(const TimeStretchSetup& setup)
        : setup_(setup), finer_(usesFinerEngine(setup.mode, 1, 1)), stretcher_(makeStretcher(setup, finer_)),
          queued_(setup.channels), silence_(kInputBlockFrames, 0.f), inBlock_(setup.channels),
          outPtrs_(setup.channels) {
        for (auto& samples : queued_)
            samples.assign(kQueuedOutputFrames, 0.f);
    }

    TimeStretchStatus reset() override {
        stretcher_->reset();
        queuedFrames_ = 0;
        pendingOut_ = 0;
        started_ = false;
        return kTimeStretchNoErr;
    }

    int32_t getFramesNeeded(uint32_t outFrames) override {
        if (outFrames == 0 || outFrames > setup_.maxFramesPerProcess) return -1;
        pendingOut_ = outFrames;
        startIfNeeded();
        const double ratio = stretcher_->getTimeRatio();
        const int available = std::max(stretcher_->available(), 0);
        // The start padding makes about as much output as the delay to drop.
        const double toDrop = std::max(double(framesToDrop_) - double(padFrames_) * ratio, 0.0);
        const double deficit =
            double(outFrames) + double(kReserveOutputFrames) + toDrop - double(queuedFrames_) - available;
        if (deficit <= 0) return 0;
        // A little more than the ratio says: the stretcher makes its output in hops.
        const double frames = std::ceil(deficit / ratio) + double(stretcher_->getSamplesRequired());
        return int32_t(std::min(frames, double(INT32_MAX)));
    }

    TimeStretchStatus processData(const float* const* in, uint32_t inFrames, float* const* out) override {
        if (!out || (inFrames && !in)) return kTimeStretchInvalidArgument;
        if (pendingOut_ == 0) return kTimeStretchNotPrepared;
        startIfNeeded();
        try {
            feedSilence(padFrames_);
            padFrames_ = 0;
            for (uint32_t done = 0; done < inFrames;) {
                const uint32_t k = std::min(kInputBlockFrames, inFrames - done);
                for (uint32_t ch = 0; ch < setup_.channels; ++ch)
                    inBlock_[ch] = in[ch] + done;
                stretcher_->process(inBlock_.data(), k, false);
                collectOutput();
                done += k;
            }
            collectOutput();
        } catch (const std::bad_alloc&) {
            return kTimeStretchUnavailable;
        }
        deliver(out, pendingOut_);
        pendingOut_ = 0;
        return kTimeStretchNoErr;
    }

    TimeStretchStatus setEnvelopeFactor(float factor) override {
        if (!std::isfinite(factor) || factor <= 0) return kTimeStretchInvalidArgument;
        envelopeFactor_ = factor;
        applyFormants();
        return kTimeStretchNoErr;
    }

    // The stretcher finds the envelope itself; the order is only checked.
    TimeStretchStatus setEnvelopeOrder(int32_t order) override {
        return isValidEnvelopeOrder(order) ? kTimeStretchNoErr : kTimeStretchInvalidArgument;
    }

private:
    TimeStretchStatus setFactors(float stretch, float pitch) override {
        if (!areValidFactors(stretch, pitch, setup_)) return kTimeStretchInvalidArgument;
        if (!useEngineFor(stretch, pitch)) return kTimeStretchUnavailable;
        stretcher_->setTimeRatio(stretch);
        stretcher_->setPitchScale(pitch);
        pitch_ = pitch;
        applyFormants();
        return kTimeStretchNoErr;
    }

    // Changes the engine when the factors need the other one. The new stretcher starts its
    // signal afresh; output already queued is still delivered.
    bool useEngineFor(float stretch, float pitch) {
        const bool finer = usesFinerEngine(setup_.mode, stretch, pitch);
        if (finer == finer_) return true;
        try {
            stretcher_ = makeStretcher(setup_, finer);
        } catch (const std::exception&) {
            return false;
        }
        finer_ = finer;
        started_ = false;
        return true;
    }

    // Mode 0 moves the formants by the envelope factor, from where they are in the input;
    // the stretcher takes a scale on top of the pitch shift. Without an envelope factor, or
    // with one equal to the pitch, the formants follow the pitch.
    void applyFormants() {
        if (setup_.mode != 0) return;
        const bool follow = envelopeFactor_ == 0 || envelopeFactor_ == pitch_;
        stretcher_->setFormantOption(follow ? RubberBandStretcher::OptionFormantShifted
                                            : RubberBandStretcher::OptionFormantPreserved);
        stretcher_->setFormantScale(follow ? 0.0 : double(envelopeFactor_) / pitch_);
    }

    // The padding and delay follow the factors in force when the signal starts.
    void startIfNeeded() {
        if (started_) return;
        started_ = true;
        padFrames_ = uint32_t(stretcher_->getPreferredStartPad());
        framesToDrop_ = uint32_t(stretcher_->getStartDelay());
    }

    void feedSilence(uint32_t frames) {
        for (uint32_t ch = 0; ch < setup_.channels; ++ch)
            inBlock_[ch] = silence_.data();
        while (frames > 0) {
            const uint32_t k = std::min(kInputBlockFrames, frames);
            stretcher_->process(inBlock_.data(), k, false);
            collectOutput();
            frames -= k;
        }
    }

    // Moves the stretcher's output into the queue, dropping its start delay first.
    void collectOutput() {
        for (;;) {
            const int available = stretcher_->available();
            const uint32_t room = kQueuedOutputFrames - queuedFrames_;
            if (available <= 0 || room == 0) return;
            const auto k = std::min<uint32_t>(uint32_t(available), room);
            for (uint32_t ch = 0; ch < setup_.channels; ++ch)
                outPtrs_[ch] = queued_[ch].data() + queuedFrames_;
            const auto got = uint32_t(stretcher_->retrieve(outPtrs_.data(), k));
            if (got == 0) return;
            const uint32_t dropped = std::min(got, framesToDrop_);
            framesToDrop_ -= dropped;
            if (dropped > 0)
                for (uint32_t ch = 0; ch < setup_.channels; ++ch)
                    std::memmove(outPtrs_[ch], outPtrs_[ch] + dropped, (got - dropped) * sizeof(float));
            queuedFrames_ += got - dropped;
        }
    }

    // Writes `frames` frames from the queue; a shortfall is silence ahead of them.
    void deliver(float* const* out, uint32_t frames) {
        const uint32_t k = std::min(frames, queuedFrames_);
        const uint32_t gap = frames - k;
        for (uint32_t ch = 0; ch < setup_.channels; ++ch) {
            std::fill_n(out[ch], gap, 0.f);
            std::memcpy(out[ch] + gap, queued_[ch].data(), k * sizeof(float));
            std::memmove(queued_[ch].data(), queued_[ch].data() + k, (queuedFrames_ - k) * sizeof(float));
        }
        queuedFrames_ -= k;
    }

    TimeStretchSetup setup_;
    bool finer_; // the stretcher runs the finer engine
    std::unique_ptr<RubberBandStretcher> stretcher_;
    std::vector<std::vector<float>> queued_; // per channel, kQueuedOutputFrames frames
    uint32_t queuedFrames_ = 0;
    std::vector<float> silence_;
    std::vector<const float*> inBlock_;
    std::vector<float*> outPtrs_;
    uint32_t pendingOut_ = 0;   // output frames of the next process call
    bool started_ = false;      // the start padding and delay are known
    uint32_t padFrames_ = 0;    // silence still to feed before the first input
    uint32_t framesToDrop_ = 0; // start delay still to drop from the output
    float pitch_ = 1;
    float envelopeFactor_ = 0; // 0 = none set
};

} // namespace

TimeStretchStatus createRubberBandTimeStretch(std::unique_ptr<TimeStretch>& instance,
                                              const TimeStretchSetup& setup) {
    instance.reset();
    if (!TimeStretch::isValidSetup(setup)) return kTimeStretchInvalidArgument;
    try {
        instance = std::make_unique<RubberBandTimeStretch>(setup);
    } catch (const std::exception&) {
        return kTimeStretchUnavailable;
    }
    return kTimeStretchNoErr;
}

} // namespace platform
