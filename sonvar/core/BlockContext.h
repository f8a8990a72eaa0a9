#pragma once
// The record every processor hook of one sub-block receives.

#include <bitset>
#include <cstdint>

#include "brimvale/sdk/kmx/KmxTypes.h"

namespace Sonvar {

class Engine;
class EventLockFreeQueue;
class ModuleProcessor;
class NoteExpressionCache;
class NoteIdTable;
class SlotProcessor;
class BusProcessor;
class VoiceManager;

/** What each level of the tree combines with its parent's and hands down: pitch and gain
    factors multiplied, pan offsets added. */
struct BlockTuning {
    double pitchFactor = 0.0;
    int32_t reserved = 0;
    int32_t index = 0;
    double panOffset = 0.0;
    double gainFactor = 1.0;
};

/** Which processors take the notes of a block, looked up by a note's incoming id. */
class NoteRoutingRecord {
public:
    virtual ~NoteRoutingRecord() = default;
    /** A note without entry goes to every processor. */
    virtual bool accepts(int32_t incomingNoteId, const ModuleProcessor* processor) const = 0;
};

/** The host's process record with the sample count, output busses, process context and input
    events of the sub-block, followed by the engine's extension. One per engine, rewritten for
    every sub-block. */
struct BlockContext {
    static constexpr int32_t kAuxBusses = 5;

    Brimvale::Kmx::ProcessData processData;
    /** Offset of a nested sub-block a processor runs inside this one; the engine sets 0. */
    int32_t nestedOffset = 0;
    /** Engine position (samples) at the start of the sub-block. */
    int64_t blockStart = 0;
    Engine* engine = nullptr;
    EventLockFreeQueue* outputEventQueue = nullptr;
    bool nrpnEnabled = false;

    // Filled by the instance for its whole subtree.
    bool treeChanged = false;
    int32_t* soloCounters = nullptr;
    ModuleProcessor* rootProcessor = nullptr;
    BlockTuning* tuning = nullptr;
    bool slotSoloActive = false;
    bool latchReset = false;
    int32_t latchController = -1;
    bool ecoMode = false;
    bool noteOnVelocityToNoteOff = false;

    // Filled on the way down the tree.
    SlotProcessor* slotProcessor = nullptr;
    BusProcessor* currentBus = nullptr;
    int32_t bypassFlags = 0;
    int32_t bufferSetIndex = 0;
    /** Aux busses 1..4 published by a layer for its zones (entry 0 unused). */
    BusProcessor* auxBusses[kAuxBusses] = {};
    /** The voice manager zones allocate from: the slot's, then the program's. */
    VoiceManager* voiceManager = nullptr;
    /** The slot's gain of the block (0 muted or outside an active solo) and its pan -1..1. */
    float slotGain = 1.0f;
    float slotPan = 0.0f;
    /** "Slot Polyphony". */
    int32_t polyphony = 128;
    /** Set by layers for their zones: muted, a solo is active in the layer. */
    bool layerMuted = false;
    bool layerSoloActive = false;
    /** Keys no zone starts a note on (null: none). */
    const std::bitset<128>* blockedKeys = nullptr;
    /** Keys whose voices the program hands to its voice manager's sustain handling after the
        block, set by MIDI modules (null outside a program). */
    std::bitset<128>* releaseKeys = nullptr;
    /** Null: every note goes everywhere. */
    const NoteRoutingRecord* noteRouting = nullptr;
    /** The slot's note expressions (null outside a slot). */
    NoteExpressionCache* expressionCache = nullptr;

    /** Keys outside 0..127 are never blocked. */
    bool isKeyBlocked(int32_t key) const {
        return blockedKeys != nullptr && key >= 0 && key < 128 && blockedKeys->test(size_t(key));
    }
    /** Whether the routing record lets `processor` take the note of engine id `noteId`. */
    bool routingAccepts(int32_t noteId, const ModuleProcessor* processor) const {
        return noteRouting == nullptr || noteRouting->accepts(translateNoteId(noteId), processor);
    }
    /** The slot's index, 0 without a slot. */
    int32_t getSlotIndex() const;
    /** The slot's note-id table, else the engine's. */
    NoteIdTable* getNoteIdTable() const;
    /** Through the slot's table, then the engine's; an id without entry stays unchanged. */
    int32_t translateNoteId(int32_t id) const;
    /** Back through the slot's table and then the engine's: the id the note came in with. */
    int32_t hostNoteId(int32_t id) const;
};

} // namespace Sonvar
