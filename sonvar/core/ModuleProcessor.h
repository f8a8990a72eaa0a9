#pragma once
// The base of every engine processor: an SDK audio effect with block hooks, components and
// parameter routing, change lists, solo groups, parent and zone-manager links.

#undef BRIMVALE_SIDE_APP
#ifndef BRIMVALE_SIDE_SYNTH
#define BRIMVALE_SIDE_SYNTH 1
#endif

#include <atomic>
#include <cstdint>
#include <memory>
#include <span>

#include "brimvale/base/FUID.h"
#include "brimvale/base/IBStream.h"
#include "brimvale/sdk/kmx/AudioEffect.h"
#include "brimvale/sdk/kmx/KmxTypes.h"
#include "sonvar/core/IntrusiveList.h"
#include "sonvar/core/LinkContext.h"
#include "sonvar/core/ParameterChanges.h"

namespace Sonvar {

class ComponentBase;
class ComponentLayout;
class Engine;
class ModulationModule;
class ModuleQuickControls;
class PendingChangeList;
class ZoneManager;
struct BlockContext;

/** Starts with one reference. Control side: set-up, state, edits, `collectGarbage`; audio
    thread: the block hooks under the engine lock. Components are the layout's shared defaults
    until a change makes one unique: the control side makes the copy and the audio thread swaps it
    in at the next `commitChanges`. The host context (the engine context) comes from `initialize`,
    the connected peer (the module controller) from `connect`. */
class ModuleProcessor : public Brimvale::Kmx::AudioEffect {
    BRIMVALE_CLASS(ModuleProcessor, AudioEffect)
public:
    static constexpr Brimvale::FUID iid{0xDFECF26F, 0x491F4A7E, 0x8B63A865, 0xC5EFC04E};
    /** A state with more entries than this answers kTooManyEntries. */
    static constexpr int32_t kMaxStateEntries = 20480;
    static constexpr int32_t kTooManyEntries = -1000;
    static constexpr int32_t kSoloGroups = 33;
    /** The rate components are built for; the layouts' shared defaults keep it. */
    static constexpr double kDefaultComponentRate = 44100.0;

    ModuleProcessor() = default;
    ModuleProcessor(const ModuleProcessor&) = delete;
    ModuleProcessor& operator=(const ModuleProcessor&) = delete;

    /** The processor's own id, then the SDK interfaces (audio processor, component, plug-in
        base, connection point) and FObject's. */
    Brimvale::tresult findInterface(const Brimvale::FUID& asked, void** obj) override;
    uint32_t retain() override { return AudioEffect::retain(); }
    /** When the last reference of an initialised processor goes, `terminate` runs first. */
    uint32_t release() override;

    /** Control side. 1 (the first context kept) when a context is set already; else stores and
        retains it, 0. */
    Brimvale::tresult initialize(Brimvale::FUnknown* context) override;
    /** Sets terminated, takes the processor out of the engine's queues, stops processing, then
        the SDK's: the busses, the context and the peer go. */
    Brimvale::tresult terminate() override;
    bool isTerminated() const { return terminated_; }

    /** Control side. The SDK's set-up (1 for a refused sample size); when it succeeds each
        component of the processor's own (installed or waiting) gets the sample rate. The
        layout's shared defaults are never changed: they hold kDefaultComponentRate, and at
        another rate the processor takes its own copy of each. */
    Brimvale::tresult setupProcessing(Brimvale::Kmx::ProcessSetup& setup) override;
    Brimvale::tresult setActive(bool state) override {
        active_ = state;
        return AudioEffect::setActive(state);
    }
    /** Stores the processing flag, then answers the SDK's. */
    Brimvale::tresult setProcessing(bool state) override {
        processing_ = state;
        return AudioEffect::setProcessing(state);
    }
    /** Active, then processing when starting; the reverse when stopping. */
    void switchProcessing(bool state) {
        if (state) setActive(true);
        setProcessing(state);
        if (!state) setActive(false);
    }
    /** Control side. The parameter state stream: format byte 1, byte-order byte, 2 reserved, an
        int32 count, then value entries (id, double) and data entries (-1, id, size, bytes). 0 when
        complete, 2 for another format, kTooManyEntries, or the stream's failure. */
    Brimvale::tresult setState(Brimvale::IBStream* stream) override;
    /** Audio thread. The host's form of a block: a fresh block context over a copy of the
        record, whose parameter changes are the processor's scheduled and output lists; answers
        `process` for that context. */
    Brimvale::tresult process(Brimvale::Kmx::ProcessData& data) override;

