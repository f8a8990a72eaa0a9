#pragma once
// The per-layer router of notes to zones.
//
// Smallest form so far: the lists that MIDI modules and busses register in, with their
// references and marks, the rebuild request and the changed mark; routing and zones come with
// the voice subsystem.

#include <cstdint>
#include <vector>

namespace Sonvar {

class ModuleProcessor;
class MidiModuleProcessor;
class BusProcessor;
struct BlockContext;

/** Control side and the link pass; nothing here runs per sample. */
class ZoneManager {
public:
    ZoneManager() = default;
    ZoneManager(const ZoneManager&) = delete;
    ZoneManager& operator=(const ZoneManager&) = delete;
    /** Releases every listed processor. */
    ~ZoneManager();

    /** A module that links itself into the program: a first module gets a key table. */
    void registerMidiModule(MidiModuleProcessor* module);
    /** The module's key table is handed to another registered module, else freed. */
    void unregisterMidiModule(MidiModuleProcessor* module);
    /** Listed for processing: retained, marked registered, told. Once. */
    void addMidiModule(MidiModuleProcessor* module);
    /** Listed as a table owner: retained, told. Once. */
    void addRoutingModule(MidiModuleProcessor* module);
    /** A bus of the layer: retained. Once. */
    void addBus(BusProcessor* bus);

    bool isListed(const ModuleProcessor* processor) const;
    bool isRoutingModule(const MidiModuleProcessor* module) const;
    int32_t midiModuleCount() const { return int32_t(modules_.size()); }
    int32_t busCount() const { return int32_t(busses_.size()); }

    /** Set by inserts and removals: the layer relinks at its next block. */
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
    std::vector<MidiModuleProcessor*> modules_;
    std::vector<MidiModuleProcessor*> routing_;
    std::vector<MidiModuleProcessor*> registered_;
    std::vector<BusProcessor*> busses_;
    bool rebuild_ = false;
    bool changed_ = false;
    bool retriggerEmitted_ = false;
};

} // namespace Sonvar
