/*
 * Holds one node animation's parameters and computes its eased progress; the constructor and
 * setDuration() enforce the minimum duration, and start and end values pass through limitValue().
 */
#include "Pixwell/Nodes/PWAnimation.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tonaro {

PWAnimation::PWAnimation(int32_t type, float duration)
    : type_(type), duration_(std::max(duration, kMinDuration)) {}

PWAnimation PWAnimation::fade(float duration, float startAlpha, float endAlpha) {
    PWAnimation a(kFade, duration);
    a.setStartValue(startAlpha);
    a.setEndValue(endAlpha);
    return a;
}

PWAnimation PWAnimation::scale(float duration, float startScale, float endScale) {
    PWAnimation a(kScale, duration);
    // Coordinates bypass limitValue(), so negative scales are raised to 0 here.
    const double s = std::max(startScale, 0.0f), e = std::max(endScale, 0.0f);
    a.startCoord_ = {s, s};
    a.endCoord_ = {e, e};
    return a;
}

PWAnimation PWAnimation::move(float duration, platform::CGPoint start, platform::CGPoint end) {
    PWAnimation a(kMove, duration);
    a.startCoord_ = start;
    a.endCoord_ = end;
    return a;
}

void PWAnimation::setDuration(float duration) {
    duration_ = std::max(duration, kMinDuration);
}

// Uses the type held at the time of the call: 1.4 becomes 1 for a fade but stays 1.4 for a scale.
// A later setType() does not limit stored values again.
float PWAnimation::limitValue(float value) const {
    switch (type_) {
    case kScale:
    case kPulseScale:
        return std::max(value, 0.0f);
    case kFade:
    case kPulseAlpha:
        return std::clamp(value, 0.0f, 1.0f);
    default:
        return value;
    }
}

float PWAnimation::easedProgress() const {
    // With the default exponent 0.5, progress 0.25 gives 0.5, so the change starts fast and slows
    // down.
    return std::pow(progress_, exponent_);
}

std::string PWAnimation::description() const {
    char text[256];
    std::snprintf(text, sizeof text,
                  "<PWAnimation | type=%u | progress=%.2f | loop=%i | values={%.1f,%.1f} | "
                  "startCoord={%g, %g} | endCoord={%g, %g}>",
                  unsigned(type_), double(progress_), int(loop_), double(startValue_), double(endValue_),
                  startCoord_.x, startCoord_.y, endCoord_.x, endCoord_.y);
    return text;
}

} // namespace tonaro
