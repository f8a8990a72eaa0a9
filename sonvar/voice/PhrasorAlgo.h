#pragma once
// The phrase player "Arpello": a MIDI module in front of a layer's zones that turns the held keys
// into a played phrase (a loaded phrase, a user pattern or the built-in one-step pattern) with
// its own timing or the host's, swing, groove, gate and velocity scaling, latch, loops, restart
// rules and eight variations.

#include <cstdint>
#include <memory>
#include <vector>

#include "brimvale/sdk/kmx/KmxTypes.h"
#include "sonvar/core/MIDIMonitor.h"
#include "sonvar/core/MidiModuleProcessor.h"
#include "sonvar/voice/EventRecorder.h"
#include "sonvar/voice/PhraseNoteSelection.h"
#include "sonvar/voice/PhrasorState.h"
#include "sonvar/voice/Swing.h"

namespace Sonvar {

class ComponentLayout;

/** Parameters, data and events reach it on the audio thread inside the engine's block, except
    the state data (`setParameterData`), which the states hand over without a lock. Nothing
    allocates in play: the three note lists keep room for 128 entries. */
class PhrasorAlgo : public MidiModuleProcessor {
    BRIMVALE_CLASS(PhrasorAlgo, MidiModuleProcessor)
public:
    enum Parameter : int32_t {
        kBypassId = 1, kTriggerModeId = 3, kHoldModeId = 5, kHighKeyId = 6, kLowKeyId = 7, kLowVelocityId = 8,
        kHighVelocityId = 9, kSyncId = 10, kKeyModeId = 13, kVelocityModeId = 14, kLoopId = 17, kActiveId = 18,
        kRestartModeId = 21, kBypassMaskId = 23, kVariationId = 25, kNoteRepeatId = 29, kRestartOnVariationId = 30,
        kStateAutomationId = 32, kVelocityControllerId = 33, kFetchControllerId = 34, kUserCC1Id = 120,
        kUserCC2Id = 121, kUserCC3Id = 124, kUserCC1OnId = 125, kUserCC2OnId = 128, kUserCC3OnId = 151,
        kCurrentTickId = 130, kQuantizeDataId = 161, kQuantizeAmountId = 162,
    };
    enum PlayState : int32_t { kPlaying = 1, kEnded = 2, kStopped = 3, kWaiting = 4, kRefreshing = 5 };
    // Enumerated settings, list index + 1.
    enum HoldMode : int32_t { kHoldOff = 1, kHoldOn = 2, kHoldGated = 3 };
    enum TriggerMode : int32_t { kImmediately = 1, kNextBeat = 2, kNextMeasure = 3 };
    enum RestartMode : int32_t { kRestartOff = 1, kNewChord = 2, kNewNote = 3, kSyncToHost = 4 };
    enum KeyMode : int32_t { kSort = 1, kAsPlayed = 2, kDirect = 3 };
    static constexpr int32_t kVariations = 8;
    static constexpr int32_t kRecorderGroup = 100;
    static constexpr int32_t kNoteCapacity = 128;
    static constexpr double kTicksPerQuarter = 480.0;
    static constexpr double kStepTicks = 120.0;
    static constexpr float kJoinMs = 100.0f;

    /** An entry of the pending note-offs: absolute sample time, pitch, channel, note id. */
    struct PendingNoteOff {
        int64_t time;
        int16_t pitch;
        int16_t channel;
        int32_t noteId;
    };

    PhrasorAlgo();

    Brimvale::tresult findInterface(const Brimvale::FUID& asked, void** obj) override;
    /** Adds the event busses "MIDI In" and "MIDI Out", then the base. */
    Brimvale::tresult initialize(Brimvale::FUnknown* context) override;
    const ComponentLayout* getComponentLayout() const override;
    /** Takes the layer's monitor as its input (counts and values copied into its own), registers,
        then hands its own monitor on, so that the zones read the controllers the phrase plays. */
    int32_t setupLinks(LinkContext& link) override;
    /** Ids whose group is 100 (the recorder) and 25 ("Variation"). */
    static bool isStateOrRecorderParameter(int32_t id);

