#pragma once
#include <atomic>
// The per-program router of notes to zones: the key tables, the lists of processors that run
// each block (MIDI modules, sounding zones, busses) and the retrigger and legato events of the
// mono and retrigger voice modes.

#include <cstdint>
#include <memory>
#include <vector>

#include "brimvale/base/FObject.h"
#include "brimvale/sdk/kmx/KmxTypes.h"
#include "sonvar/core/IntrusiveList.h"
#include "sonvar/core/ModuleProcessor.h"
#include "sonvar/voice/KeyZoneTable.h"
#include "sonvar/voice/VariationGroups.h"

namespace Sonvar {

class BusProcessor;
class EventList;
class LayerProcessor;
class MidiModuleProcessor;
class ZoneProcessor;
struct BlockContext;

/** Owned by its program. Registration runs in the link pass and in the zones' commits (audio
    thread, between blocks' passes); the per-block pass on the audio thread allocates nothing:
    every list has its room reserved at construction. */
class ZoneManager {
public:
    static constexpr int32_t kListCapacity = 256;
    static constexpr int32_t kHeldCapacity = 128;
    static constexpr int32_t kGeneratedCapacity = 128;
    static constexpr int32_t kIdleBusses = 3;
    /** modeFlags bits. */
    static constexpr int32_t kRetriggerMode = 1;
    static constexpr int32_t kMonoMode = 2;

    ZoneManager();
    ZoneManager(const ZoneManager&) = delete;
    ZoneManager& operator=(const ZoneManager&) = delete;
    /** Unlinks and releases every listed processor and frees the tables. */
    ~ZoneManager();

    // Registration.

    /** Enters the zone in its owner's table (the nearest MIDI module of this manager above it,
        else the manager's own). */
    void registerZone(ZoneProcessor* zone);
    void unregisterZone(ZoneProcessor* zone);
    /** A module that links itself into the program: it gets a table, and the zones it now owns
        move into it. */
    void registerMidiModule(MidiModuleProcessor* module);
    /** The module's zones move to their next owner; its table goes. */
    void unregisterMidiModule(MidiModuleProcessor* module);
    /** Control side, when the owner destroys its tree: from now on unregistering moves no zone
        between key tables, so no walk reaches a processor already freed. */
    void beginTeardown() { tearingDown_ = true; }
    bool isRegisteredModule(const MidiModuleProcessor* module) const;
    /** Listed for processing: retained, marked registered, told. Once. */
    void addMidiModule(MidiModuleProcessor* module);
    /** Listed as a table owner: retained, told. Once. */
    void addRoutingModule(MidiModuleProcessor* module);
    /** A bus of the program: retained. Once. */
    void addBus(BusProcessor* bus);
    /** A zone that sounds: retained, listed, run from now on until it asks to leave. */
    void addActiveZone(ZoneProcessor* zone);
    /** Releases every MIDI module, bus and routing module and empties those lists. */
    void clearLists();

    bool isListed(const ModuleProcessor* processor) const;
    bool isRoutingModule(const MidiModuleProcessor* module) const;
    int32_t midiModuleCount() const { return int32_t(modules_.size()); }
    int32_t busCount() const { return int32_t(busses_.size()); }
    int32_t activeZoneCount() const { return activeZones_.count(); }
    ZoneProcessor* firstActiveZone() const;
    int32_t registeredZones() const { return registeredZones_; }
    const KeyZoneTable& ownKeyTable() const { return ownTable_; }
    /** The table a zone is in: its owner module's, else the own one. */
    KeyZoneTable* tableOfOwner(MidiModuleProcessor* owner);

    // The per-block pass (audio thread).

    /** Retrigger and legato passes, the MIDI modules, routing, the zones, the busses. */
    void process(BlockContext& context);
    /** Empties the held notes and resets every listed MIDI module. */
    void reset(int32_t arg);
    /** Takes out modules, zones and busses that asked to be removed. */
    void removeFlagged(BlockContext& context);
    /** The end-of-block step of every bus and MIDI module. */
    void postProcess(BlockContext& context);
    /** Zones registered or still sounding, or busses not idle. */
    bool isBusy() const { return registeredZones_ > 0 || !activeZones_.isEmpty() || busIdle_ != kIdleBusses; }
    int32_t busIdle() const { return busIdle_; }

