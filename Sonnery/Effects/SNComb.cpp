/*
 * A feedback delay whose lines hold past input mixed with their own earlier content. Setters store
 * atomics and raise update or clear requests, which the next block carries out under the lock
 * before it touches the lines. Each channel is then processed in place from one shared cursor,
 * which moves on once after all channels are done.
 */
#include "Sonnery/Effects/SNComb.h"

#include <algorithm>
#include <cstring>

#include "Sonnery/SNBufferFunctions.h"

namespace tonaro {
namespace {

// Compared with squared samples, so it stands for an amplitude of 0.00001, about -100 dB.
constexpr float kSilenceSquare = 1.0e-10f;

} // namespace

SNComb::SNComb() = default;

SNComb::~SNComb() = default;

std::shared_ptr<SNEffectTemplate> SNComb::newInstance() const {
    auto c = std::make_shared<SNComb>();
    copyCombParams(*c);
    return c;
}

void SNComb::copyCombParams(SNComb& c) const {
    c.setSampleRate(sampleRate()); // first, so that the lines get their final size once
    c.feedback_.store(feedback());
    c.frequency_.store(frequency());
    c.firstPoleReduced_.store(firstPoleReduced());
    if (duration() > 0.0f) c.setDuration(duration());
}

void SNComb::setFeedback(float feedback) {
    feedback_.store(clampf(feedback, 0.0f, 1.0f), std::memory_order_relaxed);
    setRequireUpdate(true);
}

void SNComb::setFrequency(float frequency) {
    frequency_.store(clampf(frequency, 0.0f, sampleRate() / 2.0f), std::memory_order_relaxed);
    setRequireUpdate(true);
}

void SNComb::setDuration(float seconds) {
    // The negated test also refuses NaN.
    if (!(seconds > 0.0f) || seconds == duration()) return;
    duration_.store(seconds, std::memory_order_relaxed);
    resizeLines();
    setRequireUpdate(true);
}

void SNComb::setChannels(uint8_t channels) {
    std::lock_guard lock(lock_);
    if (channels == this->channels()) return;
    SNEffectTemplate::setChannels(channels);
    setRequireClear(true);
    setRequireUpdate(true);
}

void SNComb::setSampleRate(float sampleRate) {
    SNEffectTemplate::setSampleRate(sampleRate);
    resizeLines();
}

void SNComb::resizeLines() {
    // 0.5 s at 44100 Hz gives 22050 samples. A duration of 0 gives no line, and renderBuffer()
    // then leaves the block as it is.
    const auto length = uint32_t(duration() * sampleRate()); // single-precision product, truncated
    {
        std::lock_guard lock(lock_);
        if (length == bufferLength_) return;
    }
    std::unique_ptr<float[]> lines;
    if (length > 0) lines = std::make_unique<float[]>(size_t(kMaxLines) * length); // zeroed
    {
        // Lines, length and cursor change together, because the old cursor could lie beyond the
        // end of a shorter line.
        std::lock_guard lock(lock_);
        std::swap(lines_, lines);
        bufferLength_ = length;
        bufferCursor_ = 0;
    }
    setRequireClear(true);
    // `lines` holds the old lines: freed here, off the audio thread.
}

uint32_t SNComb::bufferLength() const {
    std::lock_guard lock(lock_);
    return bufferLength_;
}

uint32_t SNComb::bufferCursor() const {
    std::lock_guard lock(lock_);
    return bufferCursor_;
}

void SNComb::update() {
    // 11025 Hz at a rate of 44100 gives c1_ = 0.5 and c2_ = 0.5; frequency 0 gives 0 and 1, which
    // turns the blend off.
    c1_ = 2.0f * frequency() / sampleRate();
    c2_ = 1.0f - c1_;
    setRequireUpdate(false);
}

void SNComb::clear() {
    std::lock_guard lock(lock_);
    if (lines_) std::memset(lines_.get(), 0, size_t(kMaxLines) * bufferLength_ * sizeof(float));
    bufferCursor_ = 0;
    // Remembers the channel count these lines were cleared for; a different count at the next
    // block clears them again.
    renderedChannels_ = channels();
    setRequireClear(false);
}

void SNComb::renderBuffer(float** buffer, uint32_t length) {
    renderBuffer(buffer, length, true);
}

void SNComb::renderBuffer(float** buffer, uint32_t length, bool output) {
    holdMixSetBeforeFirstBlock();
    std::lock_guard lock(lock_);
    if (requireUpdate()) update();
    if (requireClear() || renderedChannels_ != channels()) clear();
    const uint32_t n = bufferLength_;
    if (n == 0 || !buffer || length == 0) return;
    requireSilenceCheck_ = true;

    const float dry = this->dry();
    const float wet = this->wet();
    // A changed mix is spread over the block to avoid a jump. Dry going from 1 to 0 over 4 frames
    // uses 1, 0.75, 0.5 and 0.25, and the next block starts at 0.
    const bool ramp = realDry_ != dry || realWet_ != wet;
    const float gDry = ramp ? realDry_ : dry;
    const float gWet = ramp ? realWet_ : wet;
    const float dryStep = ramp ? (dry - realDry_) / float(length) : 0.0f;
    const float wetStep = ramp ? (wet - realWet_) / float(length) : 0.0f;
    if (dry == 0.0f && wet == 0.0f && !ramp) output = false; // the block stays; only the lines are fed

    const uint8_t count = std::min<uint8_t>(channels(), kMaxLines);
    for (uint8_t c = 0; c < count; ++c)
        if (buffer[c]) renderChannel(buffer[c], lines_.get() + size_t(c) * n, length, gDry, gWet, dryStep, wetStep, output);
    // The 64-bit sum cannot overflow. Cursor 90 plus 30 frames in a line of 100 gives 20, the
    // place where each channel's own position ended.
    bufferCursor_ = uint32_t((uint64_t(bufferCursor_) + length) % n);
    if (ramp) {
        realDry_ = dry;
        realWet_ = wet;
    }
}

void SNComb::renderChannel(float* samples, float* line, uint32_t length, float gDry, float gWet, float dryStep,
                           float wetStep, bool output) {
    const uint32_t n = bufferLength_;
    const float fb = feedback();
    const bool reduced = firstPoleReduced();
    uint32_t pos = bufferCursor_;
    for (uint32_t i = 0; i < length;) {
        // One run up to the end of the line, then wrap.
        const uint32_t run = std::min(length - i, n - pos);
        for (uint32_t k = 0; k < run; ++k, ++i, ++pos) {
            const float x = samples[i];
            const float s = reduced ? fb * line[pos] : line[pos];
            // Feedback enters the input sum once in either mode. With feedback 0.5, slot 0.8,
            // input 0.2 and no blend, both store 0.6, but the delayed sample heard is 0.4 when
            // reduced and 0.8 otherwise.
            line[pos] = reduced ? c2_ * (s + x) + c1_ * s : c2_ * (fb * s + x) + c1_ * s;
            if (output) samples[i] = gWet * s + gDry * x;
            gDry += dryStep;
            gWet += wetStep;
        }
        if (pos == n) pos = 0;
    }
}

void SNComb::addDelayBufferAndBuffer(float** input, float** output, float factor, uint32_t length) {
    std::lock_guard lock(lock_);
    if (requireUpdate()) update();
    if (requireClear() || renderedChannels_ != channels()) clear();
    const uint32_t n = bufferLength_;
    if (n == 0 || !input || !output) return;
    const uint8_t count = std::min<uint8_t>(channels(), kMaxLines);
    for (uint8_t c = 0; c < count; ++c) {
        if (!input[c] || !output[c]) continue;
        const float* line = lines_.get() + size_t(c) * n;
        // Works on a copy of the cursor, so a later renderBuffer() starts at the same slots. A
        // block longer than the line reads the slots again from the start.
        uint32_t pos = bufferCursor_;
        for (uint32_t i = 0; i < length; ++i) {
            output[c][i] = (line[pos] + input[c][i]) * factor;
            if (++pos == n) pos = 0;
        }
    }
}

bool SNComb::isSilent() {
    std::lock_guard lock(lock_);
    if (!enabled() || bufferLength_ == 0 || wet() == 0.0f || !requireSilenceCheck_) return true;
    const size_t total = size_t(kMaxLines) * bufferLength_;
    for (size_t i = 0; i < total; ++i)
        if (lines_[i] * lines_[i] > kSilenceSquare) return false;
    // Skips the full scan on later calls until renderBuffer() feeds the lines again.
    requireSilenceCheck_ = false;
    return true;
}

} // namespace tonaro
