#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Model/Project/Chord.h"
#include "Model/Project/MidiTake.h"
#include "Model/Project/MidiTrackEventList.h"
#include "Model/Project/PadList.h"
#include "Model/Project/TrackTemplate.h"
#include "platform/NotificationCenter.h"
#include "platform/Sync.h"

namespace tonaro {

class Arpeggiator;
class Instrument;
class MidiRegion;
class SNAudioUnitExtNode;
class SNInterAppNode;
class SNSource;

/** The track kind that plays MIDI regions through an instrument: the instrument and its
    connection to the engine, the performance settings (envelope, pitch bend, input kind),
    the MIDI input and output ports and channels, the sequencer event list built from the
    regions with controller chasing, the take being recorded, and the drum pads, chord
    pads and chord buttons of the on-screen inputs.
    Changed on the main thread; the playback thread reads the instrument and the settings
    without a lock and the events under eventsLock().
    Locks: eventsLock(), then regionsLock(), then a region's notesLock, then its
    eventsLock; the take's monitor before any region lock; each pad list has its own
    monitor, taken one at a time. */
class MidiTrack : public TrackTemplate {
public:
    /** Port and channel value that matches every port or channel. */
    static constexpr uint8_t kAnyPortOrChannel = 126;
    /** Output port value: the Audiobus MIDI output. */
    static constexpr uint8_t kAudiobusMidiOutPort = 254;
    /** Port value: no port. */
    static constexpr uint8_t kNoPort = 255;
    /** Instrument category whose instruments bend by an octave. */
    static constexpr uint16_t kWidePitchbendCategory = 14;
    using ChordButtons = std::vector<ChordKeys>;

    MidiTrack();
    /** Detaches the instrument from the engine. */
    ~MidiTrack() override;

    /** "<MidiTrack #n | ID = id | Name = name | r regions | n notes | e events | eventCursor=c | instrId=i>". */
    std::string description() const override;
    /** With a hosted Audio Unit instrument the automation target follows the number. */
    void setTrackNumber(uint16_t number) override;

    // Instrument

    std::shared_ptr<Instrument> instr() const { return instr_.load(); }
    /** Swaps the instrument: detaches the old one from the engine and attaches the new one
        (unless frozen); with autoSetParams also the names, envelope, icon, input kind and
        the old instrument's automation. Posts "instrChanged" (low-priority queue). */
    void setInstr(std::shared_ptr<Instrument> instr, bool autoSetParams);
    /** Waits until the inter-app instruments of all tracks are connected or disconnected as asked. */
    static void waitForInterAppConnections();
    /** Renames the track and its regions that still carry the old instrument's name. */
    void autoSetNameForInstr(const Instrument* instr, const Instrument* oldInstr);
    /** The synth's preset name, else the instrument name (file-safe), else "MIDI Track n". */
    std::string getInstrName(const Instrument* instr) const;
    /** Detaches an instrument of that kind and id (an inter-app or hosted one with its
        node) from the engine. */
    void disconnectInstrType(int32_t type, uint32_t instrId, const std::shared_ptr<SNInterAppNode>& iaaNode = nullptr,
                             const std::shared_ptr<SNAudioUnitExtNode>& auNode = nullptr);
    /** Stops every note sounding on the track's instrument. */
    void releaseAllKeys();
    /** The engine voice of a synth instrument; nullptr for the other kinds. */
    const std::shared_ptr<SNSource>& synthSource() const { return synthSource_; }
    /** The synth preset as loaded and as edited, for the synth editor's compare. */
    const std::optional<std::vector<uint8_t>>& presetOriginal() const { return presetOriginal_; }
    void setPresetOriginal(std::optional<std::vector<uint8_t>> data) { presetOriginal_ = std::move(data); }
    const std::optional<std::vector<uint8_t>>& presetEdited() const { return presetEdited_; }
    void setPresetEdited(std::optional<std::vector<uint8_t>> data) { presetEdited_ = std::move(data); }

    // MIDI-effect slots: hosted MIDI processors the track's MIDI runs through. Main
    // thread, except the queries.

