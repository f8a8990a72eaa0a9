#pragma once
// The instrument engine: one per plug-in processor, listed process-wide while it lives.
//
// Runs its processor tree once per host audio call, in sub-blocks of at most 1024 samples.

#include <atomic>
#include <functional>
#include <span>
#include <unordered_map>
#include <vector>

#include "brimvale/base/FLock.h"
#include "brimvale/base/FUnknown.h"
#include "brimvale/base/ProfileMinMaxClient.h"
#include "brimvale/sdk/kmx/KmxTypes.h"
#include "sonvar/core/AssignmentRegistry.h"
#include "sonvar/core/BlockContext.h"
#include "sonvar/core/BlockTiming.h"
#include "sonvar/core/EngineNoteInput.h"
#include "sonvar/core/EventList.h"
#include "sonvar/core/EngineRandom.h"
#include "sonvar/core/EventLockFreeQueue.h"
#include "sonvar/core/LFOSeed.h"
#include "sonvar/core/MIDIMonitor.h"
#include "sonvar/core/ModuleProcessor.h"
#include "sonvar/core/ParameterRecord.h"
#include "sonvar/core/PendingChangeList.h"
#include "sonvar/core/PlugDescription.h"
#include "sonvar/core/ProjectTimeSimulator.h"
#include "sonvar/core/RetiredVersions.h"
#include "sonvar/core/SyncArray.h"
#include "sonvar/core/SyncPointer.h"
#include "sonvar/voice/NoteIdTable.h"

namespace Sonvar {

class EngineContext;

/** Starts with one reference; `release` deletes it at zero. Construction and destruction are the
    control side's. */
class Engine : public Brimvale::FUnknown {
public:
    static constexpr Brimvale::FUID iid{0xE65F9AFC, 0x1F954752, 0x9E5D4A4A, 0xE60840AF};

    /** `description` (kept, not copied) may be null: the default record is used. */
    explicit Engine(const PlugDescription* description);
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    /** FUnknown and the engine's own id, with a reference added. */
    Brimvale::tresult findInterface(const Brimvale::FUID& iid, void** obj) override;
    uint32_t retain() override;
    uint32_t release() override;

    /** Longest run of the processor tree, in samples. */
    static constexpr int32_t kMaxSubBlock = 1024;
    /** Output busses and channels per bus the split path hands on. */
    static constexpr int32_t kMaxSplitBusses = 64;
    static constexpr int32_t kMaxSplitChannels = 2;
    static constexpr int32_t kInputCopyChannels = 2;

    /** Audio thread, under the engine lock. Prepares the audio input, merges the host's events,
        runs the root once per sub-block and sends the produced events; answers the root's result
        of the last sub-block run (0 without a root). Stops at the first sub-block whose root
        answers non-zero; the output busses then keep the silence of the sub-blocks run. */
    int32_t process(Brimvale::Kmx::ProcessData& data);
    /** Control side. Stores a changed (or forced) set-up and gives it to the pending root; a
        new rate also sets the voices' shared rate constants (setVoiceSampleRate); sizes the
        input copy; 0. */
    int32_t setupProcessing(const Brimvale::Kmx::ProcessSetup& setup, bool force);
    /** Control side. A changed state goes to the pending root. */
    void setProcessing(bool state);
    int32_t initialize();
    int32_t reset();
    /** Control side, under the registry lock. The audio thread takes the new root at the next
        block begin. While not processing the old roots go at once; otherwise the retired root is
        released by `onIdle`. Answers 1. */
    int32_t setRootProcessor(ModuleProcessor* processor);
    /** The newest root handed in. */
    ModuleProcessor* getRootProcessor() const { return root_.pending(); }
    /** The root the audio thread runs. */
    ModuleProcessor* activeRootProcessor() const { return root_.active(); }
    /** Audio thread: voices count themselves while they sound. Any thread reads. */
    void addActiveVoices(int32_t delta) { activeVoices_.fetch_add(delta, std::memory_order_relaxed); }
    int32_t activeVoiceCount() const { return activeVoices_.load(std::memory_order_relaxed); }
    bool hasRetiredRoot() const { return root_.hasRetired(); }
    /** The engine's set-up, and its processing state when processing. */
    void prepareProcessor(ModuleProcessor* processor);
    /** As prepareProcessor, touching only what differs. */
    void prepareProcessorTree(ModuleProcessor* processor);
    /** Control side, while no audio runs. One monitor per MIDI input port. */
    void setMidiPortCount(int32_t count);
    /** Null for a port without a monitor. */
    MIDIMonitor* getMidiMonitor(int32_t port) const;

    /** Bus indexes outside 0..63 are ignored. */
    void setBusActive(int32_t bus, bool state);
    bool isBusActive(int32_t bus) const;

