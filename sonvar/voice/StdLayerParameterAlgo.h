#pragma once
// The MIDI module every layer with MIDI settings runs in front of its zones: key and velocity
// range, transposition, velocity curve, "Midi Mute", the sustain and sostenuto pedals with
// repedalling, and key-switch tracking.

#include <atomic>
#include <bitset>
#include <cstdint>

#include "sonvar/core/MidiModuleProcessor.h"

namespace Sonvar {

/** Written by its layer on the control side; `processEvents` runs on the audio thread. */
class MIDIMonitor;

/** Pedals are read once per block from the layer's MIDI monitor (the slot's or the engine's
    without one); with no monitor at all, from the block's own controller events. Released pedal
    notes go out at the block's start, before its events. */
class StdLayerParameterAlgo : public MidiModuleProcessor {
    BRIMVALE_CLASS(StdLayerParameterAlgo, MidiModuleProcessor)
public:
    static constexpr int32_t kKeys = 128;
    static constexpr int32_t kNoTranspose = -129;
    static constexpr uint32_t kQueueSize = 16;

    struct Settings {
        int32_t lowKey = 0;
        int32_t highKey = 127;
        int32_t lowVelocity = 0;
        int32_t highVelocity = 127;
        int32_t transpose = 0;
        int32_t octave = 0;
        int32_t velocityCurve = 0;
        bool sustainOn = false;
        bool sostenutoOn = false;
        bool repedalOn = false;
        bool midiMute = false;
        bool keySwitchOn = false;
        int32_t keySwitchStart = 0;
        bool keySwitchTranspose = false;
        int32_t keySwitchMode = 0;
        int32_t defaultKeySwitch = 0;
    };

    StdLayerParameterAlgo() : record_(new MIDILayerCommunicationData) { resetNoteState(); }
    /** The busses "MIDI In" and "MIDI Out", then the base. */
    Brimvale::tresult initialize(Brimvale::FUnknown* context) override;
    /** No work while no event waits (input or posted), no pedal or mute changed and no switch
        key is held; otherwise the base decides. */
    bool needsProcessing(const BlockContext& context) const override;
    bool hasModulationOutput() const override { return true; }
    Settings& settings() { return settings_; }
    const Settings& settings() const { return settings_; }
    /** Own parameter 1 "Bypass Standard Layer". */
    void setParameterValue(int32_t parameterId, double value) override;
    bool isBypassed() const { return bypass_; }
    /** Total semitones of the block: transpose + 12 * octave + the slot's. */
    int32_t totalTranspose(int32_t slotTranspose) const {
        return settings_.transpose + 12 * settings_.octave + slotTranspose;
    }
    /** Whether a note of `key` (slot transposition `slotTranspose`) and velocity (0..1) plays. */
    bool inRange(int32_t key, int32_t slotTranspose, float velocity) const;
    void resetNoteState();
    /** True, and arms `applyReset`, only when no key is down. */
    bool allKeysReleased();
    /** The per-key tables cleared when `allKeysReleased` armed it. */
    void applyReset();
    void resetState() override { resetNoteState(); }
    int32_t processEvents(BlockContext& context) override;
    /** Control side (one producer): an event for the start of the module's next block, ahead
        of its input; false while 16 wait already. */
    bool postEvent(const Brimvale::Kmx::Event& event);
    /** The key-switch record the module fills for its layer. */
    MIDILayerCommunicationData& keySwitches() const { return *record_; }
    /** The switch in force: the held switch key in "Temporary" mode (else the default), the last
        switch received in "Permanent" mode; -1 before any. */
    int32_t selectedKeySwitch() const;
    int32_t soundingCount(int32_t key) const { return key >= 0 && key < kKeys ? sounding_[key] : 0; }
    int32_t keyDownCount(int32_t key) const { return key >= 0 && key < kKeys ? keyDown_[key] : 0; }

protected:
    ~StdLayerParameterAlgo() override { record_->release(); }

private:
    using KeySet = std::bitset<kKeys>;
    struct Pedals {
        bool sustain = false;
        bool sostenuto = false;
    };

    void emit(Brimvale::Kmx::Event& event);
    /** Audio thread: the posted events into the output at `offset`. */
    void drainQueue(int32_t offset);
    /** Without a monitor, from the controller events of `input`. */
    Pedals readPedals(const BlockContext& context, EventList* input) const;
    /** Mute, repedal and sostenuto capture at pedal changes, then the pedal releases. */
    void handlePedals(BlockContext& context, const Pedals& pedals, int32_t offset);
    /** A note-off per key of `keys`, or a keep event for a key that sounds again or is in
        `except`; clears `keys`. */
    void releaseKeys(BlockContext& context, KeySet& keys, const KeySet& except, int32_t offset);
    void emitKeep(BlockContext& context, Brimvale::Kmx::Event& keep, int32_t key);
    bool handleNoteOn(BlockContext& context, Brimvale::Kmx::Event& event, int32_t slotTranspose);
    bool handleNoteOff(BlockContext& context, Brimvale::Kmx::Event& event, int32_t slotTranspose, const Pedals& pedals);
    /** A mono note change: both keys range-tested and moved by the transposition in force. */
    bool handleNoteChange(BlockContext& context, Brimvale::Kmx::Event& event, int32_t slotTranspose);
    void trackKeySwitch(const Brimvale::Kmx::Event& event);

    MIDILayerCommunicationData* record_;
    Brimvale::Kmx::Event queue_[kQueueSize];
    std::atomic<uint32_t> queueRead_{0};
    std::atomic<uint32_t> queueWrite_{0};

    Settings settings_;
    bool bypass_ = false;
    bool resetArmed_ = false;
    bool previousMute_ = false;
    Pedals previousPedals_;
    int32_t noteOnCount_[kKeys] = {};
    int32_t sounding_[kKeys] = {};
    int32_t keyDown_[kKeys] = {};
    int32_t transposeAtNoteOn_[kKeys] = {};
    /** The transposition of a key's older note that a note change left sounding. */
    int32_t pendingTranspose_[kKeys] = {};
    /** Minus the transposition that moved a key to this one. */
    int32_t reverseTranspose_[kKeys] = {};
    KeySet keyOn_;
    KeySet sustainHeld_;
    KeySet sostenutoHeld_;
    /** Keys down when the sostenuto pedal went down, with their note-on transposition. */
    KeySet sostenutoKeys_;
    int32_t sostenutoTranspose_[kKeys] = {};
};

} // namespace Sonvar