    /** Connects and instantiates a blueprint (a node that is no instance yet) and puts the
        instance into the slot. */
    void setAuxMidiEffectFromBlueprint(const std::shared_ptr<SNAudioUnitExtNode>& node, uint8_t slot);
    /** Replaces the node of an existing slot (disconnecting the old one, keeping the flag)
        or appends it, enabled, past the end; nullptr removes an existing slot. The node
        becomes a MIDI processor with the slot's flag and the track's MIDI-output block. */
    void setAuxMidiEffect(std::shared_ptr<SNAudioUnitExtNode> node, uint8_t slot);
    void enableMidiEffect(bool enabled, uint8_t slot);
    /** Disconnects the slot's node and removes the slot. */
    void deleteMidiEffect(uint8_t slot);
    void deleteAllMidiEffects();
    /** Connects the slot's node through the host; nullptr past the end. */
    std::shared_ptr<SNAudioUnitExtNode> connectMidiEffect(uint8_t slot);
    void setMidiEffectParamChangeFlag(uint8_t slot, bool enabled);
    bool isMidiEffectParamChangeFlag(uint8_t slot) const;
    void clearMidiEffectPreviousState(uint8_t slot);
    /** The node's short or full name; "" past the end. */
    std::string getMidiEffectName(uint8_t slot, bool shortName) const;
    /** 0 past the end. */
    uint32_t getMidiEffectBlueprintId(uint8_t slot) const;
    uint32_t getMidiEffectUniqueId(uint8_t slot) const;
    uint8_t getMidiEffectCount() const;
    /** false past the end. */
    bool isMidiEffectEnabled(uint8_t slot) const;
    bool isAnyMidiEffectEnabled() const;
    /** nullptr past the end. */
    std::shared_ptr<SNAudioUnitExtNode> getMidiEffect(uint8_t slot) const;
    /** The node of the lowest enabled slot; nullptr when none. */
    std::shared_ptr<SNAudioUnitExtNode> getFirstEnabledMidiEffect() const;
    /** The node of the next enabled slot after `slot`; nullptr for the last slot or beyond. */
    std::shared_ptr<SNAudioUnitExtNode> getNextEnabledMidiEffectAfter(uint8_t slot) const;
    /** The slot node's seconds from its last render call to the sample time; 0 past the end. */
    double getSecondsBetweenLastRenderCallAndSampleTime(uint64_t sampleTime, uint8_t slot) const;

    /** How MIDI a hosted unit emits reaches the track: at once on the rendering thread
        (mixdown), on the trigger queue now, or after a timer for events more than one
        buffer and less than a second ahead. */
    enum class HostedMidiDelivery { Now, Queue, Timer };
    static HostedMidiDelivery hostedMidiDelivery(double delaySeconds, uint32_t bufferFrames, float sampleRate,
                                                 bool mixdownRunning);
    /** Installs on the node the block through which its unit's MIDI comes back into this
        track (source 8 for the instrument, slot -1; else 4 with the slot). */
    void setMidiOutputEventBlockFor(const std::shared_ptr<SNAudioUnitExtNode>& node, bool isInstr, int8_t slot);
    /** A connected MIDI effect without MIDI output leaves its slot ("midiEffectChanged"). */
    void SNAudioUnitExtConnected(uint32_t uniqueId);

    // Mixer channel and state

    /** Moves the synth voice to the new bus. */
    void setBus(std::shared_ptr<SNBus> bus) override;
    /** Muting while MIDI thru is on also releases the held keys. */
    void setMute(bool mute) override;

    // Performance settings

    /** Seconds given to the notes the track starts, 0..3. */
    float attackDuration() const { return attackDuration_.load(std::memory_order_relaxed); }
    /** Clamped to 0..3; a change posts "trackInstrParamChanged" on the calling thread. */
    void setAttackDuration(float seconds);
    /** Seconds given to the notes the track ends. */
    float releaseDuration() const { return releaseDuration_.load(std::memory_order_relaxed); }
    /** Clamped to 0.01..10 for sampler instruments, 0.01..3 for the others; a change
        posts "trackInstrParamChanged" on the calling thread. */
    void setReleaseDuration(float seconds);
    /** Start offset of the track's sampler notes, read by the trigger. */
    float attackOffset() const { return attackOffset_.load(std::memory_order_relaxed); }
    void setAttackOffset(float v) { attackOffset_.store(v, std::memory_order_relaxed); }
    /** On-screen input that plays the track: 0 keyboard, 1 pads. */
    int32_t inputType() const { return inputType_.load(std::memory_order_relaxed); }
    /** Values above 1 are ignored. */
    void setInputType(int32_t type);
    /** Sustain pedal held (controller 64). */
    bool sustainPedal() const { return sustainPedal_.load(std::memory_order_relaxed); }
    void setSustainPedal(bool v) { sustainPedal_.store(v, std::memory_order_relaxed); }
    /** Current bend -1..1, 0 = centre. */
    float pitchbend() const { return pitchbend_.load(std::memory_order_relaxed); }
    void setPitchbend(float v) { pitchbend_.store(v, std::memory_order_relaxed); }
    /** Semitones of a full bend. */
    float pitchbendRange() const { return pitchbendRange_.load(std::memory_order_relaxed); }
    void setPitchbendRange(float v) { pitchbendRange_.store(v, std::memory_order_relaxed); }
    /** Note-ons held on the track, kept by the MIDI routing; hold pressedKeysLock(). */
    MidiTrackEventList::EventList& pressedKeys() { return pressedKeys_; }
    void setPressedKeys(MidiTrackEventList::EventList keys);
    platform::MonitorLock& pressedKeysLock() const { return pressedKeysLock_; }
    /** A copy: the live tools create it on the main thread while the playback thread and the
        MIDI routing read it. */
    std::shared_ptr<Arpeggiator> arpeggiator() const { return arpeggiator_.load(); }
    void setArpeggiator(std::shared_ptr<Arpeggiator> arpeggiator) {
        arpeggiator_.store(std::move(arpeggiator));
    }
    /** Creates the track's arpeggiator when it has none (one only, whichever thread asks first). */
    void addArpeggiator();