    /** Audio thread, at block begin: adopts the processor's pending publications. */
    virtual void commitChanges();
    /** Audio thread, per sub-block, before `process`. */
    virtual void prepareBlock(BlockContext& /*context*/) {}
    /** Audio thread: renders one sub-block of at most 1024 samples; 0 on success. */
    virtual int32_t process(BlockContext& /*context*/) { return 0; }
    /** Audio thread, per sub-block, after `process`. */
    virtual void endBlock(BlockContext& /*context*/) {}
    /** Control side, from the engine's idle call: frees what the audio side retired. */
    virtual void collectGarbage(int32_t mode);
    /** `collectGarbage` mode bit: no holder retired a version since the engine's last call. The
        holders are not collected, and containers skip the modules that hold nothing else. */
    static constexpr int32_t kNoneRetired = 2;
    static bool collectsRetired(int32_t mode) { return (mode & kNoneRetired) == 0; }
    /** Layers, programs and busses prepare the context for their children; 0. */
    virtual int32_t prepareContext(BlockContext& /*context*/, int32_t /*mode*/) { return 0; }
    /** A zone manager resets its processors. */
    virtual void resetState() {}
    /** The modulation outputs the processor offers to matrix sources: the processor itself when
        it is a modulation module, else null. */
    virtual ModulationModule* modulationModule();

    /** Stores the links; a soloed processor counts itself in both solo groups; 0. */
    virtual int32_t setupLinks(LinkContext& link);
    virtual void setZoneManager(ZoneManager* manager) { zoneManager_ = manager; }
    ZoneManager* zoneManager() const { return zoneManager_; }

    /** One change handed to `scheduleParameterChanges`. */
    struct ScheduledChange {
        int32_t parameterId;
        int64_t position;
        double value;
    };
    /** Audio thread. Changes for the processor, in order (`origin` 1: from the incoming queue, 0:
        from the plug parameter table): the base schedules them through the engine in one run.
        A processor taking changes its own way handles each change of the run as it would a
        single one, so that both roads behave the same. */
    virtual void scheduleParameterChanges(Engine& engine, std::span<const ScheduledChange> changes, int32_t origin);
    /** Audio thread. `scheduleParameterChanges` with the one change. */
    void scheduleParameterChange(Engine& engine, int32_t parameterId, int64_t position, int32_t origin, double value) {
        const ScheduledChange change{parameterId, position, value};
        scheduleParameterChanges(engine, {&change, 1}, origin);
    }
    /** Audio thread, from the engine's pending-change walk: 1 when the processor already processed
        past the sub-block, else applies the scheduled changes and answers 0. */
    virtual int32_t processIfDue(BlockContext& context);
    /** Audio thread. Every queue of the context's input changes sets its parameter to its last
        value (through the quick controls); the scheduled changes are emptied. Answers the
        sample count. */
    virtual int32_t applyInputParameterChanges(BlockContext& context);
    /** Audio thread. `applyInputParameterChanges` with the processor's own scheduled and output
        lists in the context for the call. */
    int32_t applyOwnParameterChanges(BlockContext& context);
    /** Audio thread, before the context's input changes go to a wrapped effect: every point of a
        quick-controlled parameter takes the quick control's value, and parameters whose quick
        control moved get a change scheduled. 0. */
    int32_t applyQuickControlsToChanges(BlockContext& context);
    /** Audio thread. Sets every scheduled parameter to its last value and empties the list. */
    virtual void applyScheduledChanges();
    /** Audio thread. Reports the context's output changes to the engine, then clears them. */
    virtual void publishOutputParameterChanges(BlockContext& context);
    /** Whether the controller's thread would rather set the parameter at once; the engine queues
        such changes like every other. */
    virtual bool isDirectParameter(int32_t /*parameterId*/) { return false; }
    /** Control side. Whether the change is worth making; makes a shared component unique. */
    virtual bool prepareParameterChange(int32_t parameterId, double value);
    /** The owning component sets the parameter (lower 16 bits); nothing without one. */
    virtual void setParameterValue(int32_t parameterId, double value);
    /** The owning component's value, 0 without one. */
    virtual double getParameterValue(int32_t parameterId);
    /** A data stream for the component, which takes it shared or as a unique copy. */
    virtual void setParameterData(int32_t parameterId, Brimvale::IBStream* stream);
    virtual int32_t getParameterData(int32_t parameterId, Brimvale::IBStream* stream);
    /** Control side. The owning component writes `count` bytes at `offset` of the data parameter
        in place; -1 without a component, or while the component is the layout's shared one. */
    virtual int32_t editParameterData(int32_t parameterId, int32_t offset, const uint8_t* bytes, int32_t count);

