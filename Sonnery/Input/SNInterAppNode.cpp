/*
 * Wraps one remote audio unit: creates it, sets its stream format, starts, restarts and disposes
 * it, and carries audio and MIDI. Life-cycle calls take audioUnitLock_, while renderUnit() and
 * sendMidi() take no lock: they count themselves in rendersInFlight_ and read an atomic copy of
 * the unit pointer. For effects, receiveBuffer() stores a block that copyBufferToABL() hands over
 * once. createAudioUnit() has to come before initialize(), which does nothing without a unit.
 */
#include "Sonnery/Input/SNInterAppNode.h"

#include <algorithm>
#include <cstring>
#include <thread>

#include "Sonnery/SNBufferFunctions.h"

namespace tonaro {
namespace {

using platform::AudioUnitScope;

// In these channel messages the high four bits are the kind and the low four the channel: note on
// for channel 3 is 0x90 + 2 = 0x92.
constexpr uint8_t kNoteOn = 0x90;
constexpr uint8_t kNoteOff = 0x80;
constexpr uint8_t kPolyPressure = 0xA0;
constexpr uint8_t kControlChange = 0xB0;
constexpr uint8_t kProgramChange = 0xC0;
constexpr uint8_t kChannelPressure = 0xD0;
constexpr uint8_t kPitchBend = 0xE0;
constexpr uint8_t kDataMask = 0x7F;
constexpr uint8_t kAllNotesOff = 123;
constexpr uint8_t kKeyCount = 128;
constexpr uint32_t kMusicEffectTypeBit = 4; // 'auri' | 4 == 'aurm'

/** Channel 1..16 as 0..15; anything else is 0. */
uint8_t midiChannel(uint8_t channel) {
    return channel >= 1 && channel <= 16 ? uint8_t(channel - 1) : 0;
}

platform::AudioStreamBasicDescription streamFormat(float rate) {
    platform::AudioStreamBasicDescription f;
    f.mSampleRate = rate;
    f.mFormatID = platform::kAudioFormatLinearPCM;
    f.mFormatFlags = platform::kAudioFormatFlagIsFloat | platform::kAudioFormatFlagIsPacked |
                     platform::kAudioFormatFlagIsNonInterleaved;
    // With non-interleaved audio the byte sizes describe one channel's buffer, so a frame has 4
    // bytes although there are two channels.
    f.mBytesPerPacket = 4;
    f.mFramesPerPacket = 1;
    f.mBytesPerFrame = 4;
    f.mChannelsPerFrame = 2;
    f.mBitsPerChannel = 32;
    return f;
}

} // namespace

SNInterAppNode::~SNInterAppNode() {
    setEnabled(false);
    uninitialize();
}

int SNInterAppNode::typeOfComponentType(uint32_t componentType) {
    switch (componentType) {
    case platform::kAudioUnitType_RemoteGenerator: return kGenerator;
    case platform::kAudioUnitType_RemoteInstrument: return kInstrument;
    case platform::kAudioUnitType_RemoteEffect: return kEffect;
    case platform::kAudioUnitType_RemoteMusicEffect: return kMusicEffect;
    default: return -1;
    }
}

// The type is part of the hashed text, so an app that publishes an instrument and an effect under
// one name gets a different text for each. An empty name gives 0, the id that getNodeWithId()
// treats as no node.
uint32_t SNInterAppNode::idForName(const std::string& name, uint32_t componentType) {
    if (name.empty()) return 0;
    return getHash((name + std::to_string(componentType)).c_str());
}

bool SNInterAppNode::acceptsMidi() const {
    // Setting the bit maps the instrument code onto the music effect code and leaves the latter
    // unchanged, so one comparison accepts both.
    return (compDesc_.componentType | kMusicEffectTypeBit) == platform::kAudioUnitType_RemoteMusicEffect;
}

bool SNInterAppNode::hasInput() const {
    return compDesc_.componentType == platform::kAudioUnitType_RemoteEffect ||
           compDesc_.componentType == platform::kAudioUnitType_RemoteMusicEffect;
}

std::string SNInterAppNode::getTextureFileName() const {
    // The signed cast shows in the name: an id of 0xFFFFFFFF gives "IAA-1". Without it, ids from
    // 0x80000000 up would get other file names.
    return "IAA" + std::to_string(int32_t(nodeId_));
}

std::string SNInterAppNode::description() const {
    return "<SNInterAppNode | name=" + name_ + " | type=" + std::to_string(type_) + ">";
}

void SNInterAppNode::setSampleRate(float rate) {
    if (rate == sampleRate()) return;
    sampleRate_.store(rate, std::memory_order_relaxed);
    // Without a unit this does nothing; the stored rate is then picked up by initialize().
    startAndReinitialize(true);
}

// The unit's life cycle

bool SNInterAppNode::createAudioUnit() {
    platform::SemaphoreGuard lock(audioUnitLock_);
    if (!unit_) {
        unit_ = platform::InterAppAudioRegistry::shared().newInstance(comp_);
        if (unit_ && hasInput()) {
            platform::SemaphoreGuard buffers(bufferLock_);
            buffer_.reserve(SNRenderScratch::kMaxNodeFrames);
        }
        // Publishes the unit to the threads that read it without audioUnitLock_, after the input
        // buffer has been reserved.
        audioUnit_.store(unit_.get(), std::memory_order_release);
    }
    return unit_ != nullptr;
}

// Called with audioUnitLock_ held and before the unit is initialised, as an initialised audio unit
// does not accept a new stream format.
void SNInterAppNode::initAudioFormat() {
    if (!unit_) return;
    const auto format = streamFormat(sampleRate());
    unit_->setStreamFormat(AudioUnitScope::Output, format);
    unit_->setSampleRate(AudioUnitScope::Output, format.mSampleRate);
    if (hasInput()) {
        unit_->setStreamFormat(AudioUnitScope::Input, format);
        unit_->setSampleRate(AudioUnitScope::Input, format.mSampleRate);
    }
}

void SNInterAppNode::initialize() {
    platform::SemaphoreGuard lock(audioUnitLock_);
    if (!unit_) return;
    restarting_.store(true);
    initAudioFormat();
    unit_->initialize(); // a unit that fails simply makes no sound
    unit_->start();
    // Makes the next startAndReinitialize() a plain start, since the unit has just been set up.
    justCreated_ = true;
    restarting_.store(false);
    // Comes last, so that render passes leave the node out until its unit has been started.
    setEnabled(true);
}

void SNInterAppNode::startAndReinitialize(bool reinitialize) {
    platform::SemaphoreGuard lock(audioUnitLock_);
    if (!unit_) return;
    if (!reinitialize || justCreated_ || restarting()) {
        unit_->start();
    } else {
        // While this is set, render passes and the connection listener skip the node, because the
        // unit has to be uninitialised for the format to be set again.
        restarting_.store(true);
        unit_->uninitialize();
        initAudioFormat();
        unit_->initialize();
        unit_->start();
        restarting_.store(false);
    }
    justCreated_ = false;
}

void SNInterAppNode::stop() {
    platform::SemaphoreGuard lock(audioUnitLock_);
    if (unit_) unit_->stop();
}

void SNInterAppNode::uninitialize() {
    // A second call that arrives while one is running, from another thread or from within the
    // shutdown, returns at once.
    if (uninitializing_.exchange(true)) return;
    setEnabled(false);
    // Declared outside the locked block, so the unit's destructor runs at the end of the function
    // without audioUnitLock_ held.
    std::unique_ptr<platform::InterAppAudioUnit> disposed;
    {
        platform::SemaphoreGuard lock(audioUnitLock_);
        if (unit_) {
            // The pointer has to be cleared before the wait: callers arriving later find null, so
            // the count can drain.
            audioUnit_.store(nullptr);
            // A render that saw the unit finishes before it is disposed.
            while (rendersInFlight_.load() != 0) std::this_thread::yield();
            unit_->stop();
            unit_->uninitialize();
            disposed = std::move(unit_);
        }
    }
    uninitializing_.store(false);
}

void SNInterAppNode::setRenderingOffline(bool offline) {
    platform::SemaphoreGuard lock(audioUnitLock_);
    if (unit_) unit_->setOfflineRender(offline ? 1 : 0);
}

bool SNInterAppNode::openApp() {
    std::string url;
    {
        platform::SemaphoreGuard lock(audioUnitLock_);
        if (!unit_ || unit_->peerURL(&url) != platform::kNoErr) return false;
    }
    // Runs after the lock is released, and the lambda owns a copy of the URL, so it does not
    // depend on this call's locals.
    runOnMainThreadWithoutDeadlocking([url] { platform::InterAppAudioRegistry::shared().openURL(url); });
    return true;
}

platform::OSStatus SNInterAppNode::renderUnit(uint32_t* flags, const platform::AudioTimeStamp* timeStamp,
                                              uint32_t bus, uint32_t frames, platform::AudioBufferList* data) {
    // The count goes up before the pointer is read. Either uninitialize() sees the count and
    // waits, or this call sees the null pointer; in the reverse order the unit could vanish
    // between the read and the render.
    rendersInFlight_.fetch_add(1);
    platform::InterAppAudioUnit* unit = audioUnit_.load();
    const platform::OSStatus status =
        unit ? unit->render(flags, timeStamp, bus, frames, data) : platform::kAudioUnitErr_Uninitialized;
    rendersInFlight_.fetch_sub(1);
    return status;
}

// MIDI

void SNInterAppNode::sendMidi(uint8_t status, uint8_t data1, uint8_t data2) {
    if (!acceptsMidi()) return;
    rendersInFlight_.fetch_add(1); // keeps the unit from being disposed meanwhile
    // Data bytes have seven bits, and larger values wrap rather than clamp: 200 is sent as 72.
    if (platform::InterAppAudioUnit* unit = audioUnit_.load())
        unit->midiEvent(status, uint8_t(data1 & kDataMask), uint8_t(data2 & kDataMask), 0);
    rendersInFlight_.fetch_sub(1);
}

void SNInterAppNode::setKey(uint8_t key, bool down, float velocity, uint8_t channel) {
    // Velocity is limited to 0..1, then scaled and truncated: 0.5 * 127 = 63.5 is sent as 63.
    const float v = velocity > 0.0f ? std::min(velocity, 1.0f) : 0.0f; // NaN: 0
    sendMidi(uint8_t((down ? kNoteOn : kNoteOff) + midiChannel(channel)), key, uint8_t(v * 127.0f));
}

void SNInterAppNode::setPitchbend(uint16_t value, uint8_t channel) {
    // Splits a 14-bit value, low seven bits first: the centre 8192 becomes 0 and 64. Bits above
    // the fourteenth are dropped.
    sendMidi(uint8_t(kPitchBend + midiChannel(channel)), uint8_t(value & kDataMask), uint8_t((value >> 7) & kDataMask));
}

void SNInterAppNode::setAftertouch(uint8_t value, uint8_t channel) {
    sendMidi(uint8_t(kChannelPressure + midiChannel(channel)), value, 0);
}

void SNInterAppNode::setPolyAftertouch(uint8_t value, uint8_t key, uint8_t channel) {
    // The message carries the key first, the reverse of this method's parameter order.
    sendMidi(uint8_t(kPolyPressure + midiChannel(channel)), key, value);
}

void SNInterAppNode::setProgramChange(uint8_t program, uint8_t channel) {
    sendMidi(uint8_t(kProgramChange + midiChannel(channel)), program, 0);
}

void SNInterAppNode::setCC(uint8_t controller, uint8_t value, uint8_t channel) {
    sendMidi(uint8_t(kControlChange + midiChannel(channel)), controller, value);
}

// Sends controller 123 and then a note off for each of the 128 keys, so a unit that ignores the
// controller still gets the releases. The bare status bytes address the first channel.
void SNInterAppNode::releaseAllKeys() {
    sendMidi(kControlChange, kAllNotesOff, 0);
    for (uint8_t key = 0; key < kKeyCount; ++key) sendMidi(kNoteOff, key, 0);
}

// Effect input

void SNInterAppNode::receiveBuffer(float** buffers, uint32_t frames) {
    if (!buffers) return;
    platform::SemaphoreGuard lock(bufferLock_);
    // Frames beyond the reserved capacity are dropped. A new push overwrites a block that was not
    // fetched yet; nothing is queued.
    const uint32_t n = std::min(frames, buffer_.capacity()); // reserved when the unit was created
    for (uint32_t c = 0; c < kChannels; ++c)
        if (buffers[c]) std::memcpy(buffer_.channel(c), buffers[c], n * sizeof(float));
    bufferLength_ = n;
}

// Fills the list with the stored block and pads with silence: 256 stored frames for a request of
// 512 give 256 copied and 256 zeroed. If fewer are requested than stored, the rest is discarded.
void SNInterAppNode::copyBufferToABL(platform::AudioBufferList* list, uint32_t frames) {
    if (!list) return;
    const uint32_t count = std::min<uint32_t>(list->mNumberBuffers, kChannels);
    auto zero = [&](uint32_t from) {
        for (uint32_t c = 0; c < count; ++c)
            if (from < frames) std::memset(static_cast<float*>(list->mBuffers[c].mData) + from, 0,
                                           (frames - from) * sizeof(float));
    };
    if (bufferLength_ == 0) { // unlocked read, as pushes only ever make it non-zero
        zero(0);
        return;
    }
    platform::SemaphoreGuard lock(bufferLock_);
    // Read again under the lock, as a push may have changed the length since the check above.
    const uint32_t m = std::min(frames, bufferLength_.load());
    for (uint32_t c = 0; c < count; ++c) std::memcpy(list->mBuffers[c].mData, buffer_.channel(c), m * sizeof(float));
    zero(m);
    // Marks the block as used, so a further pull without a new push yields silence instead of
    // repeating it.
    bufferLength_ = 0;
}

} // namespace tonaro
