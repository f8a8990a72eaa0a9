#include "brimvale/effects/pluginset/delays/DelaysAlgo.h"

#include <algorithm>

namespace Brimvale::PluginSet::DelaysPlugin::Algo32::inline BRIMVALE_SIDE {

namespace {

constexpr int32_t kStereo = 2;

} // namespace

DelaysAlgo::Line::Line(int32_t maxBlockSize, double sampleRate)
    : delay(maxBlockSize, sampleRate, kMaxDelayMs), filter(maxBlockSize, sampleRate, kLowCutHz, kHighCutHz) {
    delay.setBlendTime(kBlendMs);
    delay.setDelayMs(kStartDelayMs);
    dry.setGain(1.0f);
    wet.setGain(1.0f);
    feedback.setGain(0.0f);
    pan.setGain(1.0f);
    duck.setSampleRate(float(sampleRate));
    duck.setFadeTime(kDuckSeconds);
    duck.setGain(1.0f);
}

DelaysAlgo::DelaysAlgo(int32_t maxBlockSize, double sampleRate)
    : Algo<double>(sampleRate, maxBlockSize),
      sideChainLevel(std::make_unique<Dsp::Rms>(maxBlockSize, sampleRate, kSideChainTimeMs)) {
    sideChainLevel->initialize();
}

DelaysAlgo::~DelaysAlgo() = default;

void DelaysAlgo::buildLines(int32_t count) {
    lines.clear();
    for (int32_t c = 0; c < count; ++c)
        lines.push_back(std::make_unique<Line>(blockSize, sampleRate));
    channelA = 0;
    channelB = count == 1 ? 0 : 1;
}

int32_t DelaysAlgo::setChannelCounts(int32_t inputs, int32_t outputs, int32_t sideChainInputs) {
    if (inputs != kStereo || outputs != kStereo || sideChainInputs != 1) return Dsp::kAlgoRefused;
    if (inputs != inputChannels) {
        inputChannels = outputChannels = inputs;
        buildLines(inputs);
    }
    return Dsp::kAlgoAccepted;
}

void DelaysAlgo::setProcessing(bool on) {
    processing = on;
    for (auto& line : lines) {
        line->delay.setProcessing(on);
        line->filter.setProcessing(on);
        for (Dsp::FadeObject* ramp : line->ramps)
            ramp->setEnabled(on);
    }
    if (on) reset();
}

void DelaysAlgo::reset() {
    for (auto& line : lines) {
        line->feedbackState = 0.0f;
        line->delay.reset();
        line->filter.reset();
    }
}

void DelaysAlgo::setDuckTargets(float target) {
    for (auto& line : lines)
        line->duck.setTarget(target);
}

void DelaysAlgo::process(float** inputs, float** outputs, int32_t frames) {
    setDuckTargets(1.0f);
    ducking = 0;
    if (int32_t(lines.size()) == kStereo) route(inputs, outputs, frames);
}

void DelaysAlgo::processWithSideChain(float** inputs, float** outputs, float** sideChainInputs, int32_t frames) {
    sideChainLevel->processToInternal(sideChainInputs, frames);
    const float level = sideChainLevel->envelopeAt(0);
    if (level > kDuckThreshold && ducking == 0) {
        setDuckTargets(0.0f);
        ducking = 1;
    } else if (level <= kDuckThreshold && ducking != 0) {
        setDuckTargets(1.0f);
        ducking = 0;
    }
    if (int32_t(lines.size()) == kStereo) route(inputs, outputs, frames);
}

void DelaysAlgo::processSilence(int32_t frames) {
    for (auto& line : lines) {
        line->delay.processSilence(frames);
        line->filter.processSilence(frames);
    }
}

float DelaysAlgo::delayMs(int32_t line) const {
    if (line < 0 || size_t(line) >= lines.size()) return 0.0f;
    return float(lines[size_t(line)]->delay.getDelaySamples() * 1000.0 / sampleRate);
}

double DelaysAlgo::getParameter(int32_t id) {
    if (id != 0) return 0.0;
    double total = delayMs(channelA);
    if (channelB != channelA) total += delayMs(channelB);
    return total;
}

float DelaysAlgo::filterAndClip(Dsp::FilterLCHC& filter, float input) {
    return std::clamp(filter.processSample(input), -1.0f, 1.0f);
}

float DelaysAlgo::writeLine(Line& line, float x) {
    line.feedbackState = line.delay.processSample(x);
    return line.feedbackState;
}

} // namespace Brimvale::PluginSet::DelaysPlugin::Algo32::inline BRIMVALE_SIDE
