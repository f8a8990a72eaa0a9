#pragma once
// The MIDI module every layer with MIDI settings runs in front of its zones: key and velocity
// range, transposition, velocity curve, "Midi Mute" and the sustain pedal.

#include <bitset>
#include <cstdint>

#include "sonvar/core/MidiModuleProcessor.h"

namespace Sonvar {

/** Written by its layer on the control side; `processEvents` runs on the audio thread. */
class StdLayerParameterAlgo : public MidiModuleProcessor {
    BRIMVALE_CLASS(StdLayerParameterAlgo, MidiModuleProcessor)
public:
    static constexpr int32_t kKeys = 128;
    static constexpr int32_t kNoTranspose = -129;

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
    void resetState() override { resetNoteState(); }
    int32_t processEvents(BlockContext& context) override;
    /** The key-switch record the module fills for its layer. */
    MIDILayerCommunicationData& keySwitches() const { return *record_; }
    /** The switch in force: the held switch key in "Temporary" mode (else the default), the last
        switch received in "Permanent" mode; -1 before any. */
    int32_t selectedKeySwitch() const;
    int32_t soundingCount(int32_t key) const { return key >= 0 && key < kKeys ? sounding_[key] : 0; }

protected:
    ~StdLayerParameterAlgo() override { record_->release(); }

private:
    void emit(Brimvale::Kmx::Event& event);
    void releaseSustained(BlockContext& context, int32_t offset);
    void trackKeySwitch(const Brimvale::Kmx::Event& event);

    MIDILayerCommunicationData* record_;

    Settings settings_;
    bool bypass_ = false;
    bool previousMute_ = false;
    bool previousSustain_ = false;
    int32_t sounding_[kKeys] = {};
    int32_t transposeAtNoteOn_[kKeys] = {};
    std::bitset<kKeys> keyOn_;
    std::bitset<kKeys> sustainHeld_;
};

} // namespace Sonvar