    /** Capacity of the first incoming parameter queue. */
    static constexpr uint32_t kIncomingCapacity = 1024;
    /** Capacity of the first outgoing parameter queue. */
    static constexpr uint32_t kOutgoingCapacity = 4096;

    /** Audio thread. Reports a processor's value to its module controller at the next idle call;
        false (dropped) when the outgoing queue is full or gone. */
    bool postOutputParameterChange(ModuleProcessor* processor, int32_t parameterId, uint8_t feedback, double value);
    /** Control side, any thread: cancels every queued change for or report from the processor
        that has not been read yet. */
    void removeProcessorFromQueues(ModuleProcessor* processor);
    /** Time one idle call spends delivering one outgoing ring; the rest waits for the next. */
    static constexpr uint64_t kDeliveryBudgetNanoseconds = 10'000'000;
    /** Control side: the processor (and, when asked, the id) whose value is being handed to its
        controller right now, or null. */
    ModuleProcessor* getDeliveringParameter(int32_t* parameterId = nullptr) const;
    /** The outgoing queue the audio thread writes, or null after reset. */
    const ParameterRing* outgoingQueue() const { return outgoing_.pending(); }

    /** Called with (plug-level parameter id, normalised value, flags); true when the change
        becomes a host change of the plug-level parameter. */
    using PlugParameterCallback = std::function<bool(int32_t, double, int32_t)>;
    /** MIDI-controller parameter ids: 0x01000000 | bus << 12 | channel << 8 | controller. */
    static constexpr int32_t kMidiControllerIdBase = 0x01000000;
    static bool isMidiControllerId(int32_t id) { return (uint32_t(id) >> 20) == 0x010; }
    static int32_t midiControllerId(int32_t bus, int32_t channel, int32_t controller) {
        return kMidiControllerIdBase | bus << 12 | channel << 8 | controller;
    }
    /** Control side. The engine owns the table; the audio thread takes it at the next block begin
        and the replaced one goes at idle. */
    void setPlugParameterTable(AssignmentRegistry* table);
    AssignmentRegistry* plugParameterTable() const { return plugTable_.pending(); }
    /** Control side; must not overlap a change queued on another thread. 0. */
    int32_t setPlugParameterCallback(PlugParameterCallback callback);
    /** Audio thread. Gives every assignment of the plug-level parameter the value, which drives
        them at the next `commitPlugParameters`; a later value before then replaces it. Inlined
        into the loops that give many values. */
    [[gnu::always_inline]] void applyPlugParameter(int32_t plugId, int64_t position, double value) {
        AssignmentRegistry* table = plugTable_.active();
        if (table == nullptr) return;
        const AssignmentRegistry::FoundList found = table->lookUp(plugId);
        const int32_t given = table->pendingValues().give(found.firstSlot, found.count, position, value);
        // A table not prepared has no slots: its assignments are driven at once.
        if (given < found.count) [[unlikely]]
            driveListFrom(found, given, position, value);
    }
    /** Audio thread. Drives each assignment given a value since the last call with its latest
        value (extra targets, then the target) and queues the report to the target's controller;
        the assignment given a value last comes last. Runs at the block begin, before the table
        may change and after the host's changes, so the processors of a block see every change. */
    void commitPlugParameters();

    /** Control side (one serial thread). Queues a change for the processor's next block (direct
        parameters too): a change the processor refuses is left out, a change of an
        assigned parameter that the plug parameter callback takes comes back as a host change of
        its plug-level parameter; a full queue is
        replaced by one of twice the size, keeping the order. 1 when handled or queued, 0 for a
        null processor. */
    int32_t queueParameterChange(ModuleProcessor* processor, int32_t parameterId, double value);
    /** Audio thread. Adds the changes to the processor's scheduled changes and lists the
        processor for the end of the sub-block (nothing while it is muted). */
    void scheduleParameterChanges(ModuleProcessor* processor, std::span<const ModuleProcessor::ScheduledChange> changes) {
        if (processor->isMuted() || changes.empty()) return;
        pendingChanges_.enlist(processor);
        ParameterChanges& scheduled = processor->scheduledChanges();
        for (const ModuleProcessor::ScheduledChange& change : changes)
            scheduled.addChange(Brimvale::Kmx::ParamId(change.parameterId), 0, change.value);
    }
    /** Audio thread. Lists the processor without a change. */
    void enlistProcessor(ModuleProcessor* processor);
    /** Audio thread. The processor applied its scheduled changes itself. */
    void markChangesApplied(ModuleProcessor* processor);
    /** Control side, while no audio runs: the block begin under the engine lock, so that queued
        changes reach the processors. */
    void flushQueues();
    /** The incoming parameter queue the control side pushes to. */
    const ParameterRing& incomingQueue() const { return *incoming_.pending(); }
    PendingChangeList& pendingChanges() { return pendingChanges_; }

