/*
 * Runs the common part of a feedback echo and leaves the sample loop to renderLines() in the
 * derived class. Time, sync and balance become delay lengths in updateTime(), which update() runs
 * ahead of a block, whereas tempo, damping and feedback are recomputed in their setters. Those
 * results are atomics that the rendering code can pick up. The line length is settled in clear(),
 * so the delays are only final once that has run.
 */
#include "Model/Effects/SNDravikEchoTemplate.h"

#include "Model/Effects/SNDravikMixRamp.h"
#include "Model/Effects/SNDravikParameters.h"

namespace tonaro {
namespace {

constexpr float kLineSeconds = 10.0f;

} // namespace

SNDravikEchoTemplate::SNDravikEchoTemplate(int lines, float freeSeconds, float feedback)
    : timing_(freeSeconds), denorm_(kDravikDenormal), lines_(lines), feedback_(feedback),
      silence_(uint32_t(sampleRate())) {
    // The feedback gain cannot be computed here, because feedbackGain() is pure virtual and the
    // derived part does not exist yet. fbk_ stays 0 until clear() or a changed feedback setting
    // fills it.
    setDryWet(0.5f);
    reserveLine(sampleRate());
}

int32_t SNDravikEchoTemplate::lineFrames(float sampleRate) const {
    return int32_t(kLineSeconds * sampleRate);
}

void SNDravikEchoTemplate::reserveLine(float sampleRate) {
    del_.reserve(size_t(lines_) * size_t(lineFrames(sampleRate)));
}

void SNDravikEchoTemplate::setSampleRate(float sampleRate) {
    reserveLine(sampleRate);
    SNEffectTemplate::setSampleRate(sampleRate);
}

bool SNDravikEchoTemplate::isSilent() {
    return !enabled() || wet() == 0.0f || silence_.exceeded();
}

void SNDravikEchoTemplate::setTempo(float tempo) {
    timing_.storeTempo(tempo);
    // The frames per beat must be renewed before the delays that are derived from them. Before the
    // first clear() delmax_ is still 9, so a synced delay is halved to at most 8 frames here;
    // clear() then computes it again for the real line.
    timing_.updateTempo(sampleRate());
    updateTime();
}

void SNDravikEchoTemplate::setSync(bool value) {
    setSelection(*this, sync_, value);
}

void SNDravikEchoTemplate::setTime(float value) {
    setUnitParameter(*this, time_, value);
}

void SNDravikEchoTemplate::setDamp(float value) {
    if (storeUnitParameter(damp_, value)) updateDamp();
}

void SNDravikEchoTemplate::setFeedback(float value) {
    if (storeUnitParameter(feedback_, value)) updateFeedback();
}

void SNDravikEchoTemplate::setBalance(float value) {
    setUnitParameter(*this, balance_, value);
}

void SNDravikEchoTemplate::updateTime() {
    timing_.updateTime(sampleRate(), delmax_.load(std::memory_order_relaxed), sync(), time(), balance(),
                       silence_);
}

void SNDravikEchoTemplate::updateFeedback() {
    fbk_.store(feedbackGain(feedback()), std::memory_order_relaxed);
}

void SNDravikEchoTemplate::updateDamp() {
    hidamp_.store(SNDravikDelayTiming::dampingCoefficient(damp(), sampleRate()), std::memory_order_relaxed);
}

void SNDravikEchoTemplate::update() {
    updateTime();
    setRequireUpdate(false);
}

void SNDravikEchoTemplate::clear() {
    denorm_ = kDravikDenormal;
    timing_.resetFree();
    pos_ = 0;
    clearStates();
    const int32_t n = lineFrames(sampleRate());
    if (n != delmax_.load(std::memory_order_relaxed) || del_.empty()) {
        delmax_.store(n, std::memory_order_relaxed);
        del_.resize(size_t(lines_) * size_t(n));
    } else {
        del_.zero();
    }
    // These values depend on the sample rate or on delmax_, so they follow the sizing of the line,
    // and the tempo comes before the time that uses it.
    updateFeedback();
    updateDamp();
    timing_.updateTempo(sampleRate());
    updateTime();
    setRequireClear(false);
    setRequireUpdate(true);
}

void SNDravikEchoTemplate::renderBuffer(float** buffer, uint32_t length) {
    holdMixSetBeforeFirstBlock();
    if (requireClear()) clear();
    if (requireUpdate()) update();
    SNDravikMixRamp mix(realDry_, realWet_, dry(), wet(), length);
    // With the mix resting at 0 the block passes through and the line stands still, keeping its
    // contents. A ramp still on its way to 0 is rendered to the end.
    if (!mix.active() && dryWet() == 0.0f) return;
    const bool stereo = channels() != 1;
    // A null right pointer tells renderLines() that the block is mono.
    if (!del_.empty() && buffer && buffer[0] && (!stereo || buffer[1]))
        silence_.addBlock(renderLines(buffer[0], stereo ? buffer[1] : nullptr, length, mix), length);
    // else no line: the block passes unchanged
    denorm_ = -denorm_;
    mix.finish(realDry_, realWet_);
}

void SNDravikEchoTemplate::getParams(std::ostream& out) const {
    SNEffectTemplate::getParams(out);
    writeStreamByte(out, sync() ? 1 : 0);
    for (float v : {time(), damp(), feedback(), balance()})
        writeFloat(out, v);
}

void SNDravikEchoTemplate::setParams(std::istream& in) {
    // The values must be read in the order getParams() writes them. A failed read leaves that
    // setting as it was.
    SNEffectTemplate::setParams(in);
    uint8_t byte;
    if (readStreamByte(in, byte)) setSync(byte != 0);
    float v;
    if (readFloat(in, v)) setTime(v);
    if (readFloat(in, v)) setDamp(v);
    if (readFloat(in, v)) setFeedback(v);
    if (readFloat(in, v)) setBalance(v);
}

} // namespace tonaro
