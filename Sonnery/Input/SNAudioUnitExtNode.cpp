/*
 * Wraps one Audio Unit through its life and feeds it audio, MIDI and host timing.
 * createAudioUnitAsync obtains the unit, finishInstantiation stores it, initialize sets formats
 * and caches its blocks, and renderToBuffer calls the cached render block until
 * releaseAudioUnitBrutally lets the unit go. Where locks nest, audioUnitLock_ is taken first, then
 * initLock_, then eventBlocksLock_, unitPointerLock_ or bufferLock_. The semaphores are not
 * re-entrant, so a method lets go of them before calling another that takes them. Effect input
 * travels in two steps: receiveBuffer stores a block, and pullInput hands it over during the
 * render.
 */
#include "Sonnery/Input/SNAudioUnitExtNode.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Sonnery/Input/SNAudioUnitExt.h"
#include "Sonnery/SNBufferFunctions.h"
#include "Sonnery/SNEngine.h"
#include "Sonnery/Sonnery.h"
#include "platform/Dispatch.h"
#include "platform/HostTime.h"
#include "platform/NotificationCenter.h"
#include "platform/Thread.h"

namespace tonaro {

using platform::AudioBufferList;
using platform::AudioTimeStamp;
using platform::AUAudioUnit;
using platform::OSStatus;
using platform::SemaphoreGuard;

namespace {

constexpr uint32_t kChannels = 2;
constexpr uint8_t kNoteOn = 0x90, kNoteOff = 0x80, kPolyPressure = 0xA0, kControl = 0xB0, kProgram = 0xC0,
                  kChannelPressure = 0xD0, kPitchBend = 0xE0;
constexpr uint8_t kAllNotesOff = 0x7B;
constexpr uint8_t kDataMask = 0x7F;
constexpr uint16_t kMaxPitchBend = 0x3FFF;

// Starts at 1 because the host's lookup treats 0 as no node. Blueprints draw from the same
// counter, so the ids of connected nodes can have gaps.
std::atomic<uint32_t> gNextUniqueId{1};
// An instantiation is under way somewhere (a courtesy serialisation, not a lock).
std::atomic<bool> gCreateAudioUnitRunning{false};

uint8_t statusByte(uint8_t kind, uint8_t channel) {
    // Channels count from 1 to 16 here and from 0 to 15 in the message: kNoteOn on channel 3 gives
    // 0x92. An out-of-range channel, such as 0 or 17, falls back to the first.
    return uint8_t(kind | ((channel >= 1 && channel <= 16) ? channel - 1 : 0));
}

uint32_t engineBufferLength() {
    // A unit's setup runs on a background queue: the root is held while it is read.
    uint32_t length = 0;
    Sonnery::withCurrentRoot([&length](Sonnery& root) { length = root.engine().getBufferLength(); });
    // Without a root, or with a length of 0, the largest block is assumed so that the unit is not
    // set up too small.
    return length ? length : kSNMaxFramesPerBlock;
}

} // namespace

SNAudioUnitExtNode::Waits& SNAudioUnitExtNode::waits() {
    static Waits w;
    return w;
}

SNAudioUnitExtNode::SNAudioUnitExtNode() : uniqueId_(gNextUniqueId.fetch_add(1, std::memory_order_relaxed)) {}

SNAudioUnitExtNode::SNAudioUnitExtNode(uint32_t blueprintId) : SNAudioUnitExtNode() { blueprintId_ = blueprintId; }

SNAudioUnitExtNode::~SNAudioUnitExtNode() {
    // The brutal form skips the wait for an external unit's resources. It runs before the embedded
    // release block, which therefore sees a node without a unit.
    releaseAudioUnitBrutally(true);
    if (embedded_ && embeddedReleaseBlock_) embeddedReleaseBlock_(*this);
}

// Identity

void SNAudioUnitExtNode::autoSetBlueprintId() {
    const std::string text = name_ + std::to_string(compDesc_.componentType);
    blueprintId_ = getHash(text.c_str());
}

std::string SNAudioUnitExtNode::description() const {
    char text[512];
    std::snprintf(text, sizeof text, "<SNAudioUnitExtNode | name=%s | type=%i | nodeID=%i | uniqueId=%i>", name_.c_str(),
                  type(), int(blueprintId_), int(uniqueId_));
    return text;
}

std::string SNAudioUnitExtNode::getTextureFileName() const { return "AU" + std::to_string(int(blueprintId_)); }

std::shared_ptr<AUAudioUnit> SNAudioUnitExtNode::auAudioUnit() const {
    // A lock of its own, so the pointer can be fetched during a long render. The returned
    // reference keeps the unit alive after a release.
    std::lock_guard<std::mutex> lock(unitPointerLock_);
    return unit_;
}

bool SNAudioUnitExtNode::supportsMidiOutput() const {
    auto unit = auAudioUnit();
    return unit && !unit->MIDIOutputNames().empty();
}

void SNAudioUnitExtNode::postNotice(const char* name) const {
    // Carries the id instead of the node, since the destructor can also reach this point, when no
    // new shared pointer can be made.
    platform::postLater(name, platform::QueuePriority::Default, {{"uniqueId", int64_t(uniqueId_)}});
}

// Instantiation

void SNAudioUnitExtNode::createAudioUnitAsync() {
    const Waits& w = waits();
    // Waits at most createWaitSteps times createWaitStep, then goes ahead even if the other
    // instantiation is still running, so one stuck unit cannot block the rest.
    for (int step = 0; gCreateAudioUnitRunning.load() && step < w.createWaitSteps; ++step)
        platform::Thread::sleepFor(w.createWaitStep);
    gCreateAudioUnitRunning.store(true);
    if (embedded_) {
        std::shared_ptr<AUAudioUnit> unit;
        if (embeddedInstantiationBlock_) embeddedInstantiationBlock_(*this, unit);
        finishInstantiation(std::move(unit), platform::kNoErr);
        return;
    }
    std::shared_ptr<SNAudioUnitExtNode> self = weak_from_this().lock();
    if (!self) { // not shared-owned: nothing could keep it alive for the completion
        platform::OSStatus error = platform::kNoErr;
        auto unit = platform::AudioComponentRegistry::shared().instantiateNow(compDesc_, &error);
        finishInstantiation(std::move(unit), error);
        return;
    }
    // Holding self keeps the node alive until the answer arrives, even if it was disconnected in
    // between.
    platform::AudioComponentRegistry::shared().instantiate(
        compDesc_, platform::kAudioComponentInstantiation_LoadOutOfProcess,
        [self](std::shared_ptr<AUAudioUnit> unit, platform::OSStatus error) {
            self->finishInstantiation(std::move(unit), error);
        });
}

void SNAudioUnitExtNode::finishInstantiation(std::shared_ptr<AUAudioUnit> unit, platform::OSStatus error) {
    if (unit && error == platform::kNoErr) {
        errorOccurred_.store(false);
        {
            // This block ends before initialize is called, because initialize takes the same two
            // semaphores and would wait forever.
            SemaphoreGuard outer(audioUnitLock_);
            SemaphoreGuard inner(initLock_);
            std::lock_guard<std::mutex> lock(unitPointerLock_);
            unit_ = std::move(unit);
        }
        initialize();
        loadStateToLoad();
        // Set last: renderToBuffer and sendMidiBytes turn callers away until then, so the unit is
        // not played before its formats and saved state are in place.
        initialized_.store(true, std::memory_order_release);
        postNotice("SNAudioUnitExtConnected");
    } else {
        errorOccurred_.store(true);
        postNotice("SNAudioUnitExtConnectionFailed");
    }
    // Reached on success and failure alike; otherwise the next createAudioUnitAsync would sit out
    // its full wait.
    gCreateAudioUnitRunning.store(false);
}

void SNAudioUnitExtNode::reserveInput(uint32_t frames) {
    SemaphoreGuard lock(bufferLock_);
    if (bufferAllocated_ >= frames) return;
    for (auto& channel : buffer_) channel.resize(frames, 0.0f);
    bufferAllocated_ = frames;
}

void SNAudioUnitExtNode::installHostBlocks(AUAudioUnit& unit) {
    unit.musicalContextBlock = [](double* tempo, double* numerator, int64_t* denominator, double* beatPosition,
                                  int64_t*, double*) {
        Sonnery* root = Sonnery::instanceIfCreated();
        bool playing = false;
        double beats = 0, bpm = 120;
        int signature = 4;
        if (root && root->playStateBlock())
            root->playStateBlock()(&playing, nullptr, nullptr, &beats, nullptr, nullptr, nullptr, nullptr, &bpm,
                                   &signature, nullptr);
        // Rounded to a tenth: 97.46 bpm becomes 974.6, then 975, and is reported as 97.5.
        if (tempo) *tempo = std::round(bpm * 10.0) / 10.0;
        if (beatPosition) *beatPosition = std::max(0.0, beats);
        if (numerator) *numerator = double(signature);
        if (denominator) *denominator = 4;
        return true;
    };
    unit.transportStateBlock = [this](uint32_t* flags, double* samplePosition, double*, double*) {
        Sonnery* root = Sonnery::instanceIfCreated();
        bool playing = false, recording = false;
        double position = 0;
        if (root && root->playStateBlock())
            root->playStateBlock()(&playing, &recording, &position, nullptr, nullptr, nullptr, nullptr, nullptr,
                                   nullptr, nullptr, nullptr);
        if (samplePosition) *samplePosition = position;
        if (flags) {
            *flags = 0;
            // Compared with the state stored by the previous call, so a start of playback gives
            // changed and moving once, then moving alone.
            if (playing != lastPlaying_ || recording != lastRec_) *flags |= platform::AUHostTransportStateChanged;
            if (playing) *flags |= platform::AUHostTransportStateMoving;
            if (recording) *flags |= platform::AUHostTransportStateRecording;
        }
        lastPlaying_ = playing;
        lastRec_ = recording;
        return true;
    };
    // Without a listener the unit still gets a callable block, one that drops the event and
    // returns 0.
    unit.MIDIOutputEventBlock = midiOutputEventBlock_
                                    ? midiOutputEventBlock_
                                    : MidiOutputEventBlock([](int64_t, uint8_t, int64_t, const uint8_t*) { return 0; });
}

void SNAudioUnitExtNode::initialize() {
    std::shared_ptr<AUAudioUnit> unit;
    {
        SemaphoreGuard outer(audioUnitLock_);
        SemaphoreGuard inner(initLock_);
        unit = unit_;
        if (!unit) return;
        const double rate = sampleRate();
        for (uint32_t bus = 0; bus < unit->outputBusses().size(); ++bus) {
            unit->setBusFormat(false, bus, rate, kChannels); // a refused format is ignored
            unit->outputBusses()[bus].enabled = true;
        }
        const uint32_t kind = compDesc_.componentType;
        if (kind == platform::kAudioUnitType_MusicEffect || kind == platform::kAudioUnitType_Effect) {
            for (uint32_t bus = 0; bus < unit->inputBusses().size(); ++bus) {
                unit->setBusFormat(true, bus, rate, kChannels);
                unit->inputBusses()[bus].enabled = true;
            }
        }
        installHostBlocks(*unit);
        const uint32_t maxFrames = makePowerOf2(engineBufferLength());
        // The limit must be set before the render resources are allocated, since an Audio Unit
        // does not accept a new one afterwards.
        unit->setMaximumFramesToRender(maxFrames);
        unit->allocateRenderResources(); // an error is ignored: render then reports it
        reserveInput(maxFrames);
        renderBlock_ = unit->renderBlock();
        SemaphoreGuard blocks(eventBlocksLock_);
        scheduleParamBlock_ = unit->scheduleParameterBlock();
        midiEventBlock_ = takesMidi(*unit) ? unit->scheduleMIDIEventBlock() : nullptr;
    }
    // From here on the locks are free again. start needs that: its short wait on audioUnitLock_
    // would otherwise time out and the reset would be skipped.
    setParamChangedBlock(paramChangedBlock());
    buildParamHashTable();
    start();
    platform::DispatchQueue::global().async([] { Sonnery::withCurrentRoot([](Sonnery& root) { root.setIdle(false); }); });
}

void SNAudioUnitExtNode::start() {
    if (!audioUnitLock_.wait(100)) return;
    renderErrorCount_ = 0;
    renderTimeoutCount_ = 0;
    if (unit_) unit_->reset();
    audioUnitLock_.signal();
}

void SNAudioUnitExtNode::stop() {
    {
        SemaphoreGuard lock(audioUnitLock_);
        if (unit_) unit_->reset();
    }
    clearAutomationHistory(true);
}

// Drops the cached blocks and, unless brutal, has the unit free its render resources first. An
// embedded unit is freed in place in both cases. unit_ itself stays set, so reinitialize can
// prepare the same unit again.
void SNAudioUnitExtNode::uninitializeBrutally(bool brutal) {
    SemaphoreGuard outer(audioUnitLock_);
    SemaphoreGuard inner(initLock_);
    if (unit_) {
        if (embedded_) {
            unit_->deallocateRenderResources();
        } else if (!brutal) {
            // The release runs elsewhere so a hung unit cannot hold the caller; the task
            // keeps the unit alive until it has finished, however long that takes.
            auto done = std::make_shared<std::atomic<bool>>(false);
            platform::DispatchQueue::global().async([unit = unit_, done] {
                unit->deallocateRenderResources();
                done->store(true);
            });
            const Waits& w = waits();
            // Gives up after deallocSteps; the task shares ownership of the unit and of done, so
            // it can finish later.
            for (int step = 0; !done->load() && step < w.deallocSteps; ++step) platform::Thread::sleepFor(w.deallocStep);
        }
    }
    renderBlock_ = nullptr;
    // Clearing under this lock makes sure that no sendMidiBytes call is still inside the old
    // block.
    SemaphoreGuard blocks(eventBlocksLock_);
    midiEventBlock_ = nullptr;
    scheduleParamBlock_ = nullptr;
}

void SNAudioUnitExtNode::releaseAudioUnitBrutally(bool brutal) {
    enabled_.store(false);
    // A second call while a release is under way returns at once; the flag is cleared on the last
    // line.
    if (releasingAU_.exchange(true)) return;
    // This reference outlives the locked blocks below, so clearing unit_ does not run the unit's
    // destructor under the locks. It also tells whether there was a unit to report as
    // disconnected.
    std::shared_ptr<AUAudioUnit> old = auAudioUnit();
    {
        // Observers are removed before the unit is torn down, and the locks are then given up
        // because uninitializeBrutally takes them itself.
        SemaphoreGuard outer(audioUnitLock_);
        SemaphoreGuard inner(initLock_);
        removeParameterObservers();
    }
    uninitializeBrutally(brutal);
    {
        SemaphoreGuard outer(audioUnitLock_);
        SemaphoreGuard inner(initLock_);
        std::lock_guard<std::mutex> lock(unitPointerLock_);
        unit_ = nullptr;
        initialized_.store(false, std::memory_order_release);
    }
    unloadViewController();
    if (old) postNotice("SNAudioUnitExtDisconnected");
    releasingAU_.store(false);
}

// Configuration

void SNAudioUnitExtNode::reinitialize() {
    // initialized_ is left as it was; a render that gets in between the two calls finds no render
    // block and returns kAudioUnitErr_Uninitialized.
    uninitializeBrutally(false);
    initialize();
}

void SNAudioUnitExtNode::setSampleRate(float rate) {
    if (rate == sampleRate()) return;
    sampleRate_.store(rate);
    if (auAudioUnit()) reinitialize();
}

void SNAudioUnitExtNode::setBufferLength(uint32_t frames) {
    if (!initialized()) return;
    // An external unit is set up afresh with the engine's own block length, not with frames; an
    // embedded one is reallocated in place and keeps its cached blocks.
    if (!embedded_) {
        reinitialize();
        return;
    }
    SemaphoreGuard lock(audioUnitLock_);
    if (!unit_) return;
    unit_->deallocateRenderResources();
    const uint32_t wanted = makePowerOf2(frames);
    if (unit_->maximumFramesToRender() < wanted) unit_->setMaximumFramesToRender(wanted);
    unit_->allocateRenderResources();
    reserveInput(unit_->maximumFramesToRender());
}

void SNAudioUnitExtNode::setRenderingOffline(bool offline) {
    if (offline == renderingOffline()) return;
    {
        SemaphoreGuard lock(audioUnitLock_);
        renderingOffline_.store(offline);
        if (unit_) unit_->setRenderingOffline(offline);
    }
    if (!embedded_ && auAudioUnit()) reinitialize();
}

void SNAudioUnitExtNode::setMidiOutputEventBlock(MidiOutputEventBlock block) {
    {
        SemaphoreGuard lock(initLock_);
        midiOutputEventBlock_ = std::move(block);
    }
    // The unit holds the block it was given in installHostBlocks, so a new one takes effect
    // through a fresh initialize. The guard above is gone by now, as initialize needs initLock_.
    if (auAudioUnit() && initialized()) reinitialize();
}

// Render

OSStatus SNAudioUnitExtNode::pullInput(void* context, uint32_t* flags, const AudioTimeStamp*, uint32_t frames, int64_t,
                                       AudioBufferList* list) {
    auto* node = static_cast<SNAudioUnitExtNode*>(context);
    if (flags && node->pullMarkedSilent_) *flags = platform::kAudioUnitRenderAction_OutputIsSilence;
    node->copyBufferToABL(list, frames);
    return platform::kNoErr;
}

OSStatus SNAudioUnitExtNode::renderToBuffer(AudioBufferList* list, uint32_t frames, const AudioTimeStamp* timeStamp,
                                            bool pullInputFromBuffer, bool* silent) {
    if (!initialized()) return platform::kAudioUnitErr_Uninitialized;
    if (!enabled()) return platform::kNoErr;
    audioUnitLock_.wait();
    // Checked under the lock, because a release or reinitialize can clear both after the
    // initialized test above.
    if (!renderBlock_ || !unit_ || !list || !timeStamp) {
        audioUnitLock_.signal();
        return platform::kAudioUnitErr_Uninitialized;
    }
    const uint64_t started = platform::hostTime();
    lastRenderMachTime_.store(started, std::memory_order_relaxed);
    lastRenderSampleTime_.store(uint64_t(std::max(0.0, timeStamp->mSampleTime)), std::memory_order_relaxed);
    const bool offline = renderingOffline();
    uint32_t flags = offline ? platform::kAudioOfflineUnitRenderAction_Render : 0;
    valueWaiting_.store(false, std::memory_order_release); // this render takes what was scheduled
    OSStatus status;
    if (pullInputFromBuffer) {
        Sonnery* root = Sonnery::instanceIfCreated();
        pullMarkedSilent_ = bufferSilent_ && root && root->idleAllowed() && !root->resuming();
        if (pullMarkedSilent_) flags = platform::kAudioUnitRenderAction_OutputIsSilence;
        const platform::AURenderPullInputBlock pull{this, &SNAudioUnitExtNode::pullInput};
        status = renderBlock_(&flags, timeStamp, frames, 0, list, &pull);
    } else {
        status = renderBlock_(&flags, timeStamp, frames, 0, list, nullptr);
    }
    const uint64_t finished = platform::hostTime();
    audioUnitLock_.signal();

    if (silent) *silent = (flags & platform::kAudioUnitRenderAction_OutputIsSilence) != 0;
    for (uint32_t c = 0; c < std::min<uint32_t>(list->mNumberBuffers, kChannels); ++c)
        nanCheckBuffer(static_cast<float*>(list->mBuffers[c].mData), frames);
    if (offline) return status;

    // 480 frames at 48000 Hz last 10 ms, so the limit is kRenderBudget times 10,000,000 ns. One
    // render within it sets the count back to 0, so the count covers consecutive overruns.
    const double budgetNs = double(frames) * kRenderBudget / double(sampleRate()) * 1e9;
    renderTimeoutCount_ = double(finished - started) > budgetNs ? renderTimeoutCount_ + 1 : 0;
    if (status == platform::kNoErr) {
        renderErrorCount_ = 0;
        return status;
    }
    if (++renderErrorCount_ <= kMaxRenderErrors) return status;
    errorOccurred_.store(true, std::memory_order_relaxed);
    if (renderTimeoutCount_ == kReleaseAfterTimeouts && !embedded_) {
        // A hung unit no longer holds the audio thread: released from a global queue,
        // found again by its id so that a node gone meanwhile is not touched.
        const uint32_t id = uniqueId_;
        platform::asyncFromRealtime(platform::DispatchQueue::global(), [id] {
            Sonnery::withCurrentRoot([id](Sonnery& root) {
                SNAudioUnitExt* host = root.audioUnitExt();
                if (auto node = host ? host->getConnectedNodeWithUniqueId(id) : nullptr)
                    node->releaseAudioUnitBrutally(true);
            });
        });
    }
    return status;
}

void SNAudioUnitExtNode::receiveBuffer(float* const* buffers, uint32_t frames) {
    if (!enabled() || !buffers) return;
    SemaphoreGuard lock(bufferLock_);
    if (bufferAllocated_ < frames) { // only when the block grows beyond every earlier one
        for (auto& channel : buffer_) channel.resize(frames, 0.0f);
        bufferAllocated_ = frames;
    }
    bool silent = true;
    for (uint32_t c = 0; c < kChannels; ++c) {
        float* copy = buffer_[c].data();
        if (buffers[c]) std::copy_n(buffers[c], frames, copy);
        else std::fill_n(copy, frames, 0.0f);
        nanCheckBuffer(copy, frames);
        // Energy is the squared sample. The first one above the limit ends the scan for both
        // channels, while the copying goes on.
        for (uint32_t i = 0; i < frames && silent; ++i) silent = copy[i] * copy[i] <= kSilenceEnergy;
    }
    bufferLength_ = frames;
    bufferSilent_ = silent;
}

void SNAudioUnitExtNode::copyBufferToABL(AudioBufferList* list, uint32_t frames) {
    if (!list || !enabled()) return;
    const uint32_t channels = std::min<uint32_t>(list->mNumberBuffers, kChannels);
    SemaphoreGuard lock(bufferLock_);
    // With 256 frames stored and 512 asked for, 256 are copied and the other 256 are zeroed.
    const uint32_t copied = std::min(frames, bufferLength_);
    for (uint32_t c = 0; c < channels; ++c) {
        auto* out = static_cast<float*>(list->mBuffers[c].mData);
        if (!out) continue;
        std::copy_n(buffer_[c].data(), copied, out);
        std::fill(out + copied, out + frames, 0.0f);
    }
    bufferLength_ = 0; // consumed: a second pull in the same cycle gets silence
}

// Moves the last render position forward by the time passed since, then measures the distance to
// sampleTime. At 48000 Hz, with the last render at sample 96000 and 10 ms ago, 480 frames have
// elapsed: sample 96960 gives (96960 - 480 - 96000) / 48000 = 0.01 s, and 96240 gives -0.005 s.
// Before the first render no elapsed time is counted.
double SNAudioUnitExtNode::getSecondsBetweenLastRenderCallAndSampleTime(uint64_t sampleTime) const {
    const double rate = sampleRate();
    const uint64_t last = lastRenderMachTime_.load(std::memory_order_relaxed);
    double elapsedFrames = 0;
    if (last != 0) {
        const double elapsed = (double(platform::hostTime()) - double(last)) * 1e-9;
        if (elapsed > 0) elapsedFrames = elapsed * rate;
    }
    // Signed: a sample time before the estimated position gives a negative delay.
    return (double(sampleTime) - elapsedFrames - double(lastRenderSampleTime_.load(std::memory_order_relaxed))) / rate;
}

// MIDI

void SNAudioUnitExtNode::sendMidiBytes(const uint8_t* bytes, uint32_t length) {
    if (!bytes || length == 0 || !enabled() || !initialized()) return;
    auto unit = auAudioUnit();
    if (!unit || !takesMidi(*unit)) return;
    // Keeps uninitializeBrutally from clearing the block between the test and the call.
    // audioUnitLock_ is not taken, so MIDI does not wait for a render.
    SemaphoreGuard lock(eventBlocksLock_);
    if (midiEventBlock_) midiEventBlock_(platform::AUEventSampleTimeImmediate, 0, int64_t(length), bytes);
}

bool SNAudioUnitExtNode::takesMidi(const platform::AUAudioUnit& unit) const {
    return unit.isMusicDeviceOrEffect() || embedded_;
}

void SNAudioUnitExtNode::setKey(uint8_t key, bool down, float velocity, uint8_t channel) {
    // NaN passes through std::clamp, and converting it to an integer is undefined, so it becomes 0
    // first. The scaling below truncates: 0.5 gives 63.5 and sends 63.
    const float clamped = std::isnan(velocity) ? 0.0f : std::clamp(velocity, 0.0f, 1.0f);
    const uint8_t bytes[3] = {statusByte(down ? kNoteOn : kNoteOff, channel), uint8_t(key & kDataMask),
                              uint8_t(uint8_t(clamped * 127.0f) & kDataMask)};
    sendMidiBytes(bytes, 3);
}

void SNAudioUnitExtNode::setPitchbend(uint16_t value, uint8_t channel) {
    const uint16_t v = std::min(value, kMaxPitchBend);
    // The 14-bit value goes out low seven bits first: 8192 (0x2000), the centre, is sent as 0 and
    // 64.
    const uint8_t bytes[3] = {statusByte(kPitchBend, channel), uint8_t(v & kDataMask), uint8_t((v >> 7) & kDataMask)};
    sendMidiBytes(bytes, 3);
}

void SNAudioUnitExtNode::setAftertouch(uint8_t value, uint8_t channel) {
    const uint8_t bytes[2] = {statusByte(kChannelPressure, channel), uint8_t(value & kDataMask)};
    sendMidiBytes(bytes, 2);
}

void SNAudioUnitExtNode::setPolyAftertouch(uint8_t value, uint8_t key, uint8_t channel) {
    const uint8_t bytes[3] = {statusByte(kPolyPressure, channel), uint8_t(key & kDataMask), uint8_t(value & kDataMask)};
    sendMidiBytes(bytes, 3);
}

void SNAudioUnitExtNode::setProgramChange(uint8_t program, uint8_t channel) {
    const uint8_t bytes[2] = {statusByte(kProgram, channel), uint8_t(program & kDataMask)};
    sendMidiBytes(bytes, 2);
}

void SNAudioUnitExtNode::setCC(uint8_t controller, uint8_t value, uint8_t channel) {
    const uint8_t bytes[3] = {statusByte(kControl, channel), uint8_t(controller & kDataMask),
                              uint8_t(value & kDataMask)};
    sendMidiBytes(bytes, 3);
}

void SNAudioUnitExtNode::releaseAllKeys() {
    // No channel bits are set, so this and the note-offs below address the first channel.
    const uint8_t allOff[3] = {kControl, kAllNotesOff, 0};
    sendMidiBytes(allOff, 3);
    // Sent as well for units that ignore the all-notes-off controller: 128 single messages, one
    // per key.
    for (uint8_t key = 0; key <= 127; ++key) {
        const uint8_t off[3] = {kNoteOff, key, 0};
        sendMidiBytes(off, 3);
    }
}

} // namespace tonaro
