/*
 * Drives the root's render cycle from an audio I/O unit and hands microphone blocks back to the
 * root. Set-up runs in a fixed order: session category, activation, sample rate, then the unit,
 * whose stream formats are taken from sampleRate_ when it is built. After that start() and stop()
 * switch the unit, and session notifications lead back into the same calls. The main thread steers
 * the callbacks through atomics: enabled_ and restarting_ silence them, root_ tells them whom to
 * call, and inputABL_ with inputCallbackActive_ lets the input buffers be swapped under a live
 * callback.
 */
#include "Sonnery/SNEngine.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Sonnery/Buses/SNRouter.h"
#include "Sonnery/Input/SNAudioBus.h"
#include "Sonnery/Input/SNAudioUnitExt.h"
#include "Sonnery/Input/SNInputMonitor.h"
#include "Sonnery/Input/SNInputType.h"
#include "Sonnery/Input/SNRecorder.h"
#include "Sonnery/SNBufferFunctions.h"
#include "Sonnery/Sonnery.h"
#include "platform/AudioIOUnit.h"
#include "platform/AudioSession.h"
#include "platform/NotificationCenter.h"
#include "platform/Thread.h"

namespace tonaro {

using platform::postLater;
using platform::AudioSession;
using platform::AudioSessionCategory;
using platform::AudioUnitScope;
using platform::kAudioIOUnitInputElement;
using platform::kAudioIOUnitOutputElement;
using platform::kNoErr;
using platform::OSStatus;

namespace {

constexpr float kMinSampleRate = 44100.0f;
constexpr float kMaxSampleRate = 96000.0f;
constexpr double kAcceptedRates[] = {44100.0, 48000.0, 96000.0};
constexpr double kFallbackRate = 44100.0;
constexpr uint32_t kMaxChannels = 24;
// Also sizes the input buffers, so a slice the unit is allowed to deliver fits: 4096 frames of 4
// bytes make 16384 bytes per channel.
constexpr uint32_t kMaxFramesPerSlice = 4096;
constexpr uint32_t kPlayAndRecordOptions =
    platform::kAudioSessionOptionMixWithOthers | platform::kAudioSessionOptionAllowBluetooth |
    platform::kAudioSessionOptionDefaultToSpeaker | platform::kAudioSessionOptionAllowBluetoothA2DP |
    platform::kAudioSessionOptionAllowAirPlay;
// Relative to the preferred duration: for 256/44100 s (5.80 ms) a deviation below 0.87 ms counts
// as a match.
constexpr float kBufferDurationTolerance = 0.15f;
constexpr float kBufferDurationRequestFactor = 1.001f; // keeps the hardware from rounding down
constexpr float kCpuPanicLoad = 0.97f;

platform::AudioStreamBasicDescription engineFormat(float rate, uint32_t channels) {
    platform::AudioStreamBasicDescription f;
    f.mSampleRate = rate;
    f.mFormatID = platform::kAudioFormatLinearPCM;
    f.mFormatFlags = platform::kAudioFormatFlagIsFloat | platform::kAudioFormatFlagIsPacked |
                     platform::kAudioFormatFlagIsNonInterleaved;
    // Non-interleaved data has one buffer per channel, so packet and frame sizes describe a single
    // channel and stay 4 bytes whatever `channels` is.
    f.mBytesPerPacket = sizeof(float);
    f.mFramesPerPacket = 1;
    f.mBytesPerFrame = sizeof(float);
    f.mChannelsPerFrame = channels;
    f.mBitsPerChannel = 32;
    return f;
}

std::vector<int32_t> identityMap(uint32_t n) {
    std::vector<int32_t> map(n);
    for (uint32_t i = 0; i < n; ++i)
        map[i] = int32_t(i);
    return map;
}

// Counts stereo pairs, with at least one bus: 1 channel gives 1, 2 give 1, 5 give 2 and 6 give 3.
uint8_t outputBusesFor(uint32_t channels) {
    return uint8_t(std::clamp<uint32_t>(channels / 2, 1, 255));
}

// Clears as many bytes as each buffer declares. A missing list or a buffer without data is
// skipped.
void zeroBuffers(platform::AudioBufferList* data) {
    if (!data) return;
    for (uint32_t b = 0; b < data->mNumberBuffers; ++b)
        if (data->mBuffers[b].mData) std::memset(data->mBuffers[b].mData, 0, data->mBuffers[b].mDataByteSize);
}

} // namespace

SNEngine::SNEngine(platform::AudioSession* session) : session_(session), timebase_(platform::hostTimebase()) {}

// The order matters: first no notification can reach the engine, then the unit and its callbacks
// go, and only then the buffers those callbacks fill.
SNEngine::~SNEngine() {
    if (observing_) platform::NotificationCenter::defaultCenter().removeObserver(this);
    uninitAudioUnit();
    releaseInputBuffers();
}

AudioSession& SNEngine::session() {
    AudioSession* session = session_.load(std::memory_order_acquire);
    if (!session) {
        // Two threads may both find nullptr here. Both then store the address of the same shared
        // instance, so no lock is needed.
        session = &AudioSession::sharedInstance();
        session_.store(session, std::memory_order_release);
    }
    return *session;
}

const AudioSession& SNEngine::session() const {
    // Casts const away because the first use may still have to fill session_.
    return const_cast<SNEngine*>(this)->session();
}

void SNEngine::attachToRoot(Sonnery* root) {
    // Done while root_ still holds the old root, so a callback that is finishing its block keeps a
    // valid pointer.
    if (!root) uninitAudioUnit(); // no callback may run into a root that is going
    root_.store(root, std::memory_order_release);
}

float SNEngine::bufferDurationFromSetting(float storedSeconds) {
    // The negated comparison also catches NaN. For example, 0.010 s is kept, while 0.020 s exceeds
    // 512/44100 (0.0116 s) and becomes 0.0058 s.
    if (!(storedSeconds > 0.0f) || storedSeconds > kMaxSettingBufferDuration) return kDefaultBufferDuration;
    return storedSeconds;
}

// Set-up

bool SNEngine::acceptedRate(double rate) const {
    return std::find(std::begin(kAcceptedRates), std::end(kAcceptedRates), rate) != std::end(kAcceptedRates);
}

// Settles on a rate in up to three steps, and the rate the session already runs at wins over the
// wish: at 48000 with 44100 wanted, the answer is 48000. Only an unlisted rate, such as 22050,
// leads to a request for `wanted`, and if that does not help, to the fallback, requested while the
// session is inactive.
double SNEngine::settleSampleRate(double wanted) {
    AudioSession& s = session();
    double rate = s.sampleRate();
    if (acceptedRate(rate)) return rate;
    s.setPreferredSampleRate(wanted);
    rate = s.sampleRate();
    if (acceptedRate(rate)) return rate;
    setAudioSessionActive(false);
    s.setPreferredSampleRate(kFallbackRate);
    setAudioSessionActive(true);
    return kFallbackRate;
}

bool SNEngine::initAudioSessionWithInput(bool input) {
    if (restarting()) return false;
    // Held until the end: callbacks stay silent, and start(), setSampleRate() and route changes
    // turn back instead of touching a half-built unit.
    restarting_.store(true);
    const double wanted = sampleRate();
    AudioSession& s = session();

    // Taken off here because observeSession() registers again at the end; otherwise registrations
    // would pile up with each rebuild.
    if (observing_) platform::NotificationCenter::defaultCenter().removeObserver(this);
    observing_ = false;
    detectInputAvailable();
    // Without input hardware the session is set up for playback only, whatever the caller asked
    // for.
    if (!inputAvailable_) input = false;

    bool ok = setAudioSessionCategoryForInput(&input);
    if (ok) {
        // The preferences go in before activation, so that the session can take them into account
        // when it becomes active.
        s.setPreferredSampleRate(wanted);
        s.setPreferredIOBufferDuration(preferredBufferDuration_);
        ok = setAudioSessionActive(true);
    }
    if (ok) {
        const double rate = settleSampleRate(wanted);
        const uint32_t maxOut = std::min(s.maximumOutputNumberOfChannels(), kMaxChannels);
        if (maxOut >= 2) s.setPreferredOutputNumberOfChannels(maxOut);
        if (input) {
            const uint32_t maxIn = std::min(s.maximumInputNumberOfChannels(), kMaxChannels);
            if (maxIn >= 2) s.setPreferredInputNumberOfChannels(maxIn);
        }
        // The old unit is given up only now that the session is active, so a failed set-up leaves
        // it in place. With no unit there is no callback, and the rate can change for engine and
        // root together before the new unit reads it.
        uninitAudioUnit();
        sampleRate_.store(float(rate));
        if (Sonnery* root = root_.load()) root->setSampleRate(float(rate));
        buildAudioUnit(input);
    }
    // Reached after a failure too, so later session events are still heard.
    observeSession();
    restarting_.store(false);
    return ok;
}

// Configures everything before initialize(). On the output element the input scope is the side the
// engine feeds; on the input element the output scope is the side the engine reads. Both get the
// engine's format, so rendering and input work in the same float layout. Expects that sampleRate_
// is settled and that the previous unit is gone.
void SNEngine::buildAudioUnit(bool input) {
    AudioSession& s = session();
    audioUnit_ = platform::AudioIOUnit::create(s);
    platform::AudioIOUnit& unit = *audioUnit_;
    unit.setMaximumFramesPerSlice(kMaxFramesPerSlice);
    unit.setEnableIO(AudioUnitScope::Output, kAudioIOUnitOutputElement, true);
    unit.setEnableIO(AudioUnitScope::Input, kAudioIOUnitInputElement, input);

    // At least one channel, so the format stays valid when the session reports none. With 2
    // channels the map is {0, 1} and the router gets one bus.
    const uint32_t outputs = std::max<uint32_t>(s.maximumOutputNumberOfChannels(), 1);
    unit.setOutputChannelMap(identityMap(outputs));
    unit.setStreamFormat(AudioUnitScope::Input, kAudioIOUnitOutputElement, engineFormat(sampleRate(), outputs));
    unit.setRenderCallback(&SNEngine::outputCallback, this);

    if (input) {
        inputChannelCount_ = s.maximumInputNumberOfChannels();
        unit.setStreamFormat(AudioUnitScope::Output, kAudioIOUnitInputElement,
                             engineFormat(sampleRate(), std::max<uint32_t>(inputChannelCount_, 1)));
        unit.setInputCallback(&SNEngine::inputCallback, this);
        // inputCallback() passes its own buffer list to render(), so the unit needs none.
        unit.setShouldAllocateBuffer(false);
        releaseInputBuffers(); // the unit is not running: no callback holds them
        allocateInputBuffers();
    }
    unit.setSampleRate(AudioUnitScope::Input, kAudioIOUnitOutputElement, sampleRate());
    unit.setSampleRate(AudioUnitScope::Output, kAudioIOUnitInputElement, sampleRate());
    unit.initialize();
    if (Sonnery* root = root_.load()) {
        root->router().setOutputBusCount(outputBusesFor(outputs));
        // Monitoring is tied to the route because a mic played through the built-in speaker would
        // feed back.
        root->inputMonitor().setMicMonitoringEnabled(areHeadphonesConnected());
    }
}

// `*input` also reports the outcome: if play-and-record is refused it becomes false, and
// initAudioSessionWithInput() then builds a unit with its input element switched off.
bool SNEngine::setAudioSessionCategoryForInput(bool* input) {
    AudioSession& s = session();
    if (input && *input) {
        if (s.setCategory(AudioSessionCategory::PlayAndRecord, kPlayAndRecordOptions)) return true;
        *input = false;
        return s.setCategory(AudioSessionCategory::Playback);
    }
    s.setCategory(AudioSessionCategory::Playback, platform::kAudioSessionOptionMixWithOthers);
    return true;
}

void SNEngine::uninitAudioUnit() {
    if (!audioUnit_) return;
    audioUnit_->uninitialize(); // stops it first: no callback runs afterwards
    audioUnit_.reset();
}

// audioSessionActive_ remembers the outcome for start(), which activates the session and re-reads
// the channels only when it is false. A failed activation leaves it false, so the next start()
// tries again.
bool SNEngine::setAudioSessionActive(bool active) {
    if (!active) {
        session().setActive(false);
        audioSessionActive_ = false;
        return true;
    }
    audioSessionActive_ = session().setActive(true);
    return audioSessionActive_;
}

void SNEngine::observeSession() {
    auto& center = platform::NotificationCenter::defaultCenter();
    // Limits the observer to this session's notifications. The handlers capture `this`, so they
    // must be removed before the engine goes, which the destructor does.
    const void* sender = &session();
    for (const char* name : {platform::kAudioSessionInterruptionNotification,
                             platform::kAudioSessionRouteChangeNotification,
                             platform::kAudioSessionMediaServicesWereResetNotification})
        center.addObserver(this, name, sender, [this](const platform::Notification& n) { handleNotification(n); });
    observing_ = true;
}

void SNEngine::handleNotification(const platform::Notification& n) {
    if (n.name == platform::kAudioSessionInterruptionNotification) {
        const int64_t type = n.userInfo.intValue(platform::kAudioSessionInterruptionTypeKey, -1);
        if (type == platform::kAudioSessionInterruptionBegan)
            sessionInterruption(true);
        else if (type == platform::kAudioSessionInterruptionEnded)
            sessionInterruption(false);
    } else if (n.name == platform::kAudioSessionRouteChangeNotification) {
        sessionRouteChanged(uint64_t(n.userInfo.intValue(platform::kAudioSessionRouteChangeReasonKey, 0)));
    } else if (n.name == platform::kAudioSessionMediaServicesWereResetNotification) {
        audioSessionWasReset();
    }
}

// Running

void SNEngine::start() {
    if (!enabled() || !audioUnit_ || restarting() || isAudioUnitRunning()) return;
    // Keeps the callbacks silent until the unit is started and stops a second start() from
    // entering.
    restarting_.store(true);
    applyPreferredBufferDuration();
    if (!audioSessionActive_) {
        if (!setAudioSessionActive(true)) {
            restarting_.store(false); // a later start may succeed
            return;
        }
        // The hardware may have changed while the session was inactive. Reading the channels
        // before the unit starts lets any format change happen on a stopped unit.
        detectInputs();
        detectOutputs();
    }
    audioUnit_->start();
    restarting_.store(false);
}

void SNEngine::stop() {
    if (!enabled() || !audioUnit_ || !isAudioUnitRunning()) return;
    audioUnit_->stop();
    // Comes after the unit has stopped, and makes the next start() activate the session and detect
    // the channels again.
    setAudioSessionActive(false);
}

bool SNEngine::isAudioUnitRunning() const {
    return audioUnit_ && audioUnit_->isRunning();
}

// Treats the rate as a wish: on a live unit settleSampleRate() has the last word, so a request for
// 44100 ends at 48000 if the session keeps reporting 48000. The negated range test also turns NaN
// away.
void SNEngine::setSampleRate(float rate) {
    if (!(rate >= kMinSampleRate && rate <= kMaxSampleRate) || rate == sampleRate() || restarting()) return;
    if (enabled() && audioUnit_) {
        restarting_.store(true);
        stop();
        uninitAudioUnit();
        sampleRate_.store(rate);
        // Has to be cleared first, because initAudioSessionWithInput() returns at once while it is
        // set.
        restarting_.store(false);
        initAudioSessionWithInput(true);
        start();
    } else {
        sampleRate_.store(rate);
    }
}

bool SNEngine::applyPreferredBufferDuration() {
    const float preferred = preferredBufferDuration_;
    const auto withinTolerance = [&] {
        return std::fabs(getBufferDuration() - preferred) < kBufferDurationTolerance * preferred;
    };
    if (withinTolerance()) return true;
    setEnabled(false);
    // Two buffers give a callback that began before the switch time to end: about 11.6 ms at 256
    // frames and 44100 Hz.
    platform::Thread::sleepFor(2.0 * getBufferDuration()); // the audio thread leaves its cycle
    session().setPreferredIOBufferDuration(preferred * kBufferDurationRequestFactor);
    const bool applied = withinTolerance();
    if (applied) {
        // The audio unit extension hears of a new length only if the hardware took it, in frames:
        // duration times rate.
        if (Sonnery* root = root_.load(); root && root->audioUnitExt())
            root->audioUnitExt()->bufferLengthChanged(uint32_t(getBufferDuration() * sampleRate()));
    }
    setEnabled(true);
    return applied;
}

// Queries

float SNEngine::getBufferDuration() const {
    return float(session().ioBufferDuration());
}

uint32_t SNEngine::getBufferLength() {
    const uint32_t length = bufferLength();
    if (length != 0) return length;
    // An estimate for callers that ask before the first callback; outputCallback() overwrites it
    // with the real frame count.
    const auto computed = uint32_t(getBufferDuration() * sampleRate());
    bufferLength_.store(computed, std::memory_order_relaxed);
    return computed;
}

float SNEngine::getCpuLoad() {
    // Only a request: the next callback to note its load clears both peaks. Until then, further
    // calls return the old peak.
    requireCpuLoadReset_.store(true, std::memory_order_relaxed);
    return std::max(cpuLoadInput(), cpuLoadOutput());
}

// One external port on either side is enough, so a plugged-in microphone counts even if the sound
// leaves through the built-in speaker.
bool SNEngine::areHeadphonesConnected() const {
    if (!enabled()) return true;
    const platform::AudioRouteDescription route = session().currentRoute();
    for (const auto& port : route.inputs)
        if (port.type != platform::AudioPortType::BuiltInMic) return true;
    for (const auto& port : route.outputs)
        if (port.type != platform::AudioPortType::BuiltInSpeaker &&
            port.type != platform::AudioPortType::BuiltInReceiver)
            return true;
    return false;
}

std::vector<std::string> SNEngine::getInputPortNames() const {
    std::vector<std::string> names;
    for (const auto& port : session().currentRoute().inputs)
        names.push_back(port.name);
    return names;
}

bool SNEngine::isInputGainAvailable() const {
    return enabled() && inputAvailable_ && session().isInputGainSettable();
}

float SNEngine::getInputGain() const {
    // Without a usable input the gain reads as unity.
    return enabled() && inputAvailable_ ? session().inputGain() : 1.0f;
}

void SNEngine::setInputGain(float gain) {
    if (isInputGainAvailable()) session().setInputGain(gain);
}

void SNEngine::detectInputAvailable() {
    inputAvailable_ = session().isInputAvailable();
}

// Compares the unit's format and channel map with the hardware's channel count and rebuilds only
// on a difference. If a 2-channel unit meets a 6-channel device, the map becomes {0..5} and the
// format gets 6 channels. The router is told its bus count in either case.
void SNEngine::detectOutputs() {
    if (!audioUnit_) return;
    AudioSession& s = session();
    const uint32_t n = std::max<uint32_t>(1, std::min(s.maximumOutputNumberOfChannels(), kMaxChannels));
    // Requested before the hardware count is read, since the request can change that count.
    if (n >= 2) s.setPreferredOutputNumberOfChannels(n);

    platform::AudioStreamBasicDescription format;
    audioUnit_->streamFormat(AudioUnitScope::Input, kAudioIOUnitOutputElement, format);
    const uint32_t hardware = audioUnit_->hardwareChannelCount(AudioUnitScope::Output, kAudioIOUnitOutputElement);
    const std::vector<int32_t> map = audioUnit_->outputChannelMap();
    if (format.mChannelsPerFrame != hardware || map != identityMap(hardware)) {
        // Format and map are changed on an uninitialized unit, so its running state is noted here
        // and restored afterwards.
        const bool wasRunning = audioUnit_->isRunning();
        audioUnit_->stop();
        audioUnit_->uninitialize();
        audioUnit_->setOutputChannelMap(identityMap(hardware));
        // A hardware count of 0 would make an invalid format, so the old channel count is kept
        // then.
        if (format.mChannelsPerFrame != hardware && hardware > 0) {
            format.mChannelsPerFrame = hardware;
            audioUnit_->setStreamFormat(AudioUnitScope::Input, kAudioIOUnitOutputElement, format);
        }
        audioUnit_->initialize();
        if (wasRunning) audioUnit_->start();
    }
    if (Sonnery* root = root_.load()) root->router().setOutputBusCount(outputBusesFor(n));
}

void SNEngine::detectInputs() {
    if (!enabled()) return;
    AudioSession& s = session();
    const bool wasAvailable = inputAvailable_;
    detectInputAvailable();
    bool formatChanged = false;
    if (inputAvailable_) {
        const uint32_t m = std::min(s.maximumInputNumberOfChannels(), kMaxChannels);
        // Input that has just appeared counts as a change even with the same number of channels.
        const bool changed = wasAvailable != inputAvailable_ || m != inputChannelCount_;
        if (m >= 2) s.setPreferredInputNumberOfChannels(m);
        if (changed && audioUnit_) {
            const bool wasRunning = audioUnit_->isRunning();
            audioUnit_->stop();
            audioUnit_->uninitialize();
            platform::AudioStreamBasicDescription format;
            audioUnit_->streamFormat(AudioUnitScope::Output, kAudioIOUnitInputElement, format);
            format.mChannelsPerFrame = std::max<uint32_t>(m, 1);
            audioUnit_->setStreamFormat(AudioUnitScope::Output, kAudioIOUnitInputElement, format);
            audioUnit_->initialize();
            if (wasRunning) audioUnit_->start();
            inputChannelCount_ = m;
            formatChanged = true;
        }
    }
    // Also true when the input has vanished. The list is then replaced as well, and listeners are
    // notified once the new buffers are in place.
    if (wasAvailable != inputAvailable_ || formatChanged) {
        releaseInputBuffers();
        allocateInputBuffers();
        postLater("SNInputFormatChanged", platform::QueuePriority::Default);
    }
    if (Sonnery* root = root_.load()) root->inputMonitor().setMicMonitoringEnabled(areHeadphonesConnected());
}

// Input buffers

void SNEngine::allocateInputBuffers() {
    // An existing list is kept as it is, so callers release it first to get a new channel count.
    // With no channels there is no list, and inputCallback() skips its block.
    if (inputABL_.load() || inputChannelCount_ == 0) return;
    platform::AudioBufferList* abl = nullptr;
    // Room for the longest slice, so that the input callback never allocates.
    allocateABL(&abl, uint8_t(std::min<uint32_t>(inputChannelCount_, kMaxChannels)), sizeof(float), false,
                kMaxFramesPerSlice);
    if (!abl) return;
    // Set before the list is published below, so a callback that sees the list also sees its size.
    inputABLAllocated_ = kMaxFramesPerSlice * sizeof(float);
    inputABL_.store(abl, std::memory_order_seq_cst);
}

void SNEngine::releaseInputBuffers() {
    // Takes the list away first and looks at the flag second; inputCallback() raises the flag
    // first and reads the list second. With sequentially consistent order, either the callback
    // finds nullptr or the loop below sees the flag and waits, so the list is not freed while in
    // use.
    platform::AudioBufferList* abl = inputABL_.exchange(nullptr, std::memory_order_seq_cst);
    if (!abl) return;
    while (inputCallbackActive_.load(std::memory_order_seq_cst)) // the callback may still hold it
        platform::Thread::yield();
    freeABL(&abl);
}

// Session events

void SNEngine::sessionInterruption(bool began) {
    if (!enabled()) return;
    Sonnery* root = root_.load();
    if (!root) return;
    if (began)
        root->stopAudioEngine();
    else
        root->startAudioEngine();
}

void SNEngine::sessionRouteChanged(uint64_t reason) {
    if (!enabled() || restarting()) return;
    Sonnery* root = root_.load();
    if (!root) return;
    switch (reason) {
    case platform::kAudioSessionRouteChangeNewDeviceAvailable:
    case platform::kAudioSessionRouteChangeOldDeviceUnavailable: {
        root->stopAudioEngine();
        // A new device often brings its own rate, for example 48000 after 44100. The unit was
        // built for the old one, so it is disposed of and the whole set-up runs again.
        const auto hardwareRate = float(session().sampleRate());
        if (hardwareRate != sampleRate()) {
            uninitAudioUnit();
            sampleRate_.store(hardwareRate);
            restarting_.store(false);
            initAudioSessionWithInput(true);
            postLater("SNSampleRateChanged", platform::QueuePriority::Default);
        }
        root->startAudioEngine();
        postLater("SNAudioRouteChanged", platform::QueuePriority::Default);
        break;
    }
    // Here only the channel layout is read again, without stopping the root.
    case platform::kAudioSessionRouteChangeNoSuitableRouteForCategory:
    case platform::kAudioSessionRouteChangeRouteConfigurationChange:
        detectOutputs();
        detectInputs();
        break;
    default:
        break;
    }
}

void SNEngine::audioSessionWasReset() {
    Sonnery* root = root_.load();
    if (!root) return;
    root->stopAudioEngine();
    root->startAudioEngine();
}

// Audio thread

float SNEngine::loadOf(uint64_t elapsedHostTicks, uint32_t frames, float sampleRate) {
    // The timebase turns host ticks into nanoseconds. For example, 69660 ticks at 125/3 are 2.9025
    // ms; a block of 256 frames at 44100 Hz lasts 5.805 ms, so the load is 0.5.
    const platform::Timebase tb = platform::hostTimebase();
    const double seconds = double(elapsedHostTicks) * tb.numer / tb.denom * 1e-9;
    return float(seconds / (double(frames) / double(sampleRate)));
}

void SNEngine::silenceOutput(uint32_t* actionFlags, const platform::AudioTimeStamp* timeStamp, uint32_t frames,
                             platform::AudioBufferList* data) {
    zeroBuffers(data);
    if (actionFlags) *actionFlags |= platform::kAudioUnitRenderAction_OutputIsSilence;
    Sonnery* root = root_.load(std::memory_order_acquire);
    // The silent block still goes to the audiobus, so its stream does not break off while the
    // engine is muted.
    if (root && root->audiobus()) root->audiobus()->output(data, frames, timeStamp);
    cpuLoadOutput_.store(0.0f, std::memory_order_relaxed);
    // Silence ends an overload episode, so a later overload is reported again.
    cpuPanic_ = false;
}

void SNEngine::noteOutputLoad(float load) {
    // The exchange lets just one of the two callbacks take the request, and that one clears both
    // peaks.
    if (requireCpuLoadReset_.exchange(false, std::memory_order_relaxed)) {
        cpuLoadOutput_.store(0.0f, std::memory_order_relaxed);
        cpuLoadInput_.store(0.0f, std::memory_order_relaxed);
    }
    // Keeps the highest load, capped at 1: loads of 0.3, 0.5 and 0.4 leave 0.5.
    if (cpuLoadOutput() < load) cpuLoadOutput_.store(std::min(load, 1.0f), std::memory_order_relaxed);
}

void SNEngine::noteInputLoad(float load) {
    if (requireCpuLoadReset_.exchange(false, std::memory_order_relaxed)) {
        cpuLoadOutput_.store(0.0f, std::memory_order_relaxed);
        cpuLoadInput_.store(0.0f, std::memory_order_relaxed);
        if (load > 0.0f) cpuLoadInput_.store(std::min(load, 1.0f), std::memory_order_relaxed);
    } else if (load > cpuLoadInput()) {
        cpuLoadInput_.store(std::min(load, 1.0f), std::memory_order_relaxed);
    }
}

OSStatus SNEngine::outputCallback(void* context, uint32_t* actionFlags, const platform::AudioTimeStamp* timeStamp,
                                  uint32_t, uint32_t frames, platform::AudioBufferList* data) {
    auto& engine = *static_cast<SNEngine*>(context);
    // Stored before the silent exit, so the block length is known even while nothing is rendered.
    engine.bufferLength_.store(frames, std::memory_order_relaxed);
    Sonnery* root = engine.root_.load(std::memory_order_acquire);
    SNAudioBus* audiobus = root ? root->audiobus() : nullptr;
    const bool localMute = audiobus && audiobus->localMute();
    // The root is tested first because the later tests call it. It was loaded once above, so the
    // whole block works with the same pointer.
    if (!root || !engine.enabled() || engine.restarting() || localMute || root->idle()) {
        engine.silenceOutput(actionFlags, timeStamp, frames, data);
        return kNoErr;
    }

    const uint64_t start = platform::hostTime();
    root->render(frames, timeStamp);
    root->router().copyOutputBuffersToABL(data, frames);
    if (audiobus) {
        audiobus->output(data, frames, timeStamp);
        if (audiobus->isConnectedAsInterAppNode() || audiobus->isHardwareOutputMuted()) {
            zeroBuffers(data); // the sound went to the other app only
            if (actionFlags) *actionFlags |= platform::kAudioUnitRenderAction_OutputIsSilence;
        }
    }

    // Covers rendering, the router's copy and the audiobus, measured against the length of the
    // block.
    const float load = loadOf(platform::hostTime() - start, frames, engine.sampleRate());
    engine.noteOutputLoad(load);
    // Loads of 0.98, 0.99, 0.5 and 0.98 give two notices, because the third block ends the first
    // episode.
    if (load < kCpuPanicLoad) {
        engine.cpuPanic_ = false;
    } else if (!engine.cpuPanic_) {
        engine.cpuPanic_ = true; // one notice per overload episode
        root->cpuPanic();
    }
    return kNoErr;
}

OSStatus SNEngine::inputCallback(void* context, uint32_t*, const platform::AudioTimeStamp* timeStamp, uint32_t,
                                 uint32_t frames, platform::AudioBufferList*) {
    auto& engine = *static_cast<SNEngine*>(context);
    Sonnery* root = engine.root_.load(std::memory_order_acquire);
    if (!root || !engine.enabled() || engine.restarting() || frames == 0) return kNoErr;
    // While idle the input is dropped; a live input that starts sounding wakes the engine.
    const bool idle = root->idle();
    if (idle && !root->inputMonitor().micInputRequired()) return kNoErr;
    SNAudioBus* audiobus = root->audiobus();
    // A running engine takes input only when something uses it: a recording, a live input or an
    // audiobus output slot.
    if (!idle && !root->recorder().recording() && !root->inputMonitor().micInputRequired() &&
        !(audiobus && audiobus->isConnectedAsOutputSlot()))
        return kNoErr;

    const uint64_t start = platform::hostTime();
    // Must be raised before the list is read; releaseInputBuffers() relies on this order.
    engine.inputCallbackActive_.store(true, std::memory_order_seq_cst);
    platform::AudioBufferList* abl = engine.inputABL_.load(std::memory_order_seq_cst);
    const uint32_t bytes = frames * uint32_t(sizeof(float));
    // Skips the block if the list does not fit: its channel count may lag behind while
    // detectInputs() replaces it, and a slice must not exceed the allocated bytes (512 frames need
    // 2048 of 16384).
    if (abl && abl->mNumberBuffers == engine.inputChannelCount_ && bytes <= engine.inputABLAllocated_) {
        for (uint32_t b = 0; b < abl->mNumberBuffers; ++b)
            abl->mBuffers[b].mDataByteSize = engine.inputABLAllocated_; // the unit shrinks them
        uint32_t flags = 0;
        platform::AudioIOUnit* unit = engine.audioUnit_.get();
        if (unit && unit->render(&flags, timeStamp, kAudioIOUnitInputElement, frames, abl) == kNoErr) {
            const uint64_t hostTime = timeStamp ? timeStamp->mHostTime : start;
            const uint32_t count = abl->mNumberBuffers;
            bool sounding = false;
            // Walks the channels in stereo pairs. With 3 channels, 0 and 1 form a pair and 2 goes
            // alone, with nullptr as its second channel.
            for (uint32_t i = 0; i < count; i += 2) {
                float* channels[2] = {static_cast<float*>(abl->mBuffers[i].mData),
                                      i + 1 < count ? static_cast<float*>(abl->mBuffers[i + 1].mData) : nullptr};
                // A running engine receives each pair. An idle one only tests for a signal, and
                // stops testing at the first pair that sounds.
                if (!idle)
                    root->receiveInputType(SNInputTypeHardware, i, i + 1 < count, channels, frames, hostTime);
                else if (!sounding)
                    sounding = root->inputMonitor().hasSignalForLiveInput(SNInputTypeHardware, i, i + 1 < count,
                                                                          channels, frames);
            }
            if (sounding) root->wakeFromRealtime();
        }
    }
    // Lowered only after the last access to the list, because a waiting releaseInputBuffers()
    // frees it from here on.
    engine.inputCallbackActive_.store(false, std::memory_order_seq_cst);
    // A block that was only tested for a signal reaches neither the audiobus nor the load
    // measurement.
    if (idle) return kNoErr;
    if (audiobus) audiobus->receiveInput(frames, timeStamp);

    engine.noteInputLoad(loadOf(platform::hostTime() - start, frames, engine.sampleRate()));
    return kNoErr;
}

} // namespace tonaro
