/*
 * Carries one note from its start record to its return to the pool. Starting copies the record and
 * builds a processor in the preallocated buffer, or restarts the one still there; rendering and
 * level queries are forwarded to it. Releases and stops pass through changeState, where the
 * processor can refuse, while recycling frees the voice regardless. The owner is told when a voice
 * begins to stop and when it ends.
 */
#include "sonvar/core/Voice.h"

#include <cstring>

#include "sonvar/core/VoiceManager.h"
#include "sonvar/core/VoiceProcessor.h"
#include "sonvar/voice/ZoneProcessor.h"

namespace Sonvar {

namespace {

void* newZeroedVoiceBuffer(int32_t size) {
    return size > 0 ? new uint8_t[size_t(size)]() : nullptr;
}

} // namespace

Voice::Voice(int32_t processorBufferSize)
    : buffer_(newZeroedVoiceBuffer(processorBufferSize)), bufferSize_(processorBufferSize > 0 ? processorBufferSize : 0) {
    // The pool's stacks hand back only the node, and this pointer leads from the node to its
    // voice.
    poolNode.voice = this;
}

Voice::~Voice() {
    // The processor lives inside the buffer, so its destructor has to run before the buffer is
    // deleted.
    destroyProcessor();
    setOwner(nullptr);
    delete[] static_cast<uint8_t*>(buffer_);
    delete[] static_cast<uint8_t*>(scratch_);
}

bool Voice::start(const VoiceStartInfo& record, int32_t startArg) {
    ZoneProcessor* zone = record.zone;
    if (zone == nullptr) return false;
    info_ = record;
    // The fields from here on overwrite what the record brought, so they must follow the copy.
    // Stopping and recycled are reset because the voice may have served an earlier note.
    info_.keyLow = zone->getKeyLow();
    info_.keyHigh = zone->getKeyHigh();
    info_.zoneValueA = zone->startValueA();
    info_.zoneValueB = zone->startValueB(record, startArg);
    info_.voice = this;
    info_.stopping = false;
    info_.recycled = false;
    if (zone->getVoiceProcessorSize() > bufferSize_) {
        // Growing the buffer would allocate on the audio thread: the voice is refused and goes
        // back to the pool with the block's finished voices.
        destroyProcessor();
        state_ = kFree;
        return false;
    }
    if (processor_ != nullptr)
        processor_->restart(record, startArg);
    else
        processor_ = zone->createVoiceProcessor(buffer_, *this, info_);
    // Cleared only after the processor has been built or restarted, so that it can still read both
    // fields from the record it was given.
    info_.stolenVoice = nullptr;
    info_.zoneField4 = 0;
    setState(info_.initialState);
    return true;
}

bool Voice::changeState(int32_t state) {
    // Without a processor each change is accepted. On a refusal state_ keeps its old value.
    if (processor_ != nullptr && !processor_->changeState(state)) return false;
    state_ = state;
    return true;
}

void Voice::setState(int32_t state) {
    // The flags are set before the processor is asked, so a refusal leaves the state alone but not
    // the flags. A voice in state 0 asked for 2 gets released set and then asks for 7.
    if (state == kReleased) info_.released = true;
    if (state_ == kStarting && state == kReleased) state = kReleasedEarly;
    if (state_ == kReleased && state == kPlaying) {
        info_.released = false;
        info_.resumedFromRelease = true;
    }
    changeState(state);
}

void Voice::release(bool fade, float releaseVelocity) {
    info_.releaseVelocity = releaseVelocity;
    if (fade && processor_ != nullptr) processor_->fadeOut();
    info_.released = true;
    changeState(state_ == kStarting ? kReleasedEarly : kReleased);
}

void Voice::stop(int32_t flags) {
    // The owner counts a voice as stopping once, however often it is stopped.
    if (owner_ != nullptr && !info_.stopping) owner_->voiceStopping(this);
    info_.stopping = true;
    if ((flags & kHardStopFlag) != 0) {
        // A repeated hard stop is not passed to the processor again.
        if (state_ != kHardStop) changeState(kHardStop);
        return;
    }
    if (state_ == kSoftStop) return;
    if (info_.playRelease) {
        // A stop brings no key-up velocity, so the note's own velocity takes its place.
        info_.releaseVelocity = info_.velocity;
        info_.released = true;
        changeState(state_ == kStarting ? kReleasedEarly : kReleased);
    } else {
        changeState(kSoftStop);
    }
}

void Voice::kill() {
    changeState(kHardStop);
}

void Voice::recycle() {
    if (state_ != kFree) changeState(kFree);
    // The owner is told while the voice still holds its reference to it; dropping the owner first
    // could delete the manager before this call.
    if (owner_ != nullptr) owner_->voiceEnded(this);
    info_.recycled = true;
    destroyProcessor();
    state_ = kFree; // free whatever the processor answered: the pool has it back
    setOwner(nullptr);
}

void Voice::destroyProcessor() {
    if (processor_ == nullptr) return;
    processor_->~VoiceProcessor(); // built in place: the buffer stays
    processor_ = nullptr;
}

void Voice::setOwner(VoiceManager* manager) {
    if (manager == owner_) return;
    // The new manager is retained and stored before the old one is released, so whatever that
    // release sets off already sees the new owner.
    if (manager != nullptr) manager->retain();
    VoiceManager* old = owner_;
    owner_ = manager;
    if (old != nullptr) old->release();
}

void Voice::process(BlockContext& context, int32_t offset, int32_t count) {
    if (processor_ != nullptr) processor_->process(context, offset, count, *this);
}

double Voice::getPitch() const {
    // Key 60 with a processor offset of 0.5 gives 60.5; without a processor it is the plain key.
    return info_.key + (processor_ != nullptr ? processor_->getPitchOffset(info_.key) : 0.0);
}

void Voice::reserveScratch(int32_t size) {
    // The buffer only grows. Growing does not carry the old contents over, and pointers taken
    // earlier from scratch() become stale.
    if (size <= scratchSize_) return;
    delete[] static_cast<uint8_t*>(scratch_);
    scratch_ = newZeroedVoiceBuffer(size);
    scratchSize_ = size;
}

void Voice::setVelocity(double velocity) {
    info_.velocity = float(velocity);
    info_.releaseVelocity = float(velocity);
}

float Voice::getAmplitude() const {
    return processor_ != nullptr ? processor_->level() : 0.0f;
}

double Voice::getProcessorValue(int32_t index) const {
    if (processor_ == nullptr) return 0.0;
    // Any index other than 0 reads the second value.
    return index == 0 ? processor_->firstValue() : processor_->secondValue();
}

int32_t Voice::getProcessorField() const {
    return processor_ != nullptr ? processor_->field() : 0;
}

float Voice::getReportField(int32_t index) const {
    return processor_ != nullptr ? processor_->reportField(index) : 0.0f;
}

} // namespace Sonvar