    /** Control side, from the controller's idle message: refills the engine's element pools that
        fell below their low-water mark (the audio thread never allocates from them), deletes the
        retired incoming queue, hands the reported values to the module controllers (repeats of
        one parameter as one call with the last value; a queue found more than half full is
        replaced by one twice as large), releases the retired root, lets the pending root collect
        its garbage and drops the references the pending-change list gave back. While no holder
        retired a version since the last call, nothing retired is looked for. */
    void onIdle();

    const PlugDescription& description() const { return *description_; }
    EngineContext& context() const { return *context_; }
    const Brimvale::Kmx::ProcessSetup& setup() const { return setup_; }
    float cpuLoad() const { return timing_.load(); }
    bool isStarted() const { return started_; }
    bool isSetUp() const { return setUp_; }
    bool isProcessing() const { return processing_; }
    /** Samples processed since construction; the start of the current sub-block. */
    int64_t position() const { return position_; }
    /** Audio thread, inside `process`: the call's audio input, or null when it is silent. */
    const Brimvale::Kmx::BusBuffers* blockInputBus() const { return blockInputBus_; }
    int32_t subBlockOffset() const { return subBlockOffset_; }
    BlockContext& blockContext() { return blockContext_; }
    Brimvale::ProfileMinMaxClient& profileClient() { return *profile_; }
    /** Control side (one serial thread). A further client (retained) that records what the
        profile client records, from the next block on; false when it is attached already. */
    bool attachProfileClient(Brimvale::ProfileMinMaxClient* client);
    /** Control side. False when the client is not attached; it is released at a later idle call. */
    bool detachProfileClient(Brimvale::ProfileMinMaxClient* client);
    ProjectTimeSimulator& projectTimeSimulator() { return simulator_; }
    /** Audio thread: voices the instance's limiter stopped while they were audible. */
    void addLimitedVoices(int32_t count) { limitedVoices_ += count; }
    int64_t limitedVoices() const { return limitedVoices_; }
    /** The instance's "Note On To Note Off Velocity" setting, for the next block. */
    void setNoteOnVelocityToNoteOff(bool on) { noteOnVelocityToNoteOff_ = on; }
    bool noteOnVelocityToNoteOff() const { return noteOnVelocityToNoteOff_; }
    /** The instance's "Enable NRPN" setting, copied into every block context. */
    void setNrpnEnabled(bool on) { nrpnEnabled_ = on; }

    EventList& blockInputEvents() { return blockInputEvents_; }
    EventList& keptEvents() { return keptEvents_; }
    EventList& mergedHostInput() { return mergedHostInput_; }
    EventLockFreeQueue& outputEventQueue() { return outputEvents_; }
    NoteIdTable& noteIdTable() { return noteIds_; }
    EngineNoteInput& noteInput() { return noteInput_; }
    BlockTiming& timing() { return timing_; }
    Brimvale::Base::Thread::FLock& lock() { return lock_; }

    uint32_t referenceCount() const { return refCount_.load(std::memory_order_relaxed); }

    /** Any thread, the audio thread too. The next block starts the random sources (noise,
        random phases, sample and hold, LFO draws) from states made from `seed`, the same for
        the same seed. */
    void restartRandom(uint32_t seed);

protected:
    virtual ~Engine();

    /** The seed of this engine's LFOs, current on the audio thread during `process`. */
    LFOSeed& lfoSeed() { return lfoSeed_; }

private:
    void prepareAudioInput(const Brimvale::Kmx::ProcessData& data);
    static void clearOutputs(const Brimvale::Kmx::ProcessData& data);
    void mergeHostInput(const Brimvale::Kmx::ProcessData& data);
    void beginBlock(const Brimvale::Kmx::ProcessData& data);
    void applyHostParameterChanges(const Brimvale::Kmx::ProcessData& data);
    void applyMidiController(int32_t id, int64_t position, double value);
    void drainIncoming();
    void deliverOutgoing();
    /** Empties the ring into the controllers; answers the number of calls made. */
    int32_t deliverRing(ParameterRing& ring);
    void deliverTo(ModuleProcessor* processor, const ParameterRecord& record);
    void growIncoming(ParameterRing* full);
    /** Audio thread. Schedules the mapped value on the assignment's targets and reports it. */
    void driveAssignment(const AssignmentRegistry::Drive& drive, int64_t position, double value);
    /** Audio thread. Queues the report of the drive's target taking the value. */
    inline void report(ParameterRing& ring, const AssignmentRegistry::Drive& drive, double mapped);
    /** Audio thread. Drives the assignments of the found list from `first` on at once. */
    [[gnu::noinline]] void driveListFrom(const AssignmentRegistry::FoundList& found, int32_t first, int64_t position,
                                         double value);
    void prepareSubBlock(const Brimvale::Kmx::ProcessData& data, int32_t offset, int32_t count);
    /** Pre-hooks, the root's process and post-hooks of the prepared sub-block. */
    int32_t runSubBlock();
    int32_t processSplit(Brimvale::Kmx::ProcessData& data);
    void applySetup(ModuleProcessor* processor);
    void applyProcessingState(ModuleProcessor* processor);
    void sizeInputCopy(int32_t capacity);