    virtual double toControlValue(double value) { return value; }
    virtual double fromControlValue(double value) { return value; }
    /** Whether a zone manager may drop the processor, or a layer leave it out of its links. */
    virtual bool isIdle() { return true; }
    virtual void attachedToZoneManager() {}
    virtual void detachedFromZoneManager(BlockContext& /*context*/) {}
    /** The pending-change list reads the link on the audio thread when it lists the processor. */
    virtual void setParent(ModuleProcessor* parent) {
        std::atomic_ref<ModuleProcessor*>(parent_).store(parent, std::memory_order_release);
    }
    ModuleProcessor* parent() const { return parent_; }
    virtual bool isActiveForMask(int32_t /*mask*/) { return true; }
    virtual bool hasActiveChildren() { return false; }
    /** Solo counts go up the tree to whoever keeps the counters. */
    virtual void incrementSoloCount(int32_t group);
    virtual void decrementSoloCount(int32_t group);
    /** Marks the zone manager changed, else tells the parent. */
    virtual void signalChange();
    virtual void requestHeap();

    /** The component that owns the id's group, or null (a unique copy waiting for the audio
        thread counts). */
    virtual Sonvar::ComponentBase* getComponentForParameter(int32_t parameterId);
    /** Control side. Replaces a shared component by a copy initialised for this processor; the
        audio thread takes the copy at its next `commitChanges`. Answers the component in force. */
    virtual Sonvar::ComponentBase* makeComponentUnique(int32_t group);
    virtual const ComponentLayout* getComponentLayout() const { return nullptr; }

    /** Control side. The components (shared defaults or owned ones), copied. */
    void setComponents(Sonvar::ComponentBase* const* components, int32_t count);
    int32_t componentCount() const { return componentCount_; }
    /** The component the audio thread uses at `position`. */
    Sonvar::ComponentBase* componentAt(int32_t position) const;
    bool componentsSharedChanged() const { return sharedChanged_; }

    /** Whether the block's range is still to be processed; modules may also answer that they
        have no work. */
    virtual bool needsProcessing(const BlockContext& context) const;
    void markProcessed(const BlockContext& context);

    /** Counts itself in both solo groups when it changes. */
    void setSolo(bool soloed);
    bool isSoloed() const { return soloed_; }
    /** `which` 0 or 1. */
    void setSoloGroup(int32_t which, int32_t index);
    int32_t soloGroup(int32_t which) const { return soloGroups_[which & 1]; }

    void setQuickControls(ModuleQuickControls* controls);
    ModuleQuickControls* quickControls() const { return quickControls_.load(std::memory_order_acquire); }

