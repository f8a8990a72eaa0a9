#pragma once
// The processors holding scheduled parameter changes, waiting for the end of a sub-block.

#include <atomic>
#include <cstdint>

namespace Sonvar {

class ModuleProcessor;
struct BlockContext;

/** An intrusive stack through the processors' own links; while a processor is listed the list
    holds a reference to it and to each of its parents, which applying a change may reach. Pushed
    by any audio-thread code, walked only at the end of a sub-block (audio thread) or emptied by
    the engine's reset. The references the audio thread drops wait for the control side's
    `releaseGivenBack`, so that nothing is freed on the audio thread. */
class PendingChangeList {
public:
    /** Processor calls one walk makes at most; the rest wait for the next sub-block. */
    static constexpr int32_t kWalkBudget = 64;

    PendingChangeList() = default;
    PendingChangeList(const PendingChangeList&) = delete;
    PendingChangeList& operator=(const PendingChangeList&) = delete;

    /** Lists the processor (taking a reference) unless it is listed; a listed one has its done
        mark cleared, so it stays. */
    void enlist(ModuleProcessor* processor);
    /** The processor applied its scheduled changes itself: the walk drops it without a call. */
    static void markApplied(ModuleProcessor* processor);
    /** Applies due changes: each listed processor, up to the budget, gets `processIfDue`; those
        that already processed past the sub-block stay listed. */
    void walk(BlockContext& context);
    /** Control side, while no audio runs. Unlists every processor without a call and drops the
        references. */
    void clear();
    /** Control side. Drops the references of the processors and parents unlisted since the last
        call; the last one frees its processor here. */
    void releaseGivenBack();

    bool isEmpty() const { return head_.load(std::memory_order_acquire) == nullptr; }

private:
    void push(ModuleProcessor* processor);
    ModuleProcessor* pop();
    void unlist(ModuleProcessor* processor);
    /** The processor's parents, up to the first one already held, get a reference. */
    static void pinParents(ModuleProcessor* processor);
    void unpinParents(ModuleProcessor* processor);
    /** Hands one reference of the processor to `releaseGivenBack`. */
    void giveBack(ModuleProcessor* processor);

    std::atomic<ModuleProcessor*> head_{nullptr};
    std::atomic<ModuleProcessor*> givenBack_{nullptr};
};

} // namespace Sonvar
