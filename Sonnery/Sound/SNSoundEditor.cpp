/*
 * Streams one edit of an audio file from a source into a target in chunks of kChunkFrames frames.
 * perform turns an action into an ordered series of steps, and each step runs its chunks through
 * forEachChunk, which publishes the progress and turns a failed read or write into the sound's
 * abort flag. The steps share raw_ and samples_, so a chunk must be written before the next one is
 * read. Before each step progressValueEnd_ must be set, because the step moves the progress from
 * its present value to that one.
 */
#include "Sonnery/Sound/SNSoundEditor.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Sonnery/SNBufferFunctions.h"
#include "Sonnery/Sound/SNEditAction.h"
#include "Sonnery/Sound/SNSound.h"
#include "platform/AudioFile.h"

namespace tonaro {
namespace {

// Progress at the end of the steps of an edit.
constexpr float kProgressBefore = 0.3f, kProgressRange = 0.6f, kProgressAfter = 0.9f;
// Erase has two copies and no middle step, so its first copy ends at the half.
constexpr float kProgressFirstHalf = 0.5f;

} // namespace

// The buffers hold one full chunk and are never resized by the steps. The initialisers build on
// each other in declaration order: raw_ needs bytesPerFrame_, and scratch_ takes its size from
// samples_.
SNSoundEditor::SNSoundEditor(SNSound& sound)
    : sound_(sound), channels_(sound.channels()), bytesPerFrame_(sound.getBytesPerFrame()),
      bits_(sound.bitRate()), isFloat_(sound.bufferIsFloat()), raw_(size_t(kChunkFrames) * bytesPerFrame_),
      samples_(size_t(kChunkFrames) * channels_), scratch_(samples_.size()), envelope_(kChunkFrames) {}

bool SNSoundEditor::perform(int action, SNFrameRange range, float parameter, uint64_t length,
                            platform::AudioFile& source, platform::AudioFile& target, bool inPlace,
                            bool& changed) {
    // Set before the switch, so that a failed or unknown action leaves it true as well; the gain
    // of 1 in place is the case that clears it.
    changed = true;
    const uint64_t l = range.location, e = range.end();
    switch (action) {
    case kSNEditTrim:
        setProgressValueEnd(kProgressAfter);
        return copySampleRange(range, &source, target, 0);
    // The tail moves forward over the erased range. With 100 frames and the range 20..30, frames
    // 0..20 go to 0 and frames 30..100 go to 20, which makes 90 frames. Erasing everything writes
    // nothing and still succeeds.
    case kSNEditErase: {
        bool ok = true;
        if (l > 0) {
            setProgressValueEnd(kProgressFirstHalf);
            ok = copySampleRange({0, l}, &source, target, 0);
        }
        if (ok && e < length) {
            setProgressValueEnd(kProgressAfter);
            ok = copySampleRange({e, length - e}, &source, target, l);
        }
        return ok;
    }
    // The range gives place and length of the silence, not source frames to replace. With 100
    // frames and the range 20..30, the source frames from 20 on land at 30, which makes 110
    // frames.
    case kSNEditInsertSilence: {
        bool ok = true;
        if (l > 0) {
            setProgressValueEnd(kProgressBefore);
            ok = copySampleRange({0, l}, &source, target, 0);
        }
        if (ok) {
            setProgressValueEnd(kProgressRange);
            ok = copySampleRange({l, range.length}, nullptr, target, l);
        }
        if (ok) {
            setProgressValueEnd(kProgressAfter);
            ok = copySampleRange({l, length - l}, &source, target, e);
        }
        return ok;
    }
    case kSNEditReverse:
        return betweenCopies(range, length, source, target,
                             [&] { return reverseSampleRange(range, source, target, l); });
    case kSNEditNormalize: {
        // Finding the peak needs a full pass over the range before the first frame is written, so
        // it takes the first part of the progress.
        setProgressValueEnd(kProgressBefore);
        const float peak = getPeakValueFromFile(source, range);
        // A failed or aborted peak pass answers 0, just like silence; without this test it would
        // end as a gain of 1 and be reported as a success.
        if (sound_.abortEditing()) return false;
        // A silent range stays as it is.
        const float gain = peak > 0 ? parameter / peak : 1;
        return applyGain(gain, false, range, length, source, target, inPlace, changed);
    }
    case kSNEditGainLimited:
    case kSNEditGain:
        return applyGain(parameter, action == kSNEditGainLimited, range, length, source, target, inPlace,
                         changed);
    case kSNEditFadeIn:
    case kSNEditFadeOut:
        return betweenCopies(range, length, source, target, [&] {
            return fadeIn(action == kSNEditFadeIn, parameter, range, source, target, l);
        });
    default:
        return false;
    }
}

// Head and tail keep their positions, so `middle` has to write exactly range.length frames at
// range.location. The first step that fails ends the edit. The guards around the copies are needed
// because copySampleRange answers false for an empty range.
template <typename Middle>
bool SNSoundEditor::betweenCopies(SNFrameRange range, uint64_t length, platform::AudioFile& source,
                                  platform::AudioFile& target, Middle&& middle) {
    const uint64_t l = range.location, e = range.end();
    if (l > 0) {
        setProgressValueEnd(kProgressBefore);
        if (!copySampleRange({0, l}, &source, target, 0)) return false;
    }
    setProgressValueEnd(kProgressRange);
    if (!middle()) return false;
    if (e < length) {
        setProgressValueEnd(kProgressAfter);
        if (!copySampleRange({e, length - e}, &source, target, e)) return false;
    }
    return true;
}

bool SNSoundEditor::applyGain(float gain, bool limiter, SNFrameRange range, uint64_t length,
                              platform::AudioFile& source, platform::AudioFile& target, bool inPlace,
                              bool& changed) {
    // The success with `changed` false tells the caller that nothing was written to the target.
    if (gain == 1) {
        // Nothing to change: the sound's own file stays; another target gets a plain copy.
        if (inPlace) {
            changed = false;
            return true;
        }
        setProgressValueEnd(kProgressAfter);
        return copySampleRange({0, length}, &source, target, 0);
    }
    return betweenCopies(range, length, source, target,
                         [&] { return multiplyGain(gain, limiter, range, source, target, range.location); });
}

// ---- Steps ----

bool SNSoundEditor::copySampleRange(SNFrameRange range, platform::AudioFile* source,
                                    platform::AudioFile& target, uint64_t targetPos) {
    if (!canStart(range)) return false;
    // Raw bytes pass through without a conversion to float, so frames outside the edited range
    // stay identical.
    return forEachChunk(range.length, [&](uint64_t done, uint32_t k) {
        if (source) {
            if (!readRaw(*source, range.location + done, k)) return false;
        } else {
            std::memset(raw_.data(), 0, size_t(k) * bytesPerFrame_);
        }
        return writeRaw(target, targetPos + done, k);
    });
}

bool SNSoundEditor::multiplyGain(float gain, bool limiter, SNFrameRange range, platform::AudioFile& source,
                                 platform::AudioFile& target, uint64_t targetPos) {
    if (!canStart(range)) return false;
    return forEachChunk(range.length, [&](uint64_t done, uint32_t k) {
        if (!readSamples(source, range.location + done, k)) return false;
        const uint32_t n = k * channels_;
        // The gain is the same for all channels, so the interleaved samples are treated as one
        // run. Clipping comes last to catch what the gain pushed out: 0.8 times 2 is 1.6 and is
        // written as 1.
        multiplyBufferByFactor(samples_.data(), n, 1, gain);
        if (limiter) atanBuffer(samples_.data(), n);
        clipBuffer(samples_.data(), n, 1);
        return writeSamples(target, targetPos + done, k);
    });
}

bool SNSoundEditor::fadeIn(bool fadeIn, float exponent, SNFrameRange range, platform::AudioFile& source,
                           platform::AudioFile& target, uint64_t targetPos) {
    if (!canStart(range)) return false;
    const auto n = double(range.length);
    return forEachChunk(range.length, [&](uint64_t done, uint32_t k) {
        if (!readSamples(source, range.location + done, k)) return false;
        // The envelope runs from 0 to 1 (or 1 to 0) across the whole range.
        const auto a = float(double(done) / n), b = float(double(done + k) / n);
        // Each chunk starts at the value where the one before ended. Over 32768 frames a fade-in
        // runs 0..0.5 and then 0.5..1, a fade-out 1..0.5 and then 0.5..0.
        applyFade(exponent, fadeIn ? a : 1 - a, fadeIn ? b : 1 - b, k);
        return writeSamples(target, targetPos + done, k);
    });
}

void SNSoundEditor::applyFade(float exponent, float start, float end, uint32_t frames) {
    float* samples = samples_.data();
    if (exponent == 1) {
        if (channels_ == 2)
            multiplyBuffersWithRamp(samples, samples + 1, frames, 2, start, end);
        else
            multiplyBufferWithRamp(samples, frames, 1, start, end);
        return;
    }
    // The factor j + 1 lets the last frame reach `end`, and the next chunk goes on one step later.
    // From 0 to 1 over 4 frames with exponent 2 the gains are 0.0625, 0.25, 0.5625 and 1.
    const float step = (end - start) / float(frames);
    for (uint32_t j = 0; j < frames; ++j)
        envelope_[j] = std::pow(start + float(j + 1) * step, exponent);
    for (uint32_t ch = 0; ch < channels_; ++ch)
        multiplyBuffers(samples + ch, envelope_.data(), frames, channels_);
}

// Reads chunks from the range's end backwards and writes them forwards. For 40000 frames at 0 the
// reads start at 23616, 7232 and 0, the writes at 0, 16384 and 32768. Source and target must be
// separate files, or the last read would meet frames already overwritten.
bool SNSoundEditor::reverseSampleRange(SNFrameRange range, platform::AudioFile& source,
                                       platform::AudioFile& target, uint64_t targetPos) {
    if (!canStart(range)) return false;
    return forEachChunk(range.length, [&](uint64_t done, uint32_t k) {
        // The last k frames not yet done, written one chunk after the other.
        if (!readRaw(source, range.end() - done - k, k)) return false;
        // Whole frames swap places, exact for every sample format.
        uint8_t* raw = raw_.data();
        // k is at least 1 here, so k - 1 cannot wrap; with an odd count the middle frame stays in
        // place.
        for (uint32_t i = 0, j = k - 1; i < j; ++i, --j)
            std::swap_ranges(raw + size_t(i) * bytesPerFrame_, raw + size_t(i + 1) * bytesPerFrame_,
                             raw + size_t(j) * bytesPerFrame_);
        return writeRaw(target, targetPos + done, k);
    });
}

float SNSoundEditor::getPeakValueFromFile(platform::AudioFile& source, SNFrameRange range) {
    if (!canStart(range)) return 0;
    float peak = 0;
    const bool complete = forEachChunk(range.length, [&](uint64_t done, uint32_t k) {
        if (!readSamples(source, range.location + done, k)) return false;
        peak = std::max(peak, getBufferAbsMax(samples_.data(), k * channels_));
        return true;
    });
    // The peak of a partly read range would be too low and the gain made from it too high, so it
    // is dropped.
    return complete ? peak : 0;
}

// ---- Chunks ----

template <typename Chunk> bool SNSoundEditor::forEachChunk(uint64_t frames, Chunk&& chunk) {
    // Progress continues from where the last step left it: from 0.3 towards 0.6, a step that is
    // half done shows 0.45.
    const float start = sound_.progressValue();
    for (uint64_t done = 0; done < frames;) {
        const auto k = uint32_t(std::min<uint64_t>(kChunkFrames, frames - done));
        sound_.setProgressValue(start + (progressValueEnd_ - start) * float(double(done) / double(frames)));
        // The flag outlives this step, so canStart refuses the steps that follow.
        if (!chunk(done, k)) sound_.setAbortEditing(true);
        if (sound_.abortEditing()) return false;
        done += k;
    }
    sound_.setProgressValue(progressValueEnd_);
    return true;
}

bool SNSoundEditor::canStart(SNFrameRange range) const {
    return range.length > 0 && !sound_.abortEditing() && bytesPerFrame_ > 0;
}

bool SNSoundEditor::readRaw(platform::AudioFile& source, uint64_t frame, uint32_t frames) {
    const uint32_t bytes = frames * bytesPerFrame_;
    uint32_t count = bytes;
    // `count` goes in as the wanted size and comes back as the size read; a short read counts as a
    // failure, since raw_ would still hold old bytes behind it.
    return source.readBytes(frame * bytesPerFrame_, count, raw_.data()) == platform::kNoErr && count == bytes;
}

bool SNSoundEditor::writeRaw(platform::AudioFile& target, uint64_t frame, uint32_t frames) {
    const uint32_t bytes = frames * bytesPerFrame_;
    uint32_t count = bytes;
    return target.writeBytes(frame * bytesPerFrame_, count, raw_.data()) == platform::kNoErr &&
           count == bytes;
}

void SNSoundEditor::rawToSamples(uint32_t frames) {
    const uint32_t n = frames * channels_;
    if (isFloat_)
        std::memcpy(samples_.data(), raw_.data(), size_t(n) * sizeof(float));
    else
        convertIntBufferToFloat(raw_.data(), bits_, samples_.data(), n, 1);
}

void SNSoundEditor::samplesToRaw(uint32_t frames) {
    const uint32_t n = frames * channels_;
    if (isFloat_)
        std::memcpy(raw_.data(), samples_.data(), size_t(n) * sizeof(float));
    else
        convertFloatBufferToInt(samples_.data(), scratch_.data(), raw_.data(), bits_, n);
}

bool SNSoundEditor::readSamples(platform::AudioFile& source, uint64_t frame, uint32_t frames) {
    if (!readRaw(source, frame, frames)) return false;
    rawToSamples(frames);
    return true;
}

// Overwrites raw_ with the converted samples, so the chunk's original bytes are gone afterwards.
bool SNSoundEditor::writeSamples(platform::AudioFile& target, uint64_t frame, uint32_t frames) {
    samplesToRaw(frames);
    return writeRaw(target, frame, frames);
}

} // namespace tonaro