    void setOwner(ModuleProcessor* program) { owner_ = program; }
    ModuleProcessor* owner() const { return owner_; }
    void setModeFlags(int32_t flags) { modeFlags_ = flags; }
    int32_t modeFlags() const { return modeFlags_; }
    void setRestricted(bool restricted) { restricted_.store(restricted, std::memory_order_release); }
    bool isRestricted() const { return restricted_.load(std::memory_order_acquire); }
    /** The generated retrigger and legato events of the last pass. */
    EventList& generatedEvents() { return *generated_; }
    int32_t heldCount() const { return int32_t(held_.size()); }
    /** The round-robin entries and candidates of the program's variation groups. */
    VariationEntryPool& variationPool() { return *variationPool_; }

    /** Set by inserts and removals: the program relinks at its next block. */
    void requestRebuild() { rebuild_ = true; }
    bool needsRebuild() const { return rebuild_; }
    void clearRebuild() { rebuild_ = false; }
    void signalChange() { changed_ = true; }
    bool isChanged() const { return changed_; }
    void clearChanged() { changed_ = false; }
    /** Audio thread: this block generated retrigger events (read by the "Keeps Zone" checks). */
    bool retriggerEmitted() const { return retriggerEmitted_; }
    void setRetriggerEmitted(bool emitted) { retriggerEmitted_ = emitted; }

private:
    struct Held {
        float velocity;
        int16_t key;
        int32_t noteId;
    };
    using ZoneList = IntrusiveList<ModuleProcessor, &ModuleProcessor::zoneManagerLink>;

    /** The nearest registered module above `processor` (in its layer from the last module to the
        first, then upward), leaving out `except`; null for none. */
    MidiModuleProcessor* findOwner(const ModuleProcessor* processor, const MidiModuleProcessor* except) const;
    /** Moves every zone of `from` whose owner is now another table's into that table. */
    void redistribute(KeyZoneTable& from, const MidiModuleProcessor* except);
    void retriggerPass(BlockContext& context, EventList* input);
    void legatoPass(BlockContext& context, EventList* input);
    void route(BlockContext& context, Brimvale::Kmx::IEventList* events, const KeyZoneTable& table);
    void removeActiveZone(ZoneProcessor* zone);
    /** Asked to leave or released by its document, and not a zone of a releasing program whose
        voices still sound. */
    bool isTakenOut(ZoneProcessor& zone);
    /** A zone of a mode group in use becomes a candidate of its layer's choice; false when it
        takes part in none. */
    bool offerToVariation(ZoneProcessor* zone, int32_t key);
    /** Each layer's groups choose; the winners are granted their keys and run. */
    void resolveVariations();
    static constexpr int32_t kVariationLayers = 16;

    KeyZoneTable ownTable_;
    ZoneList activeZones_;
    std::vector<MidiModuleProcessor*> modules_;
    std::vector<MidiModuleProcessor*> routing_;
    std::vector<MidiModuleProcessor*> registered_;
    std::vector<BusProcessor*> busses_;
    std::vector<Held> held_;
    std::vector<int32_t> heldIds_;
    std::unique_ptr<VariationEntryPool> variationPool_;
    LayerProcessor* variationLayers_[kVariationLayers] = {};
    int32_t variationLayerCount_ = 0;
    EventList* generated_;
    ModuleProcessor* owner_ = nullptr;
    int32_t registeredZones_ = 0;
    int32_t busIdle_ = kIdleBusses;
    int32_t modeFlags_ = 0;
    float lastVelocity_ = 0.0f;
    bool rebuild_ = false;
    bool changed_ = true;
    bool tearingDown_ = false;
    std::atomic<bool> restricted_{false}; // set by the control side, read by the audio thread
    bool retriggerEmitted_ = false;
};

} // namespace Sonvar