    // MIDI ports and channels (every change releases the held keys and posts
    // "trackIOChanged" from a low-priority queue)

    /** 126 = any port, 255 = none, else a port of the MIDI layer. */
    uint32_t midiInPort() const { return midiInPort_.load(std::memory_order_relaxed); }
    /** Always applies, also an unchanged port. */
    void setMidiInPort(uint32_t port);
    /** 1..16; 126 = any channel. */
    uint8_t midiInChannel() const { return midiInChannel_.load(std::memory_order_relaxed); }
    void setMidiInChannel(uint8_t channel);
    /** 255 none, 254 the Audiobus MIDI output, else a port of the MIDI layer. */
    uint8_t midiOutPort() const { return midiOutPort_.load(std::memory_order_relaxed); }
    /** Always applies, also an unchanged port. */
    void setMidiOutPort(uint8_t port);
    /** 1..16; 126 = all sixteen; 0 = the track sends nothing. */
    uint8_t midiOutChannel() const { return midiOutChannel_.load(std::memory_order_relaxed); }
    void setMidiOutChannel(uint8_t channel);
    /** Events from external MIDI input also go to the track's MIDI output. */
    bool midiThru() const { return midiThru_.load(std::memory_order_relaxed); }
    /** Switching off releases the held keys. */
    void setMidiThru(bool thru);
    const std::optional<std::string>& midiInPortName() const { return midiInPortName_; }
    void setMidiInPortName(std::optional<std::string> name) { midiInPortName_ = std::move(name); }
    const std::optional<std::string>& midiOutPortName() const { return midiOutPortName_; }
    void setMidiOutPortName(std::optional<std::string> name) { midiOutPortName_ = std::move(name); }
    /** The MIDI-effect chain's output is recorded on the track. */
    bool midiEffectRecordsToTrack() const { return midiEffectRecordsToTrack_.load(std::memory_order_relaxed); }
    void setMidiEffectRecordsToTrack(bool v) { midiEffectRecordsToTrack_.store(v, std::memory_order_relaxed); }
    /** Played notes also reach the instrument while MIDI effects are on. */
    bool midiEffectThru() const { return midiEffectThru_.load(std::memory_order_relaxed); }
    void setMidiEffectThru(bool v) { midiEffectThru_.store(v, std::memory_order_relaxed); }

    // Notes

    /** Notes of all regions. */
    uint32_t getNumNotes() const;
    uint32_t getNumSelectedNotes() const;

    // Sequencer event list

    /** Rebuilds the events from the regions, then invalidates the cursor and with notify
        posts "trackContentChanged". */
    void calculateEventsAndNotify(bool notify) override;
    /** Refreshes the note-on values after velocity edits, without a rebuild. */
    void updateEventVelocity();
    /** Places the cursor, then sends the controller state at it to the instrument. */
    void setEventCursorToPos(uint32_t tick) override;
    /** Copies of the note-ons sounding at the cursor. */
    MidiTrackEventList::EventList getPlayingKeys() const;
    /** The ids of the same note-ons. */
    std::vector<uint32_t> getPlayingNoteIds() const;
    /** Key range of the notes seen by the last rebuild; 127 and 0 without notes. */
    uint8_t lowestKey() const { return lowestKey_.load(std::memory_order_relaxed); }
    uint8_t highestKey() const { return highestKey_.load(std::memory_order_relaxed); }
    /** Presence of region events of a kind, from the last rebuild. */
    bool hasEventTypePitchbend() const;
    bool hasEventTypeProgramChange() const;
    bool hasEventTypeCcAny() const;
    bool hasEventTypeCc(uint8_t controller) const;

