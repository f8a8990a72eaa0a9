/*
 * Holds one DelayPow2 per channel and passes settings and blocks on to them. The delay and
 * capacity are also kept here, because makeLines rebuilds the lines from these copies when the
 * channel count or block size changes. Rebuilt lines start with zeroed buffers, so the sound held
 * in the old ones is lost.
 */
#include "brimvale/effects/dsp/DelayMultiCh.h"

namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE {

DelayMultiCh::DelayMultiCh(int32_t maxBlockSize, double rate, float capacity)
    : Algo<double>(rate, maxBlockSize), maxDelayMs(capacity) {
    makeLines();
    reset();
}

void DelayMultiCh::makeLines() {
    lines.clear();
    for (int32_t c = 0; c < channelCount; ++c) {
        auto line = std::make_unique<DelayPow2>(blockSize, sampleRate, maxDelayMs);
        // A count of 0 or more is applied in samples; the initial -1 selects the time in ms, 2 ms
        // on a new object.
        if (delaySamples >= 0)
            line->setDelaySamples(delaySamples);
        else
            line->setDelayMs(delayMs);
        lines.push_back(std::move(line));
    }
}

void DelayMultiCh::setProcessing(bool on) {
    processing = on;
    for (auto& line : lines)
        line->setProcessing(on);
}

void DelayMultiCh::setBlockSize(int32_t frames) {
    if (frames == blockSize) return;
    blockSize = frames;
    makeLines();
}

int32_t DelayMultiCh::setSampleRate(double rate) {
    sampleRate = rate;
    for (auto& line : lines)
        line->setSampleRate(rate);
    return Delay::kSampleRateAnswer;
}

int32_t DelayMultiCh::setChannelCounts(int32_t inputs, int32_t outputs, int32_t) {
    // A count of 0 is accepted and leaves no lines, so process then does nothing.
    if (inputs != outputs || inputs < 0) return kAlgoRefused;
    if (inputs == channelCount) return kAlgoAccepted;
    channelCount = inputs;
    makeLines();
    reset();
    return kAlgoAccepted;
}

void DelayMultiCh::reset() {
    for (auto& line : lines)
        line->reset();
}

void DelayMultiCh::process(float** inputs, float** outputs, int32_t frames) {
    // makeLines keeps one line per channel, so channelCount bounds lines as well as the caller's
    // pointer arrays.
    for (int32_t c = 0; c < channelCount; ++c)
        lines[size_t(c)]->processBlock(inputs[c], outputs[c], frames);
}

void DelayMultiCh::setDelayMs(float ms) {
    delayMs = ms;
    for (auto& line : lines)
        line->setDelayMs(ms);
}

void DelayMultiCh::setDelaySamples(int32_t samples) {
    if (samples == delaySamples) return;
    delaySamples = samples;
    // 96 samples at 48 kHz give 2 ms.
    delayMs = samples != 0 ? float(double(samples) * 1000.0 / sampleRate) : 0.0f;
    for (auto& line : lines)
        line->setDelaySamples(samples);
}

void DelayMultiCh::setBufferSize(int32_t samples) {
    for (auto& line : lines)
        line->setBufferSize(samples);
    if (lines.empty()) return;
    // Read back because the lines round and clamp: a request for 100 samples makes 128, and a
    // delay of 200 becomes 127.
    maxDelayMs = lines.front()->capacityMs();
    delayMs = lines.front()->currentDelayMs();
    delaySamples = lines.front()->currentDelaySamples();
}

} // namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE
