#pragma once

#include <cstdint>
#include <vector>

#include "Sonnery/Sound/SNFrameRange.h"

namespace platform {
class AudioFile;
}

namespace tonaro {

class SNSound;

/** The chunked steps of an offline edit of a sound's audio file. Each step streams frames
    from a source file (or silence) into a target file of the sound's format in chunks of
    kChunkFrames, publishes the sound's progressValue before each chunk, and stops after
    the chunk in which the sound's abortEditing became set (a failed read or write sets
    it too). Steps answer false at once for an empty range or an edit already aborted.
    Runs on the editing thread; the caller holds the sound's fileLock. */
class SNSoundEditor final {
public:
    static constexpr uint32_t kChunkFrames = 16384;

    explicit SNSoundEditor(SNSound& sound);

    /** Runs the steps of one edit action (0..8) over `range` of a source of `length`
        frames. `changed` tells whether the target received the result; a gain of 1 (or a
        silent range to normalise) changes nothing in place, and into another file it
        copies the whole source. */
    bool perform(int action, SNFrameRange range, float parameter, uint64_t length,
                 platform::AudioFile& source, platform::AudioFile& target, bool inPlace, bool& changed);

    /** Where the progress of the next step ends (0..1). */
    void setProgressValueEnd(float value) { progressValueEnd_ = value; }

    /** Copies `range` of `source` (silence when null) to the target from `targetPos` on. */
    bool copySampleRange(SNFrameRange range, platform::AudioFile* source, platform::AudioFile& target,
                         uint64_t targetPos);
    /** Multiplies by `gain`, soft-limits with `limiter`, and clips to -1..1. */
    bool multiplyGain(float gain, bool limiter, SNFrameRange range, platform::AudioFile& source,
                      platform::AudioFile& target, uint64_t targetPos);
    /** Fades in (or out) over the range; `exponent` 1 is a linear ramp. */
    bool fadeIn(bool fadeIn, float exponent, SNFrameRange range, platform::AudioFile& source,
                platform::AudioFile& target, uint64_t targetPos);
    /** Writes the range backwards. */
    bool reverseSampleRange(SNFrameRange range, platform::AudioFile& source, platform::AudioFile& target,
                            uint64_t targetPos);
    /** Largest absolute sample of all channels over the range; 0 when empty or aborted. */
    float getPeakValueFromFile(platform::AudioFile& source, SNFrameRange range);

private:
    /** Copies the frames before the range (progress to 0.3), runs `middle` over the range
        (0.6), then copies the frames after it (0.9). */
    template <typename Middle>
    bool betweenCopies(SNFrameRange range, uint64_t length, platform::AudioFile& source,
                       platform::AudioFile& target, Middle&& middle);
    bool applyGain(float gain, bool limiter, SNFrameRange range, uint64_t length, platform::AudioFile& source,
                   platform::AudioFile& target, bool inPlace, bool& changed);

    /** Calls `chunk(done, frames)` for each chunk of `frames` frames with the progress
        published; false when a chunk failed or the edit was aborted. */
    template <typename Chunk> bool forEachChunk(uint64_t frames, Chunk&& chunk);
    bool canStart(SNFrameRange range) const;
    bool readRaw(platform::AudioFile& source, uint64_t frame, uint32_t frames);
    bool writeRaw(platform::AudioFile& target, uint64_t frame, uint32_t frames);
    void rawToSamples(uint32_t frames);
    void samplesToRaw(uint32_t frames);
    bool readSamples(platform::AudioFile& source, uint64_t frame, uint32_t frames);
    bool writeSamples(platform::AudioFile& target, uint64_t frame, uint32_t frames);
    void applyFade(float exponent, float start, float end, uint32_t frames);

    SNSound& sound_;
    const uint32_t channels_;
    const uint32_t bytesPerFrame_;
    const uint8_t bits_;
    const bool isFloat_;
    float progressValueEnd_ = 1;
    std::vector<uint8_t> raw_;    // one chunk in the file's format
    std::vector<float> samples_;  // one chunk as interleaved float samples
    std::vector<float> scratch_;  // for the conversion back to integers
    std::vector<float> envelope_; // per-frame fade gains of one chunk
};

} // namespace tonaro