    // Region edits that change what plays (each answers the number of regions changed)

    /** Moves the start of the selected regions, keeping their ends, never before 0 and at
        most to the last tick; a clamped move is what later regions get. */
    uint16_t changeSelectedRegionOffsetBy(int32_t ticks);
    /** Changes the length of the selected regions, at least 1 tick. */
    uint16_t changeSelectedRegionLengthBy(int32_t ticks);
    uint16_t changeSelectedRegionGainBy(float d) override;
    uint16_t changeSelectedRegionAttackBy(int32_t d) override;
    uint16_t changeSelectedRegionReleaseBy(int32_t d) override;

    // Recording

    /** The take being recorded. */
    MidiTake& recEvents() { return recEvents_; }
    /** Key and velocity limited to 127, channel 1. */
    bool recordNoteOn(uint8_t key, uint32_t pos, uint8_t velocity);
    /** Key limited to 127, channel 1. */
    bool recordNoteOff(uint8_t key, uint32_t pos);
    /** Exactly these fields, channel 1. */
    bool recordEventType(int32_t type, uint8_t key, uint16_t value, uint32_t pos);
    /** The event object itself; false for nullptr. */
    bool recordEvent(std::shared_ptr<MidiEvent> event);
    uint32_t getNumRecordedEvents() const { return recEvents_.getNumRecordedEvents(); }
    uint32_t getNumRecordedEventsOfType(int32_t type) const { return recEvents_.getNumRecordedEventsOfType(type); }
    /** Closes the notes still held at the end of the take. */
    void recordMissingNoteOffEventsTo(uint32_t tick) { recEvents_.recordMissingNoteOffEventsTo(tick); }
    /** Moves the take into the region and rebuilds; nothing for nullptr or an empty take. */
    void writeRecordedEventsToRegion(MidiRegion* region);

    // Drum pads (changes post "padsChanged" on the calling thread)

    /** Keys of the 16 default pads of an instrument, pad 0 first. */
    static std::array<uint8_t, 16> getDrumPadDefaultMappingForInstrId(uint32_t instrId);
    PadList<uint8_t>& drumPads() { return drumPads_; }
    const PadList<uint8_t>& drumPads() const { return drumPads_; }
    /** Exactly the 16 default pads of the instrument. */
    bool hasDefaultDrumPadMappingForInstrId(uint32_t instrId) const;
    /** The first pad with the key; -1 when none. */
    int16_t getDrumPadIndexForKey(uint8_t key) const;
    /** -1 past the end. */
    int16_t getKeyOfDrumPadAtIndex(uint16_t index) const;
    void setKey(uint8_t key, uint16_t index) { drumPads_.set(index, key); }
    void addDrumPadWithKey(uint8_t key) { drumPads_.add(key); }
    /** New pads get the instrument's default key for their index (24 from pad 16 on), or
        the next key above it that no pad has. */
    void addDrumPadsUpToCount(uint16_t count);
    void deleteDrumPadsDownToCount(uint16_t count) { drumPads_.deleteDownToCount(count); }
    void deleteDrumPad(uint8_t index) { drumPads_.deletePad(index); }
    void moveDrumPadFromIndex(uint8_t from, uint8_t to, bool swap) { drumPads_.move(from, to, swap); }
    void copyDrumPadsToTrack(MidiTrack& track) const { track.setDrumPadsFromArray(drumPads_.copy()); }
    void setDrumPadsFromArray(std::vector<uint8_t> keys) { drumPads_.setFromArray(std::move(keys)); }

    // Chord pads (changes post "padsChanged" on the calling thread)

