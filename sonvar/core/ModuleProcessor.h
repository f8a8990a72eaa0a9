#pragma once
// The base of every engine processor.
//
// Smallest form so far: a reference-counted object that parameter assignments can target, with
// the block hooks, the set-up and processing state the engine drives and the members of the
// engine's pending-change list; components, parameter routing to them and the SDK processor
// interfaces come with the processor tree.

#include <atomic>
#include <cstdint>

#include "brimvale/base/FObject.h"
#include "brimvale/sdk/kmx/KmxTypes.h"
#include "sonvar/core/ParameterChanges.h"

namespace Sonvar {

class Engine;
class PendingChangeList;
struct BlockContext;

class ModuleProcessor : public Brimvale::FObject {
    BRIMVALE_CLASS(ModuleProcessor, FObject)
public:
    /** Control side. Stores the set-up; 0. */
    virtual int32_t setupProcessing(const Brimvale::Kmx::ProcessSetup& setup) {
        setup_ = setup;
        return 0;
    }
    virtual int32_t setActive(bool state) {
        active_ = state;
        return 0;
    }
    /** Stores the processing flag. */
    virtual int32_t setProcessing(bool state) {
        processing_ = state;
        return 0;
    }

    /** Audio thread, at block begin: adopts the processor's pending publications. */
    virtual void commitChanges() {}
    /** Audio thread, per sub-block, before `process`. */
    virtual void prepareBlock(BlockContext& /*context*/) {}
    /** Audio thread: renders one sub-block of at most 1024 samples; 0 on success. Each processor
        kind renders its own; the base renders nothing. */
    virtual int32_t process(BlockContext& /*context*/) { return 0; }
    /** Audio thread, per sub-block, after `process`. */
    virtual void endBlock(BlockContext& /*context*/) {}
    /** Control side, from the engine's idle call: frees what the audio side retired. */
    virtual void collectGarbage(int32_t /*mode*/) {}

    /** Audio thread. A change for the processor: the base schedules it through the engine
        (`origin` 1: from the incoming queue, 0: from the plug parameter table). */
    virtual void scheduleParameterChange(Engine& engine, int32_t parameterId, int64_t position, int32_t origin,
                                         double value);
    /** Audio thread, from the engine's pending-change walk: 1 when the processor already processed
        past the sub-block, else applies the scheduled changes and answers 0. */
    virtual int32_t processIfDue(BlockContext& context);
    /** Audio thread. Sets every scheduled parameter to its last value and empties the list. */
    virtual void applyScheduledChanges();
    /** Whether a change of the parameter is applied on the controller's thread at once. */
    virtual bool isDirectParameter(int32_t /*parameterId*/) { return false; }
    /** Whether the change is worth making (the base takes every change). */
    virtual bool prepareParameterChange(int32_t /*parameterId*/, double /*value*/) { return true; }
    virtual void setParameterValue(int32_t /*parameterId*/, double /*value*/) {}

    const Brimvale::Kmx::ProcessSetup& processSetup() const { return setup_; }
    /** Whether the host runs the instance in the simple input/output mode. */
    void setSimpleIoMode(bool simple) { simpleIo_ = simple; }
    bool isSimpleIoMode() const { return simpleIo_; }
    bool isActive() const { return active_; }
    bool isProcessing() const { return processing_; }

    /** The peer the processor is connected to (its module controller's side); not counted. */
    void setConnectedPeer(Brimvale::FUnknown* peer) { peer_ = peer; }
    Brimvale::FUnknown* connectedPeer() const { return peer_; }

    ParameterChanges& scheduledChanges() { return *scheduled_; }
    /** While set, scheduled changes are ignored. */
    void setMuted(bool muted) { muted_ = muted; }
    bool isMuted() const { return muted_; }
    /** Block position up to which the processor has processed. */
    void setProcessedEnd(int64_t end) { processedEnd_ = end; }
    int64_t processedEnd() const { return processedEnd_; }
    bool isListed() const { return listed_.load(std::memory_order_acquire); }
    bool isDoneMarked() const { return done_.load(std::memory_order_acquire); }

protected:
    ~ModuleProcessor() override;

private:
    friend class PendingChangeList;

    ParameterChanges* scheduled_ = new ParameterChanges;
    Brimvale::FUnknown* peer_ = nullptr;
    ModuleProcessor* pendingLink_ = nullptr;
    std::atomic<bool> done_{false};
    std::atomic<bool> listed_{false};
    bool muted_ = false;
    int64_t processedEnd_ = 0;
    Brimvale::Kmx::ProcessSetup setup_;
    bool active_ = false;
    bool processing_ = false;
    bool simpleIo_ = false;
};

} // namespace Sonvar
