/*
 * Carries live input blocks to the monitoring buses and keeps their meters. The main thread
 * creates and removes entries; on the audio thread receiveInputType copies a block into the
 * matching entries, and a later render adds that copy to their buses and marks it used. Two
 * semaphores guard the entry list: a change holds both, a query holds inputsLock_, and the block
 * and mix path holds inputsRenderLock_, so either one alone keeps the list still for a reader.
 * Levels, clip flags, silence and the switches are atomics, so they can cross between the two
 * sides without a common lock.
 */
#include "Sonnery/Input/SNInputMonitor.h"

#include <algorithm>
#include <cstring>

#include "Sonnery/Buses/SNBus.h"
#include "Sonnery/Input/SNInputType.h"
#include "Sonnery/SNBufferFunctions.h"

namespace tonaro {

using platform::SemaphoreGuard;

namespace {

// A block peak below this is no signal; a peak equal to it counts as signal, both in takeBlock and
// in hasSignalForLiveInput.
constexpr float kSilenceThreshold = 0.00001f;
constexpr float kClipLevel = 1.0f;
constexpr int kAny = -1;

/** Holds the query lock, then the render lock: the order of every change. */
struct ChangeGuard {
    // Members are built in declaration order, so the query lock is taken first whatever the
    // initializer list says. A change that waits for a slow query does not yet hold the render
    // lock, and so does not stall receiveInputType or render.
    ChangeGuard(platform::Semaphore& list, platform::Semaphore& render) : a(list), b(render) {}
    SemaphoreGuard a;
    SemaphoreGuard b;
};

bool hostedType(int type) {
    return type == SNInputTypeInterApp || type == SNInputTypeAudioUnit;
}

} // namespace

SNInputMonitor::SNInputMonitor() = default;

SNInputMonitor::~SNInputMonitor() = default;

bool SNInputMonitor::refused(int type, uint32_t inputId) {
    return inputId == 0 && type != SNInputTypeHardware;
}

uint16_t SNInputMonitor::inputCount() const {
    SemaphoreGuard guard(inputsLock_);
    return uint16_t(inputs_.size());
}

// The caller holds inputsLock_. Type, id and stereo flag must all match, so the mono and stereo
// forms of one input are separate entries.
std::shared_ptr<SNInputEntry> SNInputMonitor::findLocked(int type, uint32_t inputId, bool stereo) const {
    for (const auto& e : inputs_)
        if (e->type == type && e->inputId == inputId && e->stereo == stereo) return e;
    return nullptr;
}

// Looks first, so that one input never gets two entries, which would mix its blocks twice. A new
// entry has no buffers: its capacity stays 0 until setMonitoring hands them over.
std::shared_ptr<SNInputEntry> SNInputMonitor::addLocked(int type, uint32_t inputId, bool stereo) {
    if (auto e = findLocked(type, inputId, stereo)) return e;
    auto e = std::make_shared<SNInputEntry>();
    e->type = type;
    e->inputId = inputId;
    e->stereo = stereo;
    inputs_.push_back(e);
    return e;
}

std::shared_ptr<SNInputEntry> SNInputMonitor::takeLocked(const SNInputEntry* entry) {
    auto it = std::find_if(inputs_.begin(), inputs_.end(), [&](const auto& e) { return e.get() == entry; });
    if (it == inputs_.end()) return nullptr;
    // Moving the pointer out before erase keeps the entry alive, so its buffers are not freed
    // while the audio thread may be waiting for the render lock.
    std::shared_ptr<SNInputEntry> taken = std::move(*it);
    inputs_.erase(it);
    return taken;
}

// Recomputed from the whole list, since another hardware entry may remain when one goes.
void SNInputMonitor::updateMicInputRequiredLocked() {
    const bool any = std::any_of(inputs_.begin(), inputs_.end(),
                                 [](const auto& e) { return e->type == SNInputTypeHardware; });
    micInputRequired_.store(any, std::memory_order_relaxed);
}

std::shared_ptr<SNInputEntry> SNInputMonitor::addInputType(int type, uint32_t inputId, bool stereo) {
    if (refused(type, inputId)) return nullptr;
    ChangeGuard guard(inputsLock_, inputsRenderLock_);
    auto e = addLocked(type, inputId, stereo);
    updateMicInputRequiredLocked();
    return e;
}

std::shared_ptr<SNInputEntry> SNInputMonitor::getInputType(int type, uint32_t inputId, bool stereo) const {
    SemaphoreGuard guard(inputsLock_);
    return findLocked(type, inputId, stereo);
}

void SNInputMonitor::removeInputType(int type, uint32_t inputId, bool stereo) {
    if (refused(type, inputId)) return;
    std::shared_ptr<SNInputEntry> removed; // freed after the locks are released
    ChangeGuard guard(inputsLock_, inputsRenderLock_);
    if (auto e = findLocked(type, inputId, stereo)) removed = takeLocked(e.get());
    updateMicInputRequiredLocked();
}

void SNInputMonitor::removeAllInputs() {
    Entries removed;
    ChangeGuard guard(inputsLock_, inputsRenderLock_);
    // Locals are destroyed in reverse order, so the old entries in removed are released after
    // guard has unlocked.
    removed.swap(inputs_);
    micInputRequired_.store(false, std::memory_order_relaxed);
}

bool SNInputMonitor::hasInputType(int type, int inputId) const {
    SemaphoreGuard guard(inputsLock_);
    return std::any_of(inputs_.begin(), inputs_.end(), [&](const auto& e) {
        // The wildcard is tested before the cast, because uint32_t(-1) is 4294967295 and would be
        // compared as an ordinary id.
        return (type == kAny || e->type == type) && (inputId == kAny || e->inputId == uint32_t(inputId));
    });
}

void SNInputMonitor::removeBus(SNBus* bus) {
    if (!bus) return;
    // Taking the render lock waits out a running mix, so after the return no listed entry points
    // to the bus and no mix here still uses it.
    ChangeGuard guard(inputsLock_, inputsRenderLock_);
    for (auto& e : inputs_)
        e->buses.erase(std::remove(e->buses.begin(), e->buses.end(), bus), e->buses.end());
}

// Monitoring and metering

void SNInputMonitor::setMonitoring(bool on, int type, uint32_t inputId, bool stereo, SNBus* bus) {
    if (!bus || refused(type, inputId)) return;
    std::shared_ptr<SNInputEntry> removed;
    if (on) {
        // The block copy is allocated here, so that the audio thread never allocates.
        auto block = std::make_unique<float[]>(kSNMaxFramesPerBlock);
        auto block2 = std::make_unique<float[]>(kSNMaxFramesPerBlock);
        ChangeGuard guard(inputsLock_, inputsRenderLock_);
        auto e = addLocked(type, inputId, stereo);
        // A bus listed twice would get each block added twice.
        if (std::find(e->buses.begin(), e->buses.end(), bus) == e->buses.end()) e->buses.push_back(bus);
        // Buffers go in once and stay for the life of the entry. When it already has them, the two
        // spare blocks are freed after the guard, declared later, has released the locks.
        if (e->capacity == 0) {
            e->buffers[0] = std::move(block);
            e->buffers[1] = std::move(block2);
            e->capacity = kSNMaxFramesPerBlock;
        }
        updateMicInputRequiredLocked();
        return;
    }
    ChangeGuard guard(inputsLock_, inputsRenderLock_);
    auto e = findLocked(type, inputId, stereo);
    if (!e) return;
    e->buses.erase(std::remove(e->buses.begin(), e->buses.end(), bus), e->buses.end());
    // The local e is another reference, but it ends before the guard does; removed outlives both,
    // so its release comes after unlocking.
    if (e->buses.empty() && !e->metering) removed = takeLocked(e.get());
    updateMicInputRequiredLocked();
}

void SNInputMonitor::setMetering(bool on, int type, uint32_t inputId, bool stereo) {
    if (refused(type, inputId)) return;
    std::shared_ptr<SNInputEntry> removed;
    ChangeGuard guard(inputsLock_, inputsRenderLock_);
    if (on) {
        addLocked(type, inputId, stereo)->metering = true;
    } else if (auto e = findLocked(type, inputId, stereo)) {
        e->metering = false;
        if (e->buses.empty()) removed = takeLocked(e.get());
    }
    updateMicInputRequiredLocked();
}

void SNInputMonitor::resetMonitoring() {
    Entries removed;
    ChangeGuard guard(inputsLock_, inputsRenderLock_);
    Entries kept;
    for (auto& e : inputs_) {
        e->buses.clear();
        // Drops the held block as well, so that a bus added later to a kept entry does not receive
        // old audio.
        e->frames = 0;
        (e->metering ? kept : removed).push_back(std::move(e));
    }
    // Every pointer was moved into kept or removed, so the vector swapped back into kept holds
    // only nulls, and freeing it under the locks destroys no entry.
    inputs_.swap(kept);
    updateMicInputRequiredLocked();
}

bool SNInputMonitor::isMonitoringType(int type, uint32_t inputId, bool stereo) const {
    SemaphoreGuard guard(inputsLock_);
    auto e = findLocked(type, inputId, stereo);
    return e && !e->buses.empty();
}

bool SNInputMonitor::isMonitoringType(int type, uint32_t inputId, bool stereo, const SNBus* bus) const {
    SemaphoreGuard guard(inputsLock_);
    auto e = findLocked(type, inputId, stereo);
    return e && std::find(e->buses.begin(), e->buses.end(), bus) != e->buses.end();
}

bool SNInputMonitor::hasInput(const SNInputEntry* entry, const SNBus* bus) const {
    if (!entry) return false;
    SemaphoreGuard guard(inputsLock_);
    // The entry is passed in directly, so one already taken out of the list can still be asked;
    // the lock guards its bus list.
    return std::find(entry->buses.begin(), entry->buses.end(), bus) != entry->buses.end();
}

bool SNInputMonitor::isMeteringType(int type, uint32_t inputId, bool stereo) const {
    SemaphoreGuard guard(inputsLock_);
    auto e = findLocked(type, inputId, stereo);
    return e && e->metering;
}

void SNInputMonitor::getType(int type, uint32_t inputId, bool stereo, float* levels, bool* clipping) const {
    SemaphoreGuard guard(inputsLock_);
    auto e = findLocked(type, inputId, stereo);
    if (!e) return;
    for (int j = 0; j < 2; ++j) {
        // A mono entry reads slot 0 for both outputs: a level of 0.4 is returned as 0.4 and 0.4.
        const int c = e->stereo ? j : 0;
        if (levels) levels[j] = e->metering ? e->levels[c].load(std::memory_order_relaxed) : 0.0f;
        if (clipping) clipping[j] = e->metering && e->clipping[c].load(std::memory_order_relaxed);
    }
}

void SNInputMonitor::resetLevels() {
    SemaphoreGuard guard(inputsLock_);
    for (auto& e : inputs_)
        for (auto& level : e->levels)
            level.store(0.0f, std::memory_order_relaxed);
}

void SNInputMonitor::resetClipping() {
    SemaphoreGuard guard(inputsLock_);
    for (auto& e : inputs_)
        for (auto& clip : e->clipping)
            clip.store(false, std::memory_order_relaxed);
}

void SNInputMonitor::resetClippingForType(int type, uint32_t inputId, bool stereo) {
    SemaphoreGuard guard(inputsLock_);
    if (auto e = findLocked(type, inputId, stereo))
        for (auto& clip : e->clipping)
            clip.store(false, std::memory_order_relaxed);
}

void SNInputMonitor::setSilentForType(int type, uint32_t inputId, bool stereo) {
    SemaphoreGuard guard(inputsLock_);
    if (auto e = findLocked(type, inputId, stereo)) e->silent.store(true, std::memory_order_relaxed);
}

bool SNInputMonitor::isSilentType(int type, int inputId) {
    SemaphoreGuard guard(inputsLock_);
    const bool metering = levelMeteringEnabled();
    for (const auto& e : inputs_) {
        if ((type != kAny && e->type != type) || (inputId != kAny && e->inputId != uint32_t(inputId))) continue;
        if (e->silent.load(std::memory_order_relaxed)) continue;
        // An entry with signal counts only if it is metered while metering is on, or heard. A
        // hardware entry with a bus is passed over while mic monitoring is off, unless it is
        // metered.
        if ((e->metering && metering) || isHeard(*e)) return false;
    }
    return true;
}

// Audio thread

void SNInputMonitor::receiveInputType(int type, uint32_t inputId, bool stereo, float** buffers, uint32_t length) {
    if (length == 0 || !buffers || !buffers[0]) return;
    SemaphoreGuard guard(inputsRenderLock_);
    for (auto& e : inputs_)
        if (e->type == type) takeBlock(*e, type, inputId, stereo, buffers, length);
}

// An exact match takes channel 0, plus channel 1 when entry and block are stereo and the second
// buffer exists. A stereo hardware block also feeds the mono entries of its two channels: with
// block id 2, mono entry 2 reads buffers[0] and mono entry 3 reads buffers[1].
uint32_t SNInputMonitor::channelsTaken(const SNInputEntry& e, int type, uint32_t inputId, bool stereo,
                                       float** buffers, const float* (&channels)[2]) {
    channels[0] = channels[1] = nullptr;
    if (e.inputId == inputId && e.stereo == stereo) {
        channels[0] = buffers[0];
        if (!(e.stereo && stereo && buffers[1])) return 1;
        channels[1] = buffers[1];
        return 2;
    }
    if (type == SNInputTypeHardware && stereo && !e.stereo && (e.inputId == inputId || e.inputId == inputId + 1)) {
        channels[0] = buffers[e.inputId - inputId];
        return channels[0] ? 1 : 0;
    }
    return 0;
}

bool SNInputMonitor::isHeard(const SNInputEntry& e) const {
    return !e.buses.empty() && (e.type != SNInputTypeHardware || micMonitoringEnabled());
}

// Hosted inputs are measured even without the metering flag, though getType reports 0 for them
// until it is set.
bool SNInputMonitor::isMetered(const SNInputEntry& e) const {
    return hostedType(e.type) || (e.metering && levelMeteringEnabled());
}

void SNInputMonitor::takeBlock(SNInputEntry& e, int type, uint32_t inputId, bool stereo, float** buffers,
                               uint32_t n) {
    const float* channels[2];
    const uint32_t taken = channelsTaken(e, type, inputId, stereo, buffers, channels);
    if (taken == 0) return;

    if (isHeard(e) && e.capacity > 0) {
        // The copy is cut at the allocated length, while the peaks below cover all n frames.
        const uint32_t frames = std::min(n, e.capacity);
        std::memcpy(e.buffers[0].get(), channels[0], frames * sizeof(float));
        // A stereo entry fed one channel hears it on both sides.
        std::memcpy(e.buffers[1].get(), taken == 2 ? channels[1] : channels[0], frames * sizeof(float));
        e.frames = frames;
    } else {
        // Without this, an earlier copy could still be mixed once the input becomes audible again.
        e.frames = 0;
    }

    // Hardware and hosted inputs follow their signal; a routing port stays live once it delivered.
    const bool followsSignal = type != SNInputTypeAudiobus;
    const bool metered = isMetered(e);
    float loudest = 0.0f;
    if (followsSignal || metered) {
        for (uint32_t j = 0; j < taken; ++j) {
            const float peak = getBufferAbsMax(channels[j], n);
            loudest = std::max(loudest, peak);
            if (!metered) continue;
            // Holds the highest peak: with 0.5 stored, a block peaking at 0.3 leaves 0.5, and one
            // at 1.2 stores 1.2 and sets the clip flag.
            const float level = std::max(e.levels[j].load(std::memory_order_relaxed), peak);
            e.levels[j].store(level, std::memory_order_relaxed);
            if (level >= kClipLevel) e.clipping[j].store(true, std::memory_order_relaxed);
        }
    }
    e.silent.store(followsSignal && loudest < kSilenceThreshold, std::memory_order_relaxed);
}

bool SNInputMonitor::hasSignalForLiveInput(int type, uint32_t inputId, bool stereo, float** buffers,
                                           uint32_t length) {
    if (length == 0 || !buffers || !buffers[0]) return false;
    SemaphoreGuard guard(inputsRenderLock_);
    for (auto& e : inputs_) {
        // Entries that are neither heard nor metered cannot make the answer true. The check leaves
        // the held block, levels and silence flag of an entry as they were.
        if (e->type != type || !(isHeard(*e) || isMetered(*e))) continue;
        const float* channels[2];
        const uint32_t taken = channelsTaken(*e, type, inputId, stereo, buffers, channels);
        for (uint32_t j = 0; j < taken; ++j)
            if (getBufferAbsMax(channels[j], length) >= kSilenceThreshold) return true;
    }
    return false;
}

void SNInputMonitor::render(uint32_t frames) {
    SemaphoreGuard guard(inputsRenderLock_);
    // Read once, so that one setting applies to every hardware entry in this pass.
    const bool micMonitoring = micMonitoringEnabled();
    for (auto& e : inputs_) {
        if (e->buses.empty() || e->frames == 0) continue;
        if (e->type == SNInputTypeHardware && !micMonitoring) continue;
        mixEntry(*e, frames);
    }
}

void SNInputMonitor::mixEntry(SNInputEntry& e, uint32_t frames) {
    // The shorter length wins: a request for 512 frames with 256 held adds 256 and leaves the rest
    // of the bus block alone.
    const uint32_t n = std::min(frames, e.frames);
    for (SNBus* bus : e.buses) {
        // The negated comparison skips a NaN gain as well as zero and negative ones.
        if (bus->mute() || !(bus->gain() > 0.0f)) continue;
        bus->addStereoBuffer(e.buffers[0].get(), e.buffers[1].get(), n, 1.0f);
    }
    e.frames = 0; // a block is mixed once
}

} // namespace tonaro