    void setParameterValue(int32_t parameterId, double value) override;
    double getParameterValue(int32_t parameterId) override;
    /** Control side. The main state's data (19, 22, 104, 105), the groove (161), else a
        variation's or the recorder's component. */
    void setParameterData(int32_t parameterId, Brimvale::IBStream* stream) override;
    int32_t getParameterData(int32_t parameterId, Brimvale::IBStream* stream) override;
    /** Control side. Frees what the states retired and drains the recorder. */
    void deactivate();
    /** Switching off deactivates first. */
    Brimvale::tresult setActive(bool state) override;
    /** Control side, at idle: the base's, then what the audio thread retired is freed. */
    void collectGarbage(int32_t mode) override;
    /** Audio thread. Stops without note-offs: lists and counters emptied. */
    void reset();
    void resetState() override { reset(); }
    /** Audio thread: one block. */
    int32_t processEvents(BlockContext& context) override;

    PhrasorState& mainState() { return *mainState_; }
    PhrasorState* variationState(int32_t n) const;
    EventRecorderComponent* recorder() const;
    int32_t playState() const { return playState_; }
    double position() const { return position_; }
    int32_t heldCount() const { return heldCount_; }
    int32_t sortedCount() const { return sortedCount_; }
    int32_t pendingCount() const { return int32_t(pendingNoteOffs_.size()); }
    int32_t currentVariation() const { return currentState_; }
    double phraseLength() const { return phraseLength_; }
    const PhraseNoteSelection& selection() const { return selection_; }
    float smoothedSwing() const { return swing_.amount; }
    /** Trigger delay in ticks for a host position (public for tests). */
    double triggerDelay(const Brimvale::Kmx::ProcessContext* host) const;
    const MIDIMonitor& monitor() const { return *monitor_; }

    /** The process-wide built-in one-step pattern (filled at the first module creation). */
    static PhrasorArpeggio& builtInPattern();
    static void fillBuiltInPattern();

protected:
    ~PhrasorAlgo() override;

private:
    struct Block;

    // Parameters.
    bool setSharedParameter(int32_t id, double plain, double normalized);
    PhrasorState& stateInForce();

    // Block steps.
    void takePadVariation(Block& block);
    void smoothSwing(const Block& block);
    void syncControllers(Block& block);
    bool mustStop(const Block& block);
    void stopPassThrough(Block& block);
    void handleInput(Block& block);
    void handleEvent(Block& block, const Brimvale::Kmx::Event& event);
    void finishRecording(Block& block);

    // Input.
    bool accepts(const Block& block, const Brimvale::Kmx::Event& event) const;
    void advanceTo(Block& block, int32_t offset);
    void noteStarted(Block& block, const Brimvale::Kmx::Event& event, bool appended);
    void noteEnded(Block& block, const Brimvale::Kmx::Event& noteOff);
    void handlePressure(Block& block, const Brimvale::Kmx::Event& event);
    int32_t findHeld(int32_t pitch) const;
    void pass(Block& block, const Brimvale::Kmx::Event& event);

    // Playback.
    const PhrasorArpeggio* dataInForce(double& scale);
    void computeTiming(Block& block, const PhrasorArpeggio& data, double scale);
    void advance(Block& block, int32_t offset, int32_t count);
    bool generate(Block& block, const PhrasorArpeggio& data, int32_t offset, int32_t count);
    void restartPhrase(Block& block);
    void refreshSorted();
    void play(Block& block, const PhrasorArpeggio& data, int32_t offset, int32_t count);
    void playSegment(Block& block, const PhrasorArpeggio& data, int32_t offset, int32_t samples, double ticks);
    void emitEvents(Block& block, const PhrasorArpeggio& data, double a, double b, int32_t samples, int32_t start);
    double swungTime(const PhrasorArpeggio& data, double t);
    double grooveTime(double t);
    bool lanePlays(const PhrasorArpeggio& data, const PhraseEvent& event) const;
    void playNote(Block& block, const PhrasorArpeggio& data, int32_t index, int32_t samplePos);
    void playUserControllers(Block& block, const StepEvent& step, int32_t samplePos);
    void playController(Block& block, const PhraseEvent& event, int32_t samplePos);
    void emitNote(Block& block, const SelectedNote& note, int32_t samplePos, double lengthTicks);
    void switchVariation(Block& block);
    double nextChangePoint(const Block& block) const;