    PadList<ChordKeys>& chordPads() { return chordPads_; }
    const PadList<ChordKeys>& chordPads() const { return chordPads_; }
    /** The chord the pad's keys form; past the end root 36, major. */
    Chord getChordOfPad(uint16_t pad) const;
    /** 0 past the end. */
    uint8_t getNumKeysOfChordPad(uint16_t pad) const;
    /** Nothing past the end. */
    std::optional<ChordKeys> getKeysOfChordPad(uint16_t pad) const { return chordPads_.at(pad); }
    /** The pad exists and has the key. */
    bool chordPad(uint16_t pad, uint8_t key) const;
    /** Empty sets are refused. */
    void setKeys(const ChordKeys& keys, uint16_t pad);
    /** The chord's keys; nothing past the end. */
    void setChord(Chord chord, uint16_t pad);
    void addChordPadWithKeys(ChordKeys keys) { chordPads_.add(std::move(keys)); }
    /** New pads get the default chords, an octave higher for every further 16 pads. */
    void addChordPadsUpToCount(uint16_t count);
    void deleteChordPadsDownToCount(uint16_t count) { chordPads_.deleteDownToCount(count); }
    void deleteChordPad(uint16_t index) { chordPads_.deletePad(index); }
    void moveChordPadFromIndex(uint16_t from, uint16_t to, bool swap) { chordPads_.move(from, to, swap); }
    void copyChordPadsToTrack(MidiTrack& track) const { track.setChordPadsFromArray(chordPads_.copy()); }
    void setChordPadsFromArray(std::vector<ChordKeys> pads) { chordPads_.setFromArray(std::move(pads)); }

    // Chord buttons of the keyboard input

    /** The ten buttons' keys; the input views edit the sets in place under the lock. The
        default chords are made at the first call, not with every new track. */
    ChordButtons& chordButtons();
    platform::MonitorLock& chordButtonsLock() const { return chordButtonsLock_; }
    /** The ten default chords. */
    void resetChordButtons();
    /** Copies of the other track's buttons. */
    void copyChordButtonsFromTrack(const MidiTrack& track);

private:
    using EventList = MidiTrackEventList::EventList;

    void attachInstr(const Instrument& instr);
    void detachInstr(const Instrument& instr);
    void attachInterAppInstr(const Instrument& instr);
    void removeAutomationOfInstr(const Instrument& instr);
    void applyInstrDefaults(const Instrument* instr);
    void portChanged(bool releaseMidiIn, bool releaseMidiOut);
    /** The sum of count(region) over the MIDI regions, under regionsLock(). */
    template <typename Count> uint32_t sumOverMidiRegions(Count&& count) const;
    /** Answers how many; rebuilds and notifies when any. */
    uint16_t rebuildAfter(uint16_t changedRegions);

    std::atomic<std::shared_ptr<Instrument>> instr_;
    std::shared_ptr<SNSource> synthSource_;
    std::atomic<std::shared_ptr<Arpeggiator>> arpeggiator_;
    std::optional<std::vector<uint8_t>> presetOriginal_;
    std::optional<std::vector<uint8_t>> presetEdited_;

    std::atomic<float> attackDuration_{0.0f};
    std::atomic<float> releaseDuration_{0.15f};
    std::atomic<float> attackOffset_{0.0f};
    std::atomic<int32_t> inputType_{0};
    std::atomic<bool> sustainPedal_{false};
    std::atomic<float> pitchbend_{0.0f};
    std::atomic<float> pitchbendRange_{2.0f};
    EventList pressedKeys_; // guarded by pressedKeysLock_
    mutable platform::MonitorLock pressedKeysLock_;

    std::atomic<uint32_t> midiInPort_{kAnyPortOrChannel};
    std::atomic<uint8_t> midiInChannel_{kAnyPortOrChannel};
    std::atomic<uint8_t> midiOutPort_{kNoPort};
    std::atomic<uint8_t> midiOutChannel_{1};
    std::atomic<bool> midiThru_{false};
    std::optional<std::string> midiInPortName_;
    std::optional<std::string> midiOutPortName_;
    std::atomic<bool> midiEffectRecordsToTrack_{true};
    std::atomic<bool> midiEffectThru_{false};

    MidiTrackEventList::Presence presence_; // guarded by eventsLock()
    std::atomic<uint8_t> lowestKey_{0};
    std::atomic<uint8_t> highestKey_{127};
    MidiTake recEvents_;

    PadList<uint8_t> drumPads_;
    PadList<ChordKeys> chordPads_;
    ChordButtons chordButtons_;            // guarded by chordButtonsLock_
    bool defaultChordButtonsPending_ = true; // guarded by chordButtonsLock_; chordButtons_ then empty
    mutable platform::MonitorLock chordButtonsLock_;

    std::vector<std::shared_ptr<SNAudioUnitExtNode>> midiEffects_; // guarded by midiEffectsLock_
    std::vector<bool> midiEffectsEnabled_;                          // guarded by midiEffectsLock_
    mutable platform::MonitorLock midiEffectsLock_;
    platform::ObserverToken connectedToken_;
};

} // namespace tonaro
