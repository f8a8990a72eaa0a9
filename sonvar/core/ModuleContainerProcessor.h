#pragma once
// The mix-in that gives a processor a chain of MIDI modules and a set of busses rendered in the
// order their routing asks for.

#include <cstdint>

#include "brimvale/base/FUID.h"
#include "brimvale/sdk/kmx/KmxTypes.h"
#include "sonvar/core/SyncArray.h"

namespace Brimvale {
class FUnknown;
}

namespace Sonvar {

class BusProcessor;
class MidiModuleProcessor;
class ModuleProcessor;
class ZoneManager;
struct BlockContext;
struct LinkContext;

/** A bus with its place in the rendering order (-1 unset) and its feed count. */
struct BusEntry {
    BusProcessor* bus = nullptr;
    int32_t orderIndex = -1;
    int32_t feedCount = 0;
};

struct BusEntries {
    static BusEntry terminator() { return BusEntry{}; }
    static bool isTerminator(const BusEntry& entry) { return entry.bus == nullptr; }
    static void retain(const BusEntry& entry);
    static void release(const BusEntry& entry);
};

/** Lives inside its owner (no count of its own). Edits and `collectGarbage` run on the control
    side; commit, prepare, process and end on the audio thread, which reads only the active
    arrays and orders the busses without allocating. */
class ModuleContainerProcessor {
public:
    static constexpr Brimvale::FUID iid{0xC5196729, 0x4A8A4267, 0xA08A228C, 0xA7C63D50};

    ModuleContainerProcessor(ModuleProcessor& owner, bool chainUnroutedBusses);
    /** Clears the parent of every pending module and bus, releases the host context. */
    virtual ~ModuleContainerProcessor();
    ModuleContainerProcessor(const ModuleContainerProcessor&) = delete;
    ModuleContainerProcessor& operator=(const ModuleContainerProcessor&) = delete;

    // Control side.
    virtual bool insertMidiModule(int32_t index, MidiModuleProcessor* module);
    /** Unregisters the module from the zone manager before it leaves the chain. */
    virtual bool removeMidiModule(int32_t index);
    virtual bool insertBus(int32_t index, BusProcessor* bus);
    virtual bool removeBus(int32_t index);
    int32_t getMidiModuleCount() const { return modules_.count(); }
    MidiModuleProcessor* getMidiModule(int32_t index) const;
    int32_t getBusCount() const { return busses_.count(); }
    BusProcessor* getPendingBusProcessor(int32_t index) const;
    /** Takes a reference only when it holds none. */
    int32_t setHostContext(Brimvale::FUnknown* context);
    int32_t releaseHostContext();
    void setContainerZoneManager(ZoneManager* manager);
    /** The set-up and processing state for every pending MIDI module and bus, in that order. */
    void setupContainerProcessing(Brimvale::Kmx::ProcessSetup& setup);
    void setContainerProcessing(bool state);
    void collectContainerGarbage(int32_t mode);

    // Audio thread.
    MidiModuleProcessor* getActiveMidiModule(int32_t index) const;
    int32_t getActiveMidiModuleCount() const { return modules_.activeCount(); }
    int32_t getActiveBusCount() const { return orderedBusCount_; }
    BusProcessor* getBusProcessor(int32_t index) const;
    /** The bus rendered k-th. */
    BusProcessor* getOrderedBus(int32_t k) const;
    void commitContainerChanges();
    void prepareContainerBlock(BlockContext& context);
    /** The MIDI chain from module `first`, the owner's content and, when asked, the busses. 0 on
        success; any other value is answered at once. */
    int32_t processContainer(BlockContext& context, int32_t first, bool withBusses);
    int32_t processBusses(BlockContext& context);
    void endContainerBlock(BlockContext& context);
    /** Link pass: the chain, the content and every bus get their lists and destinations. */
    void setupContainerLinks(LinkContext& link);
    /** The context's outputs become the first plain bus's; aux busses enter its table by type. */
    void publishAuxBusses(BlockContext& context);
    bool hasAuxBus() const { return hasAuxBus_; }
    bool chainsUnroutedBusses() const { return chainUnrouted_; }

protected:
    /** The owner's own content. */
    virtual int32_t processChildren(BlockContext& context) = 0;
    virtual void setupChildLinks(LinkContext& /*link*/) {}
    /** The output bus of a bus without destination at `position`; 0 for layers. */
    virtual int32_t mapOutputBus(int32_t /*position*/) { return 0; }

private:
    void computeBusOrder();
    int32_t findEntry(const BusProcessor* bus) const;
    /** The first active plain ("Bus Type" 0) bus at or after `from`, or null. */
    BusProcessor* firstPlainBus(int32_t from) const;
    int32_t runChain(BlockContext& context, int32_t first, bool withBusses);

    ModuleProcessor& owner_;
    LockFree::SyncArray<MidiModuleProcessor*> modules_;
    LockFree::SyncArray<BusEntry, BusEntries> busses_;
    int32_t orderedBusCount_ = 0;
    Brimvale::FUnknown* hostContext_ = nullptr;
    bool hasAuxBus_ = false;
    bool chainUnrouted_;
    ZoneManager* zoneManager_ = nullptr;
    Brimvale::Kmx::IEventList* blockInputEvents_ = nullptr;
};

} // namespace Sonvar
