#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/AudioTypes.h"

namespace tonaro {

/** Grow-only float channel buffers and a non-interleaved buffer list over them, sized off
    the audio thread so that the render passes that use them allocate nothing. The owner
    guards reserve against a render in progress. */
class SNRenderScratch final {
public:
    /** Frames of the largest engine block. */
    static constexpr uint32_t kMaxEngineFrames = 4096;
    /** Frames a node renders for the largest block at the largest rate ratio (96000 to
        44100 Hz), with the guard sample of the interpolation. */
    static constexpr uint32_t kMaxNodeFrames = (kMaxEngineFrames * 96000 + 44099) / 44100 + 1;

    explicit SNRenderScratch(uint32_t channels);
    SNRenderScratch(const SNRenderScratch&) = delete;
    SNRenderScratch& operator=(const SNRenderScratch&) = delete;

    /** Not audio thread. Grows every channel to at least `frames` floats. */
    void reserve(uint32_t frames);
    uint32_t capacity() const { return capacity_; }
    uint32_t channels() const { return uint32_t(channels_.size()); }

    /** Audio thread. The list of the first `buffers` channels (all when 0) with `frames`
        frames in each; nullptr when that is beyond the capacity. */
    platform::AudioBufferList* list(uint32_t frames, uint32_t buffers = 0);
    /** Audio thread. Channel `c`, `capacity()` floats. */
    float* channel(uint32_t c) { return channels_[c].data(); }
    /** Audio thread. The channel pointers (for calls that take float**). */
    float** channelPointers() { return pointers_.data(); }

private:
    std::vector<std::vector<float>> channels_;
    std::vector<float*> pointers_;
    std::unique_ptr<uint8_t[]> listBytes_;
    uint32_t capacity_ = 0;
};

} // namespace tonaro
