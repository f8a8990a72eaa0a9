/*
 * Turns tempo, note value and timing into a delay in seconds and hands it to the comb base through
 * setDuration. The setters store a corrected value, request an update and recompute the duration,
 * so no stored zero reaches the division in noteDuration. Parameters travel as bytes whose read
 * order must match the write order.
 */
#include "Sonnery/Effects/SNDelay.h"

#include <istream>
#include <ostream>

namespace tonaro {
namespace {

constexpr float kDefaultFeedback = 0.35f;
constexpr float kDefaultDryWet = 0.5f;
constexpr float kDefaultTempo = 120.0f;
constexpr uint8_t kDefaultTime = 4;
constexpr float kDottedFactor = 1.5f;

} // namespace

SNDelay::SNDelay() {
    setFeedback(kDefaultFeedback);
    setDryWet(kDefaultDryWet);
    realDry_ = dry();
    realWet_ = wet();
    followNoteDuration();
}

std::shared_ptr<SNEffectTemplate> SNDelay::newInstance() const {
    auto d = std::make_shared<SNDelay>();
    d->time_.store(time());
    d->timing_.store(timing());
    d->tempo_.store(tempo());
    copyCombParams(*d);
    return d;
}

float SNDelay::noteDuration() const {
    float seconds = 60.0f / (tempo() * float(time()) * 0.25f);
    if (timing() == Dotted) seconds *= kDottedFactor;
    if (timing() == Triplet) seconds /= kDottedFactor;
    return seconds;
}

void SNDelay::setTime(uint8_t time) {
    time_.store(time == 0 ? kDefaultTime : time, std::memory_order_relaxed);
    setRequireUpdate(true);
    followNoteDuration();
}

void SNDelay::setTiming(uint8_t timing) {
    timing_.store(timing >= Straight && timing <= Triplet ? timing : uint8_t(Straight), std::memory_order_relaxed);
    setRequireUpdate(true);
    followNoteDuration();
}

void SNDelay::setTempo(float tempo) {
    // NaN fails this comparison too, so it becomes the default.
    tempo_.store(tempo > 0.0f ? tempo : kDefaultTempo, std::memory_order_relaxed);
    setRequireUpdate(true);
    followNoteDuration();
}

void SNDelay::getParams(std::ostream& out) const {
    SNComb::getParams(out);
    writeFloat(out, feedback());
    const uint8_t bytes[2] = {time(), timing()};
    out.write(reinterpret_cast<const char*>(bytes), 2);
}

void SNDelay::setParams(std::istream& in) {
    SNComb::setParams(in);
    float value;
    // A short or non-finite feedback ends the read here, so time and timing keep their values.
    if (!readFloat(in, value)) return;
    setFeedback(value);
    uint8_t byte = 0;
    if (!in.read(reinterpret_cast<char*>(&byte), 1)) return;
    setTime(byte);
    if (in.read(reinterpret_cast<char*>(&byte), 1)) setTiming(byte);
}

} // namespace tonaro
