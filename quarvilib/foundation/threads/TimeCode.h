#pragma once
// SMPTE time code: frame rates, drop-frame counting, sub-frames and samples, and the text form
// hours:minutes:seconds:frames.

#include <cstdint>

#include "quarvilib/foundation/strings/ZCFixedStringBase.h"

namespace qrQuarviV12_6_0_140 {

/** The frame rates; 0 is no rate (texts then count 30 frames per second). */
enum EQuarviFrameRate : int {
    eQuarviFrameRateNone = 0,
    eQuarviFrameRate24 = 1,
    eQuarviFrameRate25 = 2,
    eQuarviFrameRate2997 = 3,
    eQuarviFrameRate2997Drop = 4,
    eQuarviFrameRate30 = 5,
    eQuarviFrameRate30Drop = 6,
};

/** Frames per second; 0 outside rates 1 to 6. */
float ZUFrameRateToFloat(EQuarviFrameRate rate);

/** Sub-frames (hundredths of a frame) as samples, rounded half away from zero; 0 for negative
    sub-frames or no frame rate. */
int64_t ZUSubFramesToSamples(int64_t subFrames, double framesPerSecond, double sampleRate);
/** Samples (0 or more) as sub-frames, rounded half away from zero; 0 for no sample rate. */
int64_t ZUSamplesToSubFrames(int64_t samples, double framesPerSecond, double sampleRate);
/** Milliseconds as sub-frames, truncated toward zero. */
int64_t ZUMilisecToSubFrames(double milliseconds, double framesPerSecond);

/** Drop-frame labels (counted at 30 per second) to real frames. */
int64_t ZUDropFrames(int64_t labels);
/** Real frames to drop-frame labels. */
int64_t ZUUnDropFrames(int64_t frames);

/** Appends the time code of `count` frames (sub-frames when `withSubFrames`, then followed by
    "." and two sub-frame digits) to `out`, which is empty on entry; ";" before the frames at the
    drop-frame rates. Answers the character count printed for the last field. */
int ZUFramesToSMPTEString(int64_t count, bool withSubFrames, ZCFixedStringBase& out, EQuarviFrameRate rate);
/** Reads hours, minutes, seconds, frames and sub-frames separated by ":", ";" or "." (missing
    fields count 0) as frames, or sub-frames when `withSubFrames`. Text that gives no finite
    number reads as 0. */
int64_t ZUSMPTEStringToFrames(const char* text, bool withSubFrames, EQuarviFrameRate rate);

} // namespace qrQuarviV12_6_0_140
