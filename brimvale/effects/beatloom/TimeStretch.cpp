/*
 * Stretches sound by taking short overlapping frames from an input ring and laying them into an
 * output ring at wider intervals. process() feeds both rings one sample at a time; whenever the
 * read position reaches nextFrame_, a frame is windowed, analysed into bin magnitudes and
 * frequencies, moved to a longer spectrum, transformed back and overlap-added. At factor 1 or in
 * bypass the windowed frame goes straight to the overlap-add. The steps share work_, so their
 * order is fixed.
 */
#include "brimvale/effects/beatloom/TimeStretch.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "brimvale/effects/beatloom/RealFft.h"

namespace Brimvale::Beatloom::inline BRIMVALE_SIDE {

namespace {

constexpr float kPi = 3.1415927f;
constexpr float kTwoPi = 6.2831855f;
// Two Hann windows in a row, overlapped four times, sum to 1.5, which this gain brings back to 1.
// The stretch gain is half of it because analyse() doubles the spectrum.
constexpr float kPassGain = 0.66667f;
constexpr float kStretchGain = 0.333335f;

// Hann windows and FFT set-ups of N, 2N and 4N points; built and freed only while stretchers
// are made or destroyed.
struct SharedTables {
    int32_t instances = 0;
    std::vector<float> hann[3];
    std::unique_ptr<RealFft> fft[3];
};

SharedTables& shared() {
    static SharedTables tables;
    return tables;
}

std::vector<float> hannWindow(int32_t length) {
    std::vector<float> window(static_cast<size_t>(length));
    for (int32_t j = 0; j < length; ++j) {
        // Divides by the length and not by length - 1, so the window is periodic: length 4 gives
        // 0, 0.5, 1, 0.5.
        const float angle = kTwoPi * static_cast<float>(j) / static_cast<float>(length);
        window[j] = static_cast<float>(0.5 - 0.5 * std::cos(static_cast<double>(angle)));
    }
    return window;
}

// 0, 1, 2 for N, 2N, 4N.
int32_t sizeIndex(float factor) {
    return factor >= 4.0f ? 2 : factor >= 2.0f ? 1 : 0;
}

uint32_t nextPowerOfTwo(uint32_t v) {
    // Without the subtraction a power of two would be doubled: 1000 gives 1024, and 1024 stays
    // 1024. The shifts copy the highest set bit into all lower ones.
    v -= 1;
    v |= v >> 1;
    v |= v >> 2;
    v |= v >> 4;
    v |= v >> 8;
    v |= v >> 16;
    return v + 1;
}

// The input ring: a power of two of at least the capacity and one frame.
uint32_t inputRingLength(int32_t frameSize, int32_t capacity) {
    return nextPowerOfTwo(static_cast<uint32_t>(std::max(capacity, frameSize)));
}

} // namespace

size_t TimeStretch::blockSamples(int32_t frameSize, int32_t capacity) {
    return SilentChannels::blockSamples(1, static_cast<int32_t>(inputRingLength(frameSize, capacity)));
}

TimeStretch::TimeStretch(SilentBlock& block, int32_t frameSize, int32_t overlap, int32_t capacity, float sampleRate)
    : frameSize_(frameSize), overlap_(overlap), analysisHop_(frameSize / overlap),
      inputMask_(inputRingLength(frameSize, capacity) - 1), input_(block, 1, static_cast<int32_t>(inputMask_ + 1)) {
    SharedTables& s = shared();
    // Later stretchers use these tables as they are, so they need the same frame size as the
    // first.
    if (s.instances++ == 0) {
        for (int32_t i = 0; i < 3; ++i) {
            s.hann[i] = hannWindow(frameSize << i);
            s.fft[i] = RealFft::make(frameSize << i, RealFft::Kind::Real);
        }
    }
    // Leaves zeros in front of the first input. With a frame of 1024 and a hop of 256, writing
    // starts at 768, and the first frame begins at ring position 0 with 768 zeros.
    inputWrite_ = static_cast<uint32_t>(frameSize - analysisHop_);
    output_.assign(4 * static_cast<size_t>(frameSize), 0.0f);
    // Masking works only for a power of two, so the frame size has to be one.
    outputMask_ = 4 * static_cast<uint32_t>(frameSize) - 1;
    const auto n = static_cast<size_t>(frameSize);
    work_.assign(8 * n + 2, 0.0f);
    magnitudes_.assign(n / 2 + 1, 0.0f);
    frequencies_.assign(n / 2 + 1, 0.0f);
    lastPhases_.assign(2 * n + 1, 0.0f);
    phaseSums_.assign(2 * n + 1, 0.0f);
    synthesisFrequencies_.assign(2 * n + 1, 0.0f);
    synthesisMagnitudes_.assign(2 * n + 1, 0.0f);
    binFrequency_ = sampleRate / static_cast<float>(frameSize);
    expectedAdvance_ = static_cast<float>(analysisHop_) * kTwoPi / static_cast<float>(frameSize);

    // countdown_ starts at 1, so this call is accepted and sets the synthesis hop that the next
    // lines need.
    setStretchFactor(1.0f);
    // Equal to nextFrame_ and moved by the same hop, so each frame begins at the sample about to
    // be read.
    outputWrite_ = static_cast<uint32_t>(synthesisHop_);
    nextFrame_ = static_cast<uint32_t>(synthesisHop_);
    outputRead_ = 0;
}

TimeStretch::~TimeStretch() {
    SharedTables& s = shared();
    const int32_t remaining = --s.instances;
    std::printf("~TimeStretch() %d instances\n", remaining);
    if (remaining == 0) {
        for (int32_t i = 0; i < 3; ++i) {
            s.hann[i] = {};
            s.fft[i].reset();
        }
    }
}

int32_t TimeStretch::instanceCount() {
    return shared().instances;
}

bool TimeStretch::sharedTablesExist() {
    return shared().fft[0] != nullptr;
}

void TimeStretch::setStretchFactor(float factor) {
    // Accepting factor 4 sets the countdown to 4: the next three calls only count down and the
    // fourth is accepted.
    if (countdown_-- != 1) {
        return;
    }
    countdown_ = static_cast<int32_t>(factor);
    factor_ = factor;
    synthesisSize_ = static_cast<int32_t>(factor * static_cast<float>(frameSize_));
    synthesisHop_ = synthesisSize_ / overlap_;
    std::fill(work_.begin(), work_.end(), 0.0f);
    std::fill(lastPhases_.begin(), lastPhases_.end(), 0.0f);
    std::fill(phaseSums_.begin(), phaseSums_.end(), 0.0f);
    // A stretched read position falls behind the input; at factor 2 it covers one step of input in
    // two steps of output. The next frame therefore starts again from the newest input.
    resync_ = true;
}

void TimeStretch::process(int32_t frames, const float* input, float* output, bool bypass) {
    const int32_t length = bypass ? frameSize_ : synthesisSize_;
    const int32_t hop = length / overlap_;
    for (int32_t i = 0; i < frames; ++i) {
        // Read before output[i] is written, which is what lets both pointers name the same buffer.
        input_.channel(0)[inputWrite_] = input[i];
        inputWrite_ = (inputWrite_ + 1) & inputMask_;
        if (outputRead_ == nextFrame_) {
            formFrame();
            if (factor_ != 1.0f && !bypass) {
                analyse();
                mapBins();
                synthesise();
            }
            overlapAdd(length, hop, bypass);
            nextFrame_ = (nextFrame_ + static_cast<uint32_t>(hop)) & outputMask_;
        }
        output[i] = output_[outputRead_];
        outputRead_ = (outputRead_ + 1) & outputMask_;
    }
}

void TimeStretch::formFrame() {
    if (resync_) {
        // Places the frame directly before the newest sample: with inputWrite_ at 1025 and a frame
        // of 1024 it starts at 0.
        analysisRead_ = (inputWrite_ - 1 - static_cast<uint32_t>(frameSize_) + inputMask_ + 1) & inputMask_;
        resync_ = false;
    }
    const float* window = shared().hann[0].data();
    for (int32_t j = 0; j < frameSize_; ++j) {
        work_[j] = input_.channel(0)[(analysisRead_ + static_cast<uint32_t>(j)) & inputMask_] * window[j];
    }
    analysisRead_ = (analysisRead_ + static_cast<uint32_t>(analysisHop_)) & inputMask_;
}

void TimeStretch::analyse() {
    const int32_t n = frameSize_;
    float* spectrum = work_.data() + 4 * n;
    shared().fft[0]->transform(work_.data(), spectrum, nullptr, RealFft::Direction::Forward);
    // The transform packs the real Nyquist bin into slot 1. It moves behind the other bins so that
    // the loop can treat all bins alike.
    spectrum[n] = spectrum[1];
    spectrum[n + 1] = 0.0f;
    spectrum[1] = 0.0f;
    // The two real bins keep their sign; a magnitude with a running phase would turn a sign
    // change into a DC offset.
    signedDc_ = 2.0f * spectrum[0];
    signedNyquist_ = 2.0f * spectrum[n];
    for (int32_t k = 0; k <= n / 2; ++k) {
        const float re = spectrum[2 * k], im = spectrum[2 * k + 1];
        magnitudes_[k] = 2.0f * std::sqrt(re * re + im * im);
        const float phase = std::atan2(im, re);
        float d = phase - lastPhases_[k];
        lastPhases_[k] = phase;
        d -= static_cast<float>(k) * expectedAdvance_;
        // Removes whole turns: q is made even, away from zero, leaving d between -pi and pi. For
        // 3.5 pi, q goes from 3 to 4 and d becomes -0.5 pi.
        auto q = static_cast<int32_t>(d / kPi);
        if (q >= 0) {
            q += q & 1;
        } else {
            q -= q & 1;
        }
        d -= kPi * static_cast<float>(q);
        // The remaining phase shows how far the tone lies from the bin centre. With an overlap of
        // 4, d = pi / 2 means one bin higher.
        frequencies_[k] = static_cast<float>(k) * binFrequency_ +
                          binFrequency_ * (static_cast<float>(overlap_) * d / kTwoPi);
    }
}

void TimeStretch::mapBins() {
    const int32_t half = synthesisSize_ / 2;
    std::fill_n(synthesisMagnitudes_.begin(), half + 1, 0.0f);
    std::fill_n(synthesisFrequencies_.begin(), half + 1, 0.0f);
    const auto spread = static_cast<int32_t>(std::lround(factor_));
    for (int32_t k = 0; k <= frameSize_ / 2; ++k) {
        // At factor 2, bin 3 moves to bin 6 of a spectrum twice as long, which is the same pitch.
        // The bins between stay zero.
        const int32_t i = k * spread;
        if (i <= half) {
            synthesisMagnitudes_[i] += magnitudes_[k];
            // synthesise() advances phases by the analysis hop; the factor makes up for the longer
            // synthesis hop.
            synthesisFrequencies_[i] = frequencies_[k] * factor_;
        }
    }
}

void TimeStretch::synthesise() {
    const int32_t m = synthesisSize_;
    float* spectrum = work_.data() + 4 * frameSize_;
    for (int32_t j = 0; j <= m / 2; ++j) {
        const auto bin = static_cast<float>(j);
        phaseSums_[j] += bin * expectedAdvance_ + (synthesisFrequencies_[j] - bin * binFrequency_) /
                                                      binFrequency_ * kTwoPi / static_cast<float>(overlap_);
        spectrum[2 * j] = synthesisMagnitudes_[j] * std::cos(phaseSums_[j]);
        spectrum[2 * j + 1] = synthesisMagnitudes_[j] * std::sin(phaseSums_[j]);
    }
    // Has to follow the loop, which also writes these two slots. They go back to the packed form,
    // with the signed values in place of those from the running phase.
    spectrum[0] = signedDc_;
    spectrum[1] = synthesisMagnitudes_[m / 2] != 0.0f ? signedNyquist_ : 0.0f;
    shared().fft[sizeIndex(factor_)]->transform(spectrum, work_.data(), nullptr,
                                                RealFft::Direction::Backward);
}

void TimeStretch::overlapAdd(int32_t length, int32_t hop, bool bypass) {
    const bool stretched = factor_ != 1.0f && !bypass;
    const float* window = shared().hann[stretched ? sizeIndex(factor_) : 0].data();
    const float gain = stretched ? kStretchGain / static_cast<float>(frameSize_) : kPassGain;
    for (int32_t j = 0; j < length; ++j) {
        const float value = gain * window[j] * work_[j];
        float& slot = output_[(outputWrite_ + static_cast<uint32_t>(j)) & outputMask_];
        // The last hop of a frame lies beyond all earlier frames, so it overwrites old ring
        // content. With length 1024 and hop 256, samples 0 to 767 add and 768 to 1023 replace.
        slot = j < length - hop ? slot + value : value;
    }
    outputWrite_ = (outputWrite_ + static_cast<uint32_t>(hop)) & outputMask_;
}

} // namespace Brimvale::Beatloom::inline BRIMVALE_SIDE
