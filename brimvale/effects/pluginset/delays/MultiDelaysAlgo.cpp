#include "brimvale/effects/pluginset/delays/MultiDelaysAlgo.h"

#include <cmath>

namespace Brimvale::PluginSet::DelaysPlugin::Algo32::inline BRIMVALE_SIDE {

namespace {

constexpr float kPi = 3.1415927f;
constexpr float kPanScale = 0.005f;
constexpr float kPingPongInput = 0.5f;

} // namespace

MultiDelaysAlgo::MultiDelaysAlgo(int32_t maxBlockSize, double sampleRate) : DelaysAlgo(maxBlockSize, sampleRate) {
    routing = kStereo;
}

void MultiDelaysAlgo::setParameter(int32_t id, double plain) {
    if (id == kRoutingSetup) {
        if (plain == double(kStereo)) {
            perLineHandler = true;
            setRouting(kStereo);
        }
        return;
    }
    // Lines made later start afresh: a value for none is dropped.
    if (!perLineHandler || id < 0 || id > kPanB || !hasLines()) return;
    const bool isLineB = id >= kLineBOffset;
    Line& line = isLineB ? lineB() : lineA();
    setLineParameter(line, isLineB ? id - kLineBOffset : id, float(plain), isLineB);
}

void MultiDelaysAlgo::setLineParameter(Line& line, int32_t parameter, float value, bool isLineB) {
    switch (parameter) {
    case kDelay:
        line.delay.setDelayMs(value);
        break;
    case kFeedback:
        line.feedback.setTarget(value / 100.0f);
        break;
    case kLowCut:
        line.filter.setLowCut(value);
        break;
    case kHighCut:
        line.filter.setHighCut(value);
        break;
    case kMix: {
        // Equal power: 50 % gives 0.7071 on both.
        const float angle = value * kPi / 200.0f;
        line.dry.setTarget(std::cos(angle));
        line.wet.setTarget(std::sin(angle));
        break;
    }
    case kPanA: {
        const float position = value * kPanScale + 0.5f;
        line.pan.setTarget(isLineB ? position : 1.0f - position);
        break;
    }
    default:
        break;
    }
}

void MultiDelaysAlgo::setRouting(int32_t code) {
    switch (code) {
    case kStereo:
        routine = &MultiDelaysAlgo::routeStereo;
        break;
    case kCross:
        routine = &MultiDelaysAlgo::routeCross;
        break;
    case kPingPong:
        routine = &MultiDelaysAlgo::routePingPong;
        break;
    default:
        return;
    }
    routing = code;
}

void MultiDelaysAlgo::route(float** inputs, float** outputs, int32_t frames) {
    (this->*routine)(inputs, outputs, frames);
}

void MultiDelaysAlgo::mixOutputs(float** inputs, float** outputs, int32_t n) {
    Line& a = lineA();
    Line& b = lineB();
    const float dryA = a.dry.nextGain(), wetA = a.wet.nextGain(), duckA = a.duck.nextGain(), panA = a.pan.nextGain();
    const float dryB = b.dry.nextGain(), wetB = b.wet.nextGain(), duckB = b.duck.nextGain(), panB = b.pan.nextGain();
    const float yA = a.feedbackState * wetA * duckA;
    const float yB = b.feedbackState * wetB * duckB;
    const float inA = inputs[channelA][n];
    const float inB = inputs[channelB][n];
    outputs[channelA][n] = inA * dryA + yA * panA + yB * (1.0f - panB);
    outputs[channelB][n] = inB * dryB + yB * panB + yA * (1.0f - panA);
}

void MultiDelaysAlgo::routeStereo(float** inputs, float** outputs, int32_t frames) {
    Line& a = lineA();
    Line& b = lineB();
    for (int32_t n = 0; n < frames; ++n) {
        const float fbA = a.feedback.nextGain();
        const float fbB = b.feedback.nextGain();
        stepLine(a, a.filter, inputs[channelA][n] + a.feedbackState * fbA);
        stepLine(b, b.filter, inputs[channelB][n] + b.feedbackState * fbB);
        mixOutputs(inputs, outputs, n);
    }
}

void MultiDelaysAlgo::routeCross(float** inputs, float** outputs, int32_t frames) {
    Line& a = lineA();
    Line& b = lineB();
    for (int32_t n = 0; n < frames; ++n) {
        const float fbA = a.feedback.nextGain();
        const float fbB = b.feedback.nextGain();
        // The left input goes through line B first; its new output feeds line A.
        const float yB = stepLine(b, a.filter, inputs[channelA][n] + a.feedbackState * fbA);
        stepLine(a, b.filter, inputs[channelB][n] + yB * fbB);
        mixOutputs(inputs, outputs, n);
    }
}

void MultiDelaysAlgo::routePingPong(float** inputs, float** outputs, int32_t frames) {
    Line& a = lineA();
    Line& b = lineB();
    for (int32_t n = 0; n < frames; ++n) {
        const float fbA = a.feedback.nextGain();
        const Line& longer = a.delay.getDelaySamples() > b.delay.getDelaySamples() ? a : b;
        const float mono = (inputs[channelA][n] + inputs[channelB][n]) * kPingPongInput;
        // Both lines take the same sample; line B's filter and feedback are not used.
        const float x = filterAndClip(a.filter, mono + longer.feedbackState * fbA);
        writeLine(a, x);
        writeLine(b, x);
        mixOutputs(inputs, outputs, n);
    }
}

} // namespace Brimvale::PluginSet::DelaysPlugin::Algo32::inline BRIMVALE_SIDE
