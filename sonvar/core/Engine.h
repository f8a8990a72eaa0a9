#pragma once
// The instrument engine: one per plug-in processor, listed process-wide while it lives.
//
// Smallest form so far: identity, the process-wide registry, the engine context and the block
// state already built (event lists, produced-event queue, note ids, velocity memory, CPU load).

#include <atomic>
#include <vector>

#include "brimvale/base/FLock.h"
#include "brimvale/base/FUnknown.h"
#include "brimvale/sdk/kmx/KmxTypes.h"
#include "sonvar/core/BlockTiming.h"
#include "sonvar/core/EngineNoteInput.h"
#include "sonvar/core/EventList.h"
#include "sonvar/core/EventLockFreeQueue.h"
#include "sonvar/core/PlugDescription.h"
#include "sonvar/voice/NoteIdTable.h"

namespace Sonvar {

class EngineContext;

/** Starts with one reference; `release` deletes it at zero. Construction and destruction are the
    control side's. */
class Engine : public Brimvale::FUnknown {
public:
    static constexpr Brimvale::FUID iid{0x2C84E9A1, 0x7F6B4D35, 0xA0C3185E, 0x94D2B6F7};

    /** `description` (kept, not copied) may be null: the default record is used. */
    explicit Engine(const PlugDescription* description);
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    /** FUnknown and the engine's own id, with a reference added. */
    Brimvale::tresult findInterface(const Brimvale::FUID& iid, void** obj) override;
    uint32_t retain() override;
    uint32_t release() override;

    /** Control side, from the controller's idle message: refills the engine's element pools that
        fell below their low-water mark (the audio thread never allocates from them). */
    void onIdle();

    const PlugDescription& description() const { return *description_; }
    EngineContext& context() const { return *context_; }
    const Brimvale::Kmx::ProcessSetup& setup() const { return setup_; }
    float cpuLoad() const { return timing_.load(); }

    EventList& blockInputEvents() { return blockInputEvents_; }
    EventList& keptEvents() { return keptEvents_; }
    EventList& mergedHostInput() { return mergedHostInput_; }
    EventLockFreeQueue& outputEventQueue() { return outputEvents_; }
    NoteIdTable& noteIdTable() { return noteIds_; }
    EngineNoteInput& noteInput() { return noteInput_; }
    BlockTiming& timing() { return timing_; }
    Brimvale::Base::Thread::FLock& lock() { return lock_; }

    uint32_t referenceCount() const { return refCount_.load(std::memory_order_relaxed); }

protected:
    virtual ~Engine();

private:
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
    EngineContext* context_;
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
