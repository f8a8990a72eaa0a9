/*
 * Sends each block to the node at the node's sample rate, lets it render, and writes the result
 * back at the engine's rate. pushInput converts on the way in and takeOutput on the way out; with
 * equal rates both skip resampling. One semaphore covers setNode and the whole render, so a node
 * cannot be swapped during a block. With no buffers or the mix at 0 the node still renders, but
 * its output is dropped.
 */
#include "Sonnery/Effects/SNEffectIAA.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "Sonnery/Input/SNInterAppAudio.h"
#include "Sonnery/Input/SNInterAppNode.h"
#include "Sonnery/SNBufferFunctions.h"
#include "Sonnery/Sonnery.h"

namespace tonaro {
namespace {

SNInterAppAudio* host() {
    Sonnery* root = Sonnery::instanceIfCreated();
    return root ? root->interAppAudio() : nullptr;
}

} // namespace

SNEffectIAA::SNEffectIAA() {
    timestamp_.mFlags = platform::kAudioTimeStampSampleTimeValid;
}

SNEffectIAA::~SNEffectIAA() {
    setNode(nullptr);
}

std::shared_ptr<SNInterAppNode> SNEffectIAA::node() const {
    platform::SemaphoreGuard lock(nodeLock_);
    return node_;
}

void SNEffectIAA::setNode(std::shared_ptr<SNInterAppNode> node) {
    // Declared before the lock, so it is destroyed after the lock is released, and with it perhaps
    // the old node.
    std::shared_ptr<SNInterAppNode> old;
    platform::SemaphoreGuard lock(nodeLock_);
    SNInterAppAudio* iaa = host();
    if (node_ && node_->audioUnit() && iaa) iaa->disconnectNode(node_);
    old = std::exchange(node_, std::move(node));
    timestamp_.mSampleTime = 0;
    if (!node_) return;
    // Reserved before connecting and with rendering locked out, because renderBuffer gives up on a
    // block larger than the resampling capacity.
    bufferList_.reserve(SNRenderScratch::kMaxNodeFrames);
    resampled_.reserve(SNRenderScratch::kMaxNodeFrames);
    if (iaa) iaa->connectNode(node_);
}

uint32_t SNEffectIAA::getId() const {
    const auto n = node();
    return n ? n->nodeId() : 0;
}

bool SNEffectIAA::isSilent() {
    platform::SemaphoreGuard lock(nodeLock_);
    return !node_ || !node_->audioUnit() || silence_;
}

void SNEffectIAA::renderBuffer(float** io, uint32_t length) {
    platform::SemaphoreGuard lock(nodeLock_);
    SNInterAppNode* node = node_.get();
    if (!node || !node->audioUnit()) return; // the bus's audio passes unchanged
    const uint32_t channels = std::clamp<uint32_t>(this->channels(), 1, kMaxChannels);
    const double ratio = double(node->sampleRate()) / double(Sonnery::currentEngineSampleRate());
    // Frames at the node's rate, rounded up: a node at 44100 Hz under an engine at 48000 Hz turns
    // 512 frames into 470.4, so 471.
    const uint32_t n = ratio == 1.0 ? length : uint32_t(std::ceil(ratio * length));
    const bool mixIn = io && io[0] && dryWet() > 0.0f;
    platform::AudioBufferList* list = bufferList_.list(n, channels);
    if (!list || length > resampled_.capacity()) return;
    if (mixIn) pushInput(*node, io, length, n, ratio);
    timestamp_.mSampleTime += double(length); // engine frames, before rendering
    uint32_t flags = 0;
    const platform::OSStatus status = node->renderUnit(&flags, &timestamp_, 0, n, list);
    if (status != platform::kNoErr) {
        silence_ = true; // the bus keeps its audio
        return;
    }
    if (!mixIn) return;
    takeOutput(io, channels, length, n, ratio);
    // Judges the first channel after the output was written to it, so silent output counts, not
    // silent input.
    silenceCheck_.check(io[0], length, silence_);
}

void SNEffectIAA::pushInput(SNInterAppNode& node, float** io, uint32_t length, uint32_t n, double ratio) {
    float* input[kMaxChannels] = {io[0], channels() > 1 && io[1] ? io[1] : io[0]};
    if (ratio == 1.0) {
        node.receiveBuffer(input, n);
        return;
    }
    // The channel after the two audio ones is work space for positions; takeOutput uses it again
    // once the node has received the input.
    float* positions = resampled_.channel(kMaxChannels);
    for (uint32_t c = 0; c < kMaxChannels; ++c)
        resampleBuffer(input[c], length, resampled_.channel(c), n, positions, 0.0f, 1.0 / ratio);
    node.receiveBuffer(resampled_.channelPointers(), n);
}

void SNEffectIAA::takeOutput(float** io, uint32_t channels, uint32_t length, uint32_t n, double ratio) {
    float* positions = resampled_.channel(kMaxChannels);
    for (uint32_t c = 0; c < channels; ++c) {
        if (!io[c]) continue;
        // Equal rates mean that n equals length, so a plain copy fits.
        if (ratio == 1.0)
            std::memcpy(io[c], bufferList_.channel(c), length * sizeof(float));
        else
            resampleBuffer(bufferList_.channel(c), n, io[c], length, positions, 0.0f, ratio);
    }
}

} // namespace tonaro
