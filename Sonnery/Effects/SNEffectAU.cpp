/*
 * Runs the bus signal through a hosted unit: the block goes to the node as input, the node renders
 * into output_, and a successful result overwrites the bus. Two semaphores guard node_: control
 * calls use nodeLock_, while rendering and isSilent use nodeRenderLock_, so a render does not wait
 * for a preset call to release nodeLock_. setNode takes both, nodeLock_ first. silence_ carries
 * the outcome of a render to isSilent.
 */
#include "Sonnery/Effects/SNEffectAU.h"

#include <algorithm>
#include <cstdio>
#include <istream>
#include <ostream>
#include <utility>

#include "Sonnery/Input/SNAudioUnitExt.h"
#include "Sonnery/Input/SNAudioUnitExtNode.h"
#include "Sonnery/SNBufferFunctions.h"
#include "Sonnery/Sonnery.h"

namespace tonaro {

using platform::SemaphoreGuard;

SNEffectAU::SNEffectAU() {
    for (auto& channel : output_) channel.assign(kSNMaxFramesPerBlock, 0.0f);
    bufferAllocated_ = kSNMaxFramesPerBlock;
    // Marks the sample time as the only valid field of the time stamp.
    timestamp_.mFlags = platform::kAudioTimeStampSampleTimeValid;
}

SNEffectAU::~SNEffectAU() { setNode(nullptr); }

std::shared_ptr<SNAudioUnitExtNode> SNEffectAU::node() const {
    SemaphoreGuard lock(nodeLock_);
    return node_;
}

void SNEffectAU::setNode(std::shared_ptr<SNAudioUnitExtNode> node) {
    // Declared outside the block so that the reference to a replaced node, perhaps its last, is
    // dropped after both locks are free.
    std::shared_ptr<SNAudioUnitExtNode> old;
    {
        SemaphoreGuard outer(nodeLock_);
        SemaphoreGuard inner(nodeRenderLock_);
        if (node_ && node_ != node) {
            Sonnery* root = Sonnery::instanceIfCreated();
            if (SNAudioUnitExt* host = root ? root->audioUnitExt() : nullptr) host->disconnectNode(node_);
        }
        old = std::exchange(node_, std::move(node)); // the same node again stays as it is
        timestamp_.mSampleTime = 0;
    }
}

bool SNEffectAU::isInitialized() const {
    auto n = node();
    return n && n->isInitialized();
}

uint32_t SNEffectAU::getId() const {
    auto n = node();
    return n ? n->blueprintId() : 0;
}

bool SNEffectAU::isSilent() {
    if (!enabled()) return true;
    SemaphoreGuard lock(nodeRenderLock_);
    if (!node_ || !node_->initialized()) return true;
    return silence_ && !node_->valueWaiting(); // a waiting value is taken as the unit renders
}

void SNEffectAU::renderBuffer(float** buffer, uint32_t length) {
    // The mix is only a switch here: at 0 the unit is not run, and at a higher value its output
    // replaces the bus without dry or wet gains.
    if (!buffer || !buffer[0] || dryWet() == 0.0f) return;
    const uint32_t channels = std::clamp<uint32_t>(this->channels(), 1, kMaxChannels);
    SemaphoreGuard lock(nodeRenderLock_);
    if (!node_ || !node_->initialized()) {
        silence_ = true;
        return;
    }
    // Must come before the list is filled, as resize can move the samples whose addresses the list
    // takes.
    if (bufferAllocated_ < length) { // only past the engine's largest block
        for (auto& channel : output_) channel.resize(length);
        bufferAllocated_ = length;
    }
    // The node gets two pointers even for a mono bus; without a right channel the left one serves
    // twice. The buffer array must therefore have two entries, the second of which may be null.
    float* input[kMaxChannels] = {buffer[0], buffer[1] ? buffer[1] : buffer[0]};
    node_->receiveBuffer(input, length);
    // An AudioBufferList ends in a variable-length array, so aligned raw bytes on the stack give
    // room for two buffers without a heap allocation.
    alignas(platform::AudioBufferList) uint8_t listBytes[platform::AudioBufferList::byteSizeFor(kMaxChannels)];
    auto* list = reinterpret_cast<platform::AudioBufferList*>(listBytes);
    list->mNumberBuffers = channels;
    for (uint32_t c = 0; c < channels; ++c)
        list->mBuffers[c] = {1, uint32_t(length * sizeof(float)), output_[c].data()};
    timestamp_.mSampleTime += double(length); // the first render after setNode carries the frame count
    bool unitSilent = false;
    const platform::OSStatus status = node_->renderToBuffer(list, length, &timestamp_, true, &unitSilent);
    if (status != platform::kNoErr) {
        silence_ = true; // the bus keeps its input
        return;
    }
    for (uint32_t c = 0; c < channels; ++c)
        if (buffer[c]) std::copy_n(output_[c].data(), length, buffer[c]);
    // The bus now holds the unit's output, so both branches judge that. In the second, quietTail_
    // stands left of || so that it sees every block that gets there, even one the unit flags as
    // silent.
    if (!node_->embedded() || node_->renderingOffline())
        silenceCheck_.check(buffer[0], length, silence_);
    else
        silence_ = quietTail_.ended(node_->inputMarkedSilent(), buffer, channels, length, sampleRate()) || unitSilent;
}

// Writes neither a length nor the mix, which is why setParams takes everything in the stream as
// state.
void SNEffectAU::getParams(std::ostream& out) const {
    auto n = node();
    if (!n) return;
    const std::vector<uint8_t> state = n->saveState(false);
    if (!state.empty()) out.write(reinterpret_cast<const char*>(state.data()), std::streamsize(state.size()));
}

void SNEffectAU::setParams(std::istream& in) {
    const uint32_t length = getStreamLength(in);
    std::vector<uint8_t> bytes(length);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(length))) return;
    SemaphoreGuard lock(nodeLock_);
    if (!node_) return;
    node_->loadState(bytes.data(), bytes.size());
    // Set after loading: restored state counts neither as a factory preset nor as modified.
    node_->setIsFactoryPreset(false);
    node_->setIsPresetModified(false);
}

