/*
 * Grows zeroed per-channel float storage in reserve, then points one reused buffer list into it,
 * so a successful call to list overwrites the previous result.
 */
#include "Sonnery/SNRenderScratch.h"

namespace tonaro {

SNRenderScratch::SNRenderScratch(uint32_t channels)
    : channels_(channels), pointers_(channels, nullptr),
      listBytes_(new uint8_t[platform::AudioBufferList::byteSizeFor(channels)]()) {}

void SNRenderScratch::reserve(uint32_t frames) {
    if (frames <= capacity_) return;
    for (size_t c = 0; c < channels_.size(); ++c) {
        channels_[c].assign(frames, 0.0f);
        // Growing can move the samples, so the cached pointer is taken again.
        pointers_[c] = channels_[c].data();
    }
    capacity_ = frames;
}

platform::AudioBufferList* SNRenderScratch::list(uint32_t frames, uint32_t buffers) {
    if (frames > capacity_ || channels_.empty()) return nullptr;
    auto* abl = reinterpret_cast<platform::AudioBufferList*>(listBytes_.get());
    // With 2 channels, asking for 0 or 5 buffers gives 2.
    abl->mNumberBuffers = buffers == 0 || buffers > channels_.size() ? uint32_t(channels_.size()) : buffers;
    for (uint32_t c = 0; c < abl->mNumberBuffers; ++c)
        abl->mBuffers[c] = {1, uint32_t(frames * sizeof(float)), channels_[c].data()};
    return abl;
}

} // namespace tonaro
