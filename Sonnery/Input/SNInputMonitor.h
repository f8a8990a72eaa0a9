#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "Sonnery/Input/SNInputEntry.h"
#include "platform/Sync.h"

namespace tonaro {

class SNBus;

/** Keeps one entry per input that is monitored (added into buses every cycle) or metered,
    takes each input block from the audio thread, copies it for the next bus mix, meters
    it, and tells the root whether any input is live and the I/O layer whether the
    hardware input is needed. Inputs are named by type (SNInputType) and id; for types 1
    to 3 the id 0 means no input and is refused. Entries are shared, so a pointer a
    lookup returned stays valid after the entry is removed. The root's calls are virtual
    so that tests can replace the monitor. */
class SNInputMonitor {
public:
    SNInputMonitor();
    virtual ~SNInputMonitor();
    SNInputMonitor(const SNInputMonitor&) = delete;
    SNInputMonitor& operator=(const SNInputMonitor&) = delete;

    // Entries (main thread)

    /** The entry of exactly this input, created when missing; nullptr for a refused id. */
    std::shared_ptr<SNInputEntry> addInputType(int type, uint32_t inputId, bool stereo);
    /** The entry of exactly this input, or nullptr. Any thread. */
    std::shared_ptr<SNInputEntry> getInputType(int type, uint32_t inputId, bool stereo) const;
    void removeInputType(int type, uint32_t inputId, bool stereo);
    void removeAllInputs();
    /** An entry matches; -1 matches any type or id. Any thread. */
    bool hasInputType(int type, int inputId) const;
    /** Removes the bus from every entry's bus list (entries stay). */
    virtual void removeBus(SNBus* bus);

    // Monitoring and metering (main thread)

    /** Adds the bus to the input's entry (created when needed) or removes it; an entry
        left without buses and metering goes. Nothing for a nil bus or a refused id. */
    void setMonitoring(bool on, int type, uint32_t inputId, bool stereo, SNBus* bus);
    /** Sets the entry's metering (creating it); off on an entry without buses removes it. */
    void setMetering(bool on, int type, uint32_t inputId, bool stereo);
    /** Empties every bus list and removes the entries that are not metered. */
    void resetMonitoring();
    bool isMonitoringType(int type, uint32_t inputId, bool stereo) const;
    bool isMonitoringType(int type, uint32_t inputId, bool stereo, const SNBus* bus) const;
    bool hasInput(const SNInputEntry* entry, const SNBus* bus) const;
    bool isMeteringType(int type, uint32_t inputId, bool stereo) const;
    /** Levels and clip flags of a metered entry (mono: its value twice), zeros for an
        unmetered one, untouched outputs when there is no entry; either may be nullptr. */
    void getType(int type, uint32_t inputId, bool stereo, float* levels, bool* clipping) const;
    void resetLevels();
    virtual void resetClipping();
    void resetClippingForType(int type, uint32_t inputId, bool stereo);
    /** Marks the entry silent (a hosted node stopped delivering). */
    void setSilentForType(int type, uint32_t inputId, bool stereo);
    /** No matching entry is live; -1 matches any type or id. Any thread (the root's
        silence check asks from the audio thread). */
    virtual bool isSilentType(int type, int inputId);

    /** Hardware input may be heard (no feedback from a speaker into the mic). */
    bool micMonitoringEnabled() const { return micMonitoringEnabled_.load(std::memory_order_relaxed); }
    void setMicMonitoringEnabled(bool v) { micMonitoringEnabled_.store(v, std::memory_order_relaxed); }
    bool levelMeteringEnabled() const { return levelMeteringEnabled_.load(std::memory_order_relaxed); }
    void setLevelMeteringEnabled(bool v) { levelMeteringEnabled_.store(v, std::memory_order_relaxed); }
    /** A hardware entry exists: the input callback must render the hardware input. */
    bool micInputRequired() const { return micInputRequired_.load(std::memory_order_relaxed); }
    uint16_t inputCount() const;

    // Audio thread

    /** Audio thread. One block of one input (1 or 2 channels): copied for the next mix of
        the entries it feeds, and metered. */
    virtual void receiveInputType(int type, uint32_t inputId, bool stereo, float** buffers, uint32_t length);
    /** Audio thread. Adds every held block into its buses once. */
    virtual void render(uint32_t frames);
    /** Audio thread, while the engine is idle. The block (not taken) carries signal for an
        entry that would be live: heard, or metered. */
    bool hasSignalForLiveInput(int type, uint32_t inputId, bool stereo, float** buffers, uint32_t length);

private:
    using Entries = std::vector<std::shared_ptr<SNInputEntry>>;

    static bool refused(int type, uint32_t inputId);
    std::shared_ptr<SNInputEntry> findLocked(int type, uint32_t inputId, bool stereo) const;
    std::shared_ptr<SNInputEntry> addLocked(int type, uint32_t inputId, bool stereo);
    /** Moves the entry out of the list; the caller destroys it after unlocking. */
    std::shared_ptr<SNInputEntry> takeLocked(const SNInputEntry* entry);
    void updateMicInputRequiredLocked();
    /** The channels of the block that the entry takes (0, 1 or 2). */
    static uint32_t channelsTaken(const SNInputEntry& e, int type, uint32_t inputId, bool stereo, float** buffers,
                                  const float* (&channels)[2]);
    bool isHeard(const SNInputEntry& e) const;
    bool isMetered(const SNInputEntry& e) const;
    void takeBlock(SNInputEntry& e, int type, uint32_t inputId, bool stereo, float** buffers, uint32_t n);
    void mixEntry(SNInputEntry& e, uint32_t frames);

    Entries inputs_;                                // guarded by inputsLock_ + inputsRenderLock_
    mutable platform::Semaphore inputsLock_{1};       // queries; changes take it first
    mutable platform::Semaphore inputsRenderLock_{1}; // the audio thread; changes take it second
    std::atomic<bool> micMonitoringEnabled_{false};
    std::atomic<bool> levelMeteringEnabled_{true};
    std::atomic<bool> micInputRequired_{false};
};

} // namespace tonaro
