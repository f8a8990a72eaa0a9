/*
 * Converts between samples, milliseconds, frames, sub-frames (hundredths of a frame) and SMPTE
 * time code text. Drop-frame rates distinguish real frames from labels, the numbers shown in the
 * text: formatting turns frames into labels before splitting them into fields, and parsing turns
 * the summed labels back into frames. Results computed in floating point pass through wholeCount,
 * which keeps the cast to an integer in range.
 */
#include "quarvilib/foundation/threads/TimeCode.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "quarvilib/foundation/strings/ZCFixedStringBase.h"

namespace qrQuarviV12_6_0_140 {

namespace {

// Ten minutes hold 10 × 60 × 30 = 18000 labels. Two are skipped in each minute but the first, 18
// in all, which leaves 17982 frames, and 1798 in each later minute.
constexpr int64_t kDropLabelsPerTenMinutes = 18000;
constexpr int64_t kDropFramesPerTenMinutes = 17982;
constexpr int64_t kLabelsPerMinute = 1800;
constexpr int64_t kDropFramesPerLaterMinute = 1798;
constexpr int kTimeCodeFields = 5;

bool isDropFrame(EQuarviFrameRate rate) {
    return rate == eQuarviFrameRate2997Drop || rate == eQuarviFrameRate30Drop;
}

int64_t countedFramesPerSecond(EQuarviFrameRate rate) {
    if (rate == eQuarviFrameRate24) return 24;
    if (rate == eQuarviFrameRate25) return 25;
    // The 29.97 rates count 30 labels per second too, as does a rate not known here, so callers
    // never divide by zero.
    return 30;
}

/** A double as a whole count: 0 for what is not finite, the ends of the range beyond them. */
int64_t wholeCount(double value) {
    // Just below 2^63 (about 9.223e18), so that the cast cannot overflow.
    constexpr double kLimit = 9.2e18;
    if (!std::isfinite(value)) return 0;
    if (value >= kLimit) return int64_t(kLimit);
    if (value <= -kLimit) return -int64_t(kLimit);
    return int64_t(value);
}

int64_t roundedHalfAway(double value) {
    return wholeCount(std::round(value));
}

/** Appends the field with at least two digits; answers the count printf gave. */
int appendField(ZCFixedStringBase& out, int64_t value) {
    char digits[32];
    const int count = std::snprintf(digits, sizeof digits, "%.*f", 0, double(value));
    // The answer leaves out this zero: 7 appends "07" but answers 1.
    if (count == 1) out << '0';
    out << digits;
    return count;
}

const char* frameSeparator(EQuarviFrameRate rate) {
    if (isDropFrame(rate)) return ";";
    // The range test relies on the order of the enum; a rate outside it gets no separator.
    if (rate >= eQuarviFrameRateNone && rate <= eQuarviFrameRate30) return ":";
    return "";
}

} // namespace

float ZUFrameRateToFloat(EQuarviFrameRate rate) {
    switch (rate) {
    case eQuarviFrameRate24:
        return 24.0f;
    case eQuarviFrameRate25:
        return 25.0f;
    case eQuarviFrameRate2997:
    case eQuarviFrameRate2997Drop:
        return float(30000.0 / 1001.0);
    case eQuarviFrameRate30:
    case eQuarviFrameRate30Drop:
        return 30.0f;
    default:
        return 0.0f;
    }
}

int64_t ZUSubFramesToSamples(int64_t subFrames, double framesPerSecond, double sampleRate) {
    if (subFrames < 0 || framesPerSecond == 0) return 0;
    // 100 sub-frames at 25 frames per second and 48000 Hz give 100 × 48000 / 2500 = 1920 samples.
    return roundedHalfAway(double(subFrames) * sampleRate / (framesPerSecond * 100.0));
}

int64_t ZUSamplesToSubFrames(int64_t samples, double framesPerSecond, double sampleRate) {
    if (sampleRate == 0) return 0;
    return roundedHalfAway(double(samples) * 100.0 * framesPerSecond / sampleRate);
}

int64_t ZUMilisecToSubFrames(double milliseconds, double framesPerSecond) {
    // Milliseconds / 1000 × 100 sub-frames leaves the factor 0.1: 1000 ms at 25 frames per second
    // give 2500. The fraction is cut off, not rounded as in the sample conversions.
    return wholeCount(milliseconds * 0.1 * framesPerSecond);
}

// Labels to frames: 1802, shown as 00:01:00;02, loses the two skipped labels and becomes frame
// 1800.
int64_t ZUDropFrames(int64_t labels) {
    const int64_t tens = labels / kDropLabelsPerTenMinutes;
    const int64_t rest = labels % kDropLabelsPerTenMinutes;
    return labels - 18 * tens - 2 * (rest / kLabelsPerMinute);
}

int64_t ZUUnDropFrames(int64_t frames) {
    const int64_t tens = frames / kDropFramesPerTenMinutes;
    const int64_t rest = frames % kDropFramesPerTenMinutes;
    // The first minute of ten skips nothing, so it is taken off before counting the shorter ones:
    // frame 1800 gives 2 + 2 × 0 and becomes label 1802.
    const int64_t skipped =
        rest < kLabelsPerMinute ? 0 : 2 + 2 * ((rest - kLabelsPerMinute) / kDropFramesPerLaterMinute);
    return frames + 18 * tens + skipped;
}

int ZUFramesToSMPTEString(int64_t count, bool withSubFrames, ZCFixedStringBase& out, EQuarviFrameRate rate) {
    int64_t frames = withSubFrames ? count / 100 : count;
    const int64_t subFrames = withSubFrames ? count % 100 : 0;
    // Must come before the split into fields. At a drop-frame rate, a count of 180000 with
    // sub-frames is frame 1800, label 1802, and prints 00:01:00;02.00.
    if (isDropFrame(rate)) frames = ZUUnDropFrames(frames);
    const int64_t perSecond = countedFramesPerSecond(rate);
    // Hours wrap at 24, so a full day shows as 00 again.
    appendField(out, (frames / (perSecond * 3600)) % 24);
    out << ":";
    appendField(out, (frames / (perSecond * 60)) % 60);
    out << ":";
    appendField(out, (frames / perSecond) % 60);
    out << frameSeparator(rate);
    int printed = appendField(out, frames % perSecond);
    if (withSubFrames) {
        out << ".";
        printed = appendField(out, subFrames);
    }
    // The digit count of the last field only, without its padding zero.
    return printed;
}

int64_t ZUSMPTEStringToFrames(const char* text, bool withSubFrames, EQuarviFrameRate rate) {
    const double perSecond = double(countedFramesPerSecond(rate));
    const double multipliers[kTimeCodeFields] = {perSecond * 3600, perSecond * 60, perSecond, 1.0, 0.01};
    double fields[kTimeCodeFields] = {};
    const char* cursor = text ? text : "";
    // Fields fill from the left, so "10:00" means ten hours; missing ones stay 0 and text after
    // the fifth is ignored. Any of the three separators may stand anywhere.
    for (int i = 0; i < kTimeCodeFields; ++i) {
        const std::size_t length = std::strcspn(cursor, ":;.");
        char field[64];
        // An overlong field is cut to 63 characters for the conversion, while the cursor still
        // moves past all of it.
        const std::size_t kept = length < sizeof field ? length : sizeof field - 1;
        std::memcpy(field, cursor, kept);
        field[kept] = '\0';
        fields[i] = std::strtod(field, nullptr);
        if (cursor[length] == '\0') break;
        cursor += length + 1;
    }
    double sum = 0;
    for (int i = 0; i < kTimeCodeFields; ++i)
        sum += fields[i] * multipliers[i];
    // Rounding to hundredths removes the error that the inexact factor 0.01 brings in, which the
    // floor below could otherwise turn into a lost unit.
    double value = std::floor(sum * 100 + 0.5) / 100;
    if (!std::isfinite(value)) return 0;
    // Labels convert only as whole numbers, so the sub-frames are cut off and added back:
    // 00:01:00;02.50 is 1802.5, then 1800 + 0.5, and answers 180050 with sub-frames or 1800
    // without.
    if (isDropFrame(rate)) value = double(ZUDropFrames(wholeCount(value))) + fields[4] / 100;
    return wholeCount(withSubFrames ? std::floor(value * 100 + 0.5) : std::floor(value));
}

} // namespace qrQuarviV12_6_0_140