// Preset name and flags live in the node

std::string SNEffectAU::presetName() const {
    // node() locks only while copying the pointer; the copy keeps the node alive through the call,
    // even if setNode replaces it meanwhile.
    auto n = node();
    return n ? n->presetName() : std::string();
}

void SNEffectAU::setPresetName(std::string name) {
    if (auto n = node()) n->setPresetName(std::move(name));
}

bool SNEffectAU::isFactoryPreset() const {
    auto n = node();
    return n && n->isFactoryPreset();
}

void SNEffectAU::setIsFactoryPreset(bool v) {
    if (auto n = node()) n->setIsFactoryPreset(v);
}

bool SNEffectAU::isPresetModified() const {
    auto n = node();
    return n && n->isPresetModified();
}

void SNEffectAU::setIsPresetModified(bool v) {
    if (auto n = node()) n->setIsPresetModified(v);
}

// Forwarded calls

std::vector<std::string> SNEffectAU::getFactoryPresetNames() const {
    // Held for the whole call, so setNode waits until the node has answered.
    SemaphoreGuard lock(nodeLock_);
    return node_ ? node_->getFactoryPresetNames() : std::vector<std::string>();
}

bool SNEffectAU::loadFactoryPreset(const std::string& name) {
    SemaphoreGuard lock(nodeLock_);
    return node_ && node_->loadFactoryPreset(name);
}

std::string SNEffectAU::getNameOfParameter(uint32_t id) const {
    SemaphoreGuard lock(nodeLock_);
    return node_ ? node_->getNameOfParameter(id) : std::string();
}

float SNEffectAU::getValueOfParameter(uint32_t id) const {
    SemaphoreGuard lock(nodeLock_);
    return node_ ? node_->getValueOfParameter(id) : 0.0f;
}

std::string SNEffectAU::getStringForValue(float value, uint32_t id) const {
    SemaphoreGuard lock(nodeLock_);
    if (node_) return node_->getStringForValue(value, id);
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", double(value));
    return text;
}

// Without a node both conversions return their input, so a round trip gives back the value.
float SNEffectAU::normalizeValue(float value, uint32_t id) const {
    SemaphoreGuard lock(nodeLock_);
    return node_ ? node_->normalizeValue(value, id) : value;
}

float SNEffectAU::denormalizeValue(float value, uint32_t id) const {
    SemaphoreGuard lock(nodeLock_);
    return node_ ? node_->denormalizeValue(value, id) : value;
}

void SNEffectAU::setParameter(uint32_t id, float value, bool onlyIfChanged) {
    // Not under the node lock: the value may wake the engine, which takes the render lock.
    if (const auto n = node()) n->setParameter(id, value, onlyIfChanged);
}

} // namespace tonaro