    // Note-offs.
    /** Ends a pending note of the same pitch one sample before `samplePos` (moving a note-on at 0
        to 1), then registers the new one. */
    void addNoteOff(Block& block, int64_t time, int32_t pitch, int32_t channel, int32_t noteId, int32_t& samplePos);
    /** Every pending note-off due before absolute sample `to` (overdue ones at the block start). */
    void flushNoteOffs(Block& block, int64_t to);
    void flushAll(Block& block, int32_t offset);
    void emitNoteOff(Block& block, const PendingNoteOff& entry, int32_t offset);
    void fullStop(Block& block);
    void restorePitchBend(Block& block);

    // Flags.
    bool syncRestart();
    bool hostTempoInUse();

    PhrasorState* mainState_;
    std::unique_ptr<MIDIMonitor> monitor_;
    /** The layer's monitor (not held), from the link pass. */
    MIDIMonitor* inputMonitor_ = nullptr;
    MIDIMonitor::CounterRecord inputSnapshot_;

    int32_t playState_ = kStopped;
    double startDelay_ = 0.0;
    double position_ = 0.0;
    bool restartPending_ = false;
    bool refreshPending_ = false;
    SwingSetup swing_;
    bool bypass_ = false;
    bool active_ = false;
    int32_t bypassMask_ = 0;
    int32_t variation_ = 0;
    int32_t highKey_ = 127;
    int32_t lowKey_ = 0;
    int32_t highVelocity_ = 127;
    int32_t lowVelocity_ = 0;
    int32_t lastNoteId_ = -1;
    std::vector<Brimvale::Kmx::Event> heldNotes_;
    std::vector<Brimvale::Kmx::Event> sortedNotes_;
    std::vector<PendingNoteOff> pendingNoteOffs_;
    int32_t heldCount_ = 0;
    int32_t sortedCount_ = 0;
    int32_t loopCount_ = 0;
    float loopTicks_ = 0.0f;
    int32_t loopsPlayed_ = 0;
    int32_t wrapCounter_ = 0;
    double lastTriggerMs_ = -1.0e9;
    bool holdModeChanged_ = false;
    bool padHeld_ = false;
    int32_t currentState_ = 0;
    int32_t holdMode_ = kHoldOff;
    int32_t triggerMode_ = kImmediately;
    int32_t restartMode_ = kRestartOff;
    int32_t keyMode_ = kSort;
    int32_t velocityMode_ = PhraseNoteSelection::kOriginal;
    int32_t velocityController_ = PhraseNoteSelection::kVelocityOfNote;
    bool fetchController_ = false;
    bool sync_ = true;
    bool loop_ = true;
    bool noteRepeat_ = false;
    bool restartOnVariation_ = false;
    bool stateAutomation_ = false;
    int32_t userCC_[3] = {-1, -1, -1};
    int32_t previousUserCC_[3] = {-1, -1, -1};
    bool userCCOn_[3] = {true, true, true};
    int32_t userArpMode_ = 0;
    int32_t keyReplace_ = 0;
    double quantizeAmount_ = 1.0;
    /** "Quantize Data" with points, handed in by the control side. */
    LockFree::SyncPointer<UsrQuanData, LockFree::OwnedHolding> grooveSlot_;
    /** Audio thread: the groove in use, or null. */
    const UsrQuanData* groove_ = nullptr;
    int32_t currentTick_ = 0;
    double phraseLength_ = 0.0;
    double ticksPerSample_ = 0.0;
    bool hostSyncPhase_ = true;
    PhraseNoteSelection selection_;
    SelectedNote selected_[kNoteCapacity];
};

} // namespace Sonvar