    std::atomic<uint32_t> refCount_{1};
    const PlugDescription* description_;
    Brimvale::Base::Thread::FLock lock_{"FLock"};
    EventList blockInputEvents_;
    EventList keptEvents_;
    EventList mergedHostInput_;
    EventLockFreeQueue outputEvents_;
    Brimvale::Kmx::ProcessSetup setup_;
    NoteIdTable noteIds_{false};
    EngineNoteInput noteInput_;
    BlockTiming timing_;
    Brimvale::ProfileMinMaxClient* profile_;
    LockFree::SyncArray<Brimvale::ProfileMinMaxClient*> attachedProfiles_;
    int32_t findAttachedProfile(const Brimvale::ProfileMinMaxClient* client) const;
    ProjectTimeSimulator simulator_;
    LockFree::SyncPointer<ModuleProcessor> root_;
    LockFree::SyncPointer<ParameterRing, LockFree::OwnedHolding> incoming_;
    PendingChangeList pendingChanges_;
    LockFree::SyncPointer<AssignmentRegistry, LockFree::OwnedHolding> plugTable_;
    PlugParameterCallback plugCallback_;
    LockFree::SyncPointer<ParameterRing, LockFree::OwnedHolding> outgoing_;
    std::atomic<ModuleProcessor*> deliveringProcessor_{nullptr};
    std::atomic<int32_t> deliveringId_{-1};
    std::vector<MIDIMonitor*> monitors_;
    // Idle side: reports read, coalesced, delivered up to deliveredCount_; the index finds the
    // waiting report of a parameter.
    struct DeliveryKey {
        const ModuleProcessor* processor;
        int32_t parameterId;
        bool operator==(const DeliveryKey&) const = default;
    };
    struct DeliveryKeyHash {
        size_t operator()(const DeliveryKey& key) const {
            return std::hash<const void*>()(key.processor) ^ (size_t(uint32_t(key.parameterId)) * 0x9E3779B97F4A7C15ull);
        }
    };
    std::vector<ParameterRecord> delivery_;
    size_t deliveredCount_ = 0;
    std::unordered_map<DeliveryKey, size_t, DeliveryKeyHash> deliveryIndex_;
    // Idle side: the count of retired versions at the last idle call; none before the first.
    uint64_t retiredSeen_ = ~uint64_t(0);
    BlockContext blockContext_;
    const Brimvale::Kmx::BusBuffers* blockInputBus_ = nullptr;
    Brimvale::Kmx::BusBuffers inputCopyBus_;
    std::vector<float> inputCopyStorage_;
    float* inputCopyChannels_[kInputCopyChannels] = {};
    int32_t inputCopyCapacity_ = 0;
    Brimvale::Kmx::BusBuffers splitBusses_[kMaxSplitBusses];
    float* splitChannels_[kMaxSplitBusses][kMaxSplitChannels] = {};
    int64_t position_ = 0;
    int32_t subBlockOffset_ = 0;
    uint64_t activeBusMask_ = 0;
    std::atomic<int32_t> activeVoices_{0};
    bool started_ = false;
    bool setUp_ = false;
    bool processing_ = false;
    bool nrpnEnabled_ = false;
    bool noteOnVelocityToNoteOff_ = false;
    int64_t limitedVoices_ = 0;
    EngineContext* context_;
    LFOSeed lfoSeed_;
    EngineRandom::State random_;
    /** kRestartPending | seed, taken by the next block. */
    std::atomic<uint64_t> pendingRandomRestart_{0};
    static constexpr uint64_t kRestartPending = uint64_t(1) << 32;
    /** Audio thread. Applies a restart asked for since the last block. */
    void takeRandomRestart();
};

/** The process-wide list of live engines (not counted references). Engines add themselves at the
    end of their construction and remove themselves at the start of their destruction; nothing
    walks the list on the audio thread. Its lock also serialises every engine's root change. */
class EngineRegistry {
public:
    /** Appends the engine unless it is listed. */
    static void add(Engine* engine);
    /** Takes the engine out, the others keeping their order. */
    static void remove(Engine* engine);
    /** A copy of the list, for inspection. */
    static std::vector<Engine*> engines();
    static Brimvale::Base::Thread::FLock& lock();
};

} // namespace Sonvar
