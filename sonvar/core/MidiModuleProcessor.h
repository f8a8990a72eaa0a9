#pragma once
// The base of every MIDI module of a layer's or instance's MIDI chain, and the key-switch record
// the standard layer module shares with its layer.

#include <atomic>
#include <bitset>
#include <cstdint>
#include <vector>

#include <boost/circular_buffer.hpp>

#include "brimvale/base/FObject.h"
#include "sonvar/core/EventList.h"
#include "sonvar/core/KmxModuleProcessor.h"
#include "sonvar/core/SyncPointer.h"
#include "sonvar/voice/KeyZoneTable.h"

namespace Sonvar {

class MIDIMonitor;

/** A module of the MIDI chain: reads the chain's events (or its input override), writes its own
    output list. Disabled, it passes its input on. */
class MidiModuleProcessor : public KmxModuleProcessor {
    BRIMVALE_CLASS(MidiModuleProcessor, KmxModuleProcessor)
public:
    static constexpr Brimvale::FUID iid{0x06382B56, 0xC397466F, 0x8AB82FD3, 0xCE204F15};
    static constexpr int32_t kKeys = 128;
    static constexpr int32_t kModulationBufferSize = 1024;

    MidiModuleProcessor();

    /** Its own id, then the module processor's. */
    Brimvale::tresult findInterface(const Brimvale::FUID& asked, void** obj) override;

    EventList& getOutputEventList() { return *output_; }
    /** Audio thread: the override in force, or null. */
    EventList* getInputOverrideList() const { return inputOverride_.active(); }
    /** Control side: a list that replaces the chain's input from the next block on (retained). */
    void setInputOverrideList(EventList* list) { inputOverride_.set(list); }
    KeyZoneTable* getKeyTable() const { return keyTable_; }
    /** The caller owns the table returned. */
    KeyZoneTable* setKeyTable(KeyZoneTable* table);
    /** Control side: 1024 zeroed floats, stored through `slot`. */
    void createModulationBuffer(float** slot);
    virtual bool hasModulationOutput() const { return hasModulationBuffer_ != 0; }
    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    /** Any thread. Signals a change when the count leaves or reaches 0. */
    virtual void addUse(int32_t delta);
    int32_t useCount() const { return useCount_.load(std::memory_order_acquire); }
    virtual bool hasInputEvents(BlockContext& context);
    /** Note-offs for the held keys in key order, then the input copied. */
    void passEvents(BlockContext& context);
    /** Audio thread: the module has sent a note-on of `key` and not yet released it. */
    void holdKey(int32_t key);
    const std::bitset<kKeys>& heldKeys() const { return heldKeys_; }
    EventList* currentInput() const { return currentInput_; }
    EventList* currentOutput() const { return currentOutput_; }

    void setZoneManager(ZoneManager* manager) override;
    int32_t setupLinks(LinkContext& link) override;
    int32_t process(BlockContext& context) override;
    void endBlock(BlockContext& context) override;
    void collectGarbage(int32_t mode) override;
    void commitChanges() override;

    /** Subclasses' algorithm; the default passes the events on. 0 on success. */
    virtual int32_t processEvents(BlockContext& context);
    /** Prepares and binds the block; 1 when no output list is bound, else 0. */
    virtual int32_t beginBlock(BlockContext& context);
    virtual int32_t finishBlock(BlockContext& context);

protected:
    ~MidiModuleProcessor() override;
    /** For a module's `initialize`: the event busses "MIDI In" and "MIDI Out" (16 channels each),
        unless it has event busses already. */
    void addMidiBusses();
    /** The list the module reads in the block of `context`, before `beginBlock` binds it. */
    EventList* blockInput(const BlockContext& context) const;

private:
    void bindLists(EventList* input, EventList* output);

    ListLink<MidiModuleProcessor> tableOwnerLink_;
    LockFree::SyncPointer<EventList> inputOverride_;
    EventList* output_ = new EventList;
    KeyZoneTable* keyTable_ = nullptr;
    int32_t hasModulationBuffer_ = 0;
    int32_t modulationBufferInUse_ = 0;
    float** modulationSlot_ = nullptr;
    float* modulationBuffer_ = nullptr;
    std::atomic<int32_t> useCount_{0};
    std::bitset<kKeys> heldKeys_;
    bool enabled_ = true;
    EventList* currentInput_ = nullptr;
    EventList* currentOutput_ = nullptr;
};

/** The key-switch state of a layer, filled by its standard module. */
class MIDILayerCommunicationData : public Brimvale::FObject {
    BRIMVALE_CLASS(MIDILayerCommunicationData, FObject)
public:
    static constexpr int32_t kKeys = 128;
    static constexpr size_t kQueueCapacity = 16;
    struct Switch {
        int32_t key;
        int32_t position;
    };
    using SwitchQueue = boost::circular_buffer<Switch>;

    MIDILayerCommunicationData() : switchQueue(kQueueCapacity), pendingQueue(kQueueCapacity) {}

    /** Ordered by position; an entry at a queued position replaces it. A full queue drops its
        oldest entry. */
    void insertSorted(const Switch& entry) { insertInto(switchQueue, entry); }
    void insertPendingSorted(const Switch& entry) { insertInto(pendingQueue, entry); }
    void resetSwitchQueue();
    void endSwitchBlock();
    void clearNoteOffsets();
    /** All but the last entry dropped; its position becomes -1. */
    void keepLastSwitch();
    void takePendingSwitches(MIDILayerCommunicationData& other);
    /** The first held key that is a (previous) switch key, or -1; the active switch falls back. */
    int32_t findActiveSwitch(bool usePrevious);

    int32_t switchInForce = -1;
    int32_t keySwitchMode = 0;
    int32_t fallbackSwitch = 0;
    int32_t activeSwitch = -1;
    bool switchReceived = false;
    bool queueResetRequested = false;
    bool switchFound = false;
    int32_t noteOnCounts[kKeys] = {};
    int32_t noteOffCounts[kKeys] = {};
    int32_t keySwitchTranspose = 0;
    std::bitset<kKeys> heldKeys;
    std::bitset<kKeys> pressedKeys;
    std::bitset<kKeys> switchKeys;
    std::bitset<kKeys> previousSwitchKeys;
    int32_t noteOnOffsets[kKeys] = {};
    int32_t noteOnTimes[kKeys] = {};
    SwitchQueue switchQueue;
    SwitchQueue pendingQueue;

private:
    static void insertInto(SwitchQueue& queue, const Switch& entry);
};

} // namespace Sonvar
