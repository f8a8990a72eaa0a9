#pragma once
// The reverb's stereo pre-delay with a cross-fade on every change.

#include <cstdint>
#include <memory>

#include "brimvale/effects/SilentSamples.h"
#include "brimvale/sdk/Kmx.h"

namespace Brimvale::PluginSet::ChambraPlugin::inline BRIMVALE_SIDE {

/** An interleaved stereo line of up to 131,072 frames, sized at creation for the longest delay
    its owner sets. A new delay cross-fades (equal gain, 25 ms) from the old read position to the
    new one; a change during a cross-fade waits for its end. */
class PreDelayLine {
public:
    static constexpr int32_t kFrames = 131072;
    static constexpr int32_t kMaxDelayFrames = kFrames - 1;
    static constexpr float kFadeTimeMs = 25.0f;

    /** A line that holds delays up to `longestMs` at the rate (a power of two of frames, at
        most kFrames; without a bound the whole kFrames). Null when the buffer cannot be allocated. */
    static std::unique_ptr<PreDelayLine> create(float sampleRate, float longestMs = 0.0f);

    /** ms, at least 0; a longer delay than the line holds is cut to maxDelayFrames(). */
    void setDelay(float ms);
    /** Zeroes the buffer and applies the stored delay at once. */
    void clear();
    /** Audio thread. Writes one frame and reads the delayed one. */
    void frame(float inL, float inR, float& outL, float& outR);

    float delayMs() const { return delay; }
    bool isFading() const { return fadeLeft > 0; }
    /** The delay in frames between writing and reading. */
    int32_t delayFrames() const { return ((writeIndex - readIndex) & indexMask) / 2; }
    /** The longest delay the line holds, in frames. */
    int32_t maxDelayFrames() const { return frames - 1; }

private:
    PreDelayLine(float sampleRate, int32_t frames, SilentSamples buffer);
    /** The read index for the stored delay; starts a cross-fade when it moves (unless at once). */
    void applyDelay(bool atOnce);

    int32_t fadeLeft = 0;
    float fadePos = 0.0f;
    float fadeStep = 0.0f;
    int32_t readIndex = 0;
    int32_t oldReadIndex = 0;
    int32_t writeIndex = 0;
    float delay = 0.0f;
    float fadeTime = kFadeTimeMs;
    float sampleRate;
    int32_t frames;                  // a power of two
    int32_t indexMask;               // even indices, wrapping
    SilentSamples buffer;            // 2 x frames
};

} // namespace Brimvale::PluginSet::ChambraPlugin::inline BRIMVALE_SIDE
