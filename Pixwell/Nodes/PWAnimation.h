#pragma once

#include <cstdint>
#include <string>

#include "platform/Geometry.h"

namespace tonaro {

/** One property change of a node over a duration, advanced by the node once per frame.
    The applied fraction is progress raised to the exponent. */
class PWAnimation final {
public:
    enum Type : int32_t {
        kMove = 0,       // position, per axis
        kResize = 1,     // size, per axis
        kFade = 2,       // alpha
        kPulseAlpha = 3, // alpha out to the end value and back
        kScale = 4,      // scale factors, per axis
        kPulseScale = 5, // scale factors out and back
        kWobble = 6,     // rotation angle, end value × sin(2π (progress + start value))
        kWait = 7,       // nothing applied; only runs its duration
    };
    static constexpr int32_t kLastType = kWait;
    static constexpr float kMinDuration = 0.01f;
    static constexpr float kDefaultExponent = 0.5f;

    /** Duration raised to kMinDuration; exponent 0.5; values and coordinates 0. */
    PWAnimation(int32_t type, float duration);
    /** Type 2; alphas clamped to 0..1. */
    static PWAnimation fade(float duration, float startAlpha, float endAlpha);
    /** Type 4; (s, s) to (e, e), each raised to at least 0. */
    static PWAnimation scale(float duration, float startScale, float endScale);
    /** Type 0. */
    static PWAnimation move(float duration, platform::CGPoint start, platform::CGPoint end);

    int32_t type() const { return type_; }
    void setType(int32_t type) { type_ = type; }
    /** 0 at the start, 1 at the end; above 1 marks the end. */
    float progress() const { return progress_; }
    void setProgress(float progress) { progress_ = progress; }
    /** Seconds. */
    float duration() const { return duration_; }
    void setDuration(float duration);
    float exponent() const { return exponent_; }
    void setExponent(float exponent) { exponent_ = exponent; }
    float startValue() const { return startValue_; }
    /** Scales: raised to 0; alphas: clamped to 0..1. */
    void setStartValue(float value) { startValue_ = limitValue(value); }
    float endValue() const { return endValue_; }
    void setEndValue(float value) { endValue_ = limitValue(value); }
    const platform::CGPoint& startCoord() const { return startCoord_; }
    void setStartCoord(platform::CGPoint coord) { startCoord_ = coord; }
    const platform::CGPoint& endCoord() const { return endCoord_; }
    void setEndCoord(platform::CGPoint coord) { endCoord_ = coord; }
    bool loop() const { return loop_; }
    void setLoop(bool loop) { loop_ = loop; }
    bool hideWhenFinished() const { return hideWhenFinished_; }
    void setHideWhenFinished(bool hide) { hideWhenFinished_ = hide; }

    /** The eased fraction: progress raised to the exponent. */
    float easedProgress() const;
    std::string description() const;

private:
    float limitValue(float value) const;

    int32_t type_;
    float progress_ = 0;
    float duration_;
    float exponent_ = kDefaultExponent;
    float startValue_ = 0, endValue_ = 0;
    platform::CGPoint startCoord_, endCoord_;
    bool loop_ = false;
    bool hideWhenFinished_ = false;
};

} // namespace tonaro