    void setUID(const Brimvale::FUID& id) { documentId_ = id; }
    const Brimvale::FUID& getUID() const { return documentId_; }
    void setAlternateUID(const Brimvale::FUID& id) { alternateId_ = id; }
    const Brimvale::FUID& alternateUID() const { return alternateId_; }
    const LinkContext& links() const { return links_; }

    double inverseSampleRate() const { return inverseSampleRate_; }
    /** Whether the host runs the instance in the simple input/output mode. */
    void setSimpleIoMode(bool simple) { simpleIo_ = simple; }
    bool isSimpleIoMode() const { return simpleIo_; }
    bool isActive() const { return active_; }
    bool isProcessing() const { return processing_; }

    ParameterChanges& scheduledChanges() { return *scheduled_; }
    ParameterChanges& outputChanges() { return *output_; }
    /** While set, scheduled changes are ignored. */
    void setMuted(bool muted) { muted_ = muted; }
    bool isMuted() const { return muted_; }
    /** The module's own mute switch. */
    void setMuteFlag(bool on) { muteFlag_ = on; }
    bool muteFlag() const { return muteFlag_; }
    void setRemoved(bool removed) { removed_.store(removed, std::memory_order_release); }
    bool isRemoved() const { return removed_.load(std::memory_order_acquire); }
    void setRegistered(bool registered) { registered_ = registered; }
    bool isRegistered() const { return registered_; }
    /** Block position up to which the processor has processed. */
    void setProcessedEnd(int64_t end) { processedEnd_ = end; }
    int64_t processedEnd() const { return processedEnd_; }
    bool isListed() const { return listed_.load(std::memory_order_acquire); }
    bool isDoneMarked() const { return done_.load(std::memory_order_acquire); }

    /** The processor's node in its zone manager's list. */
    ListLink<ModuleProcessor> zoneManagerLink;

    /** The engine of the host context, or null. */
    Engine* engine() const;

protected:
    ~ModuleProcessor() override;

private:
    friend class PendingChangeList;

    int32_t componentPosition(int32_t group) const;
    /** Control side. makeComponentUnique for the group whose component sits at `position`. */
    void makeDefaultAtPositionUnique(int32_t position);
    int32_t readStateEntries(Brimvale::IBStream* stream, bool swapped, int32_t count);

    ParameterChanges* scheduled_ = new ParameterChanges;
    ParameterChanges* output_ = new ParameterChanges;
    ModuleProcessor* pendingLink_ = nullptr;
    std::atomic<bool> done_{false};
    std::atomic<bool> listed_{false};
    // The pending-change list's hold on the processor's parents and its references given back.
    ModuleProcessor* pinnedParent_ = nullptr;
    std::atomic<int32_t> pins_{0};
    ModuleProcessor* givenBackLink_ = nullptr;
    std::atomic<int32_t> givenBack_{0};
    // Components: the audio side's array and the unique copies waiting for it.
    std::unique_ptr<std::atomic<Sonvar::ComponentBase*>[]> components_;
    std::unique_ptr<std::atomic<Sonvar::ComponentBase*>[]> pendingUnique_;
    std::atomic<bool> uniquePending_{false};
    int32_t componentCount_ = 0;
    int64_t processedEnd_ = 0;
    ZoneManager* zoneManager_ = nullptr;
    ModuleProcessor* parent_ = nullptr;
    /** Installed once by the control side while the audio thread may read it; a later
        replacement frees the previous one and is for processors not processing. */
    std::atomic<ModuleQuickControls*> quickControls_{nullptr};
    LinkContext links_;
    double inverseSampleRate_ = 1.0 / 44100.0;
    Brimvale::FUID alternateId_;
    Brimvale::FUID documentId_;
    int32_t soloGroups_[2] = {0, 0};
    bool soloed_ = false;
    bool muteFlag_ = false;
    bool sharedChanged_ = false;
    std::atomic<bool> removed_{false}; // set by the control side, read by the audio thread
    bool muted_ = false;
    bool terminated_ = false;
    bool registered_ = false;
    bool active_ = false;
    bool processing_ = false;
    bool simpleIo_ = false;
};

} // namespace Sonvar
