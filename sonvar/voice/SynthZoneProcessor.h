#pragma once
// The synth zone: its per-voice components laid out once per process, the sub oscillator, the
// 32-row modulation matrix, its own parameters, and the voices it builds in place.

#include <atomic>
#include <cstdint>

#include "sonvar/core/ComponentLayout.h"
#include "sonvar/voice/ModulationMatrix.h"
#include "sonvar/voice/MultiPointEnvelope.h"
#include "sonvar/voice/Osc.h"
#include "sonvar/voice/SendGains.h"
#include "sonvar/voice/TriggeredVoice.h"
#include "sonvar/voice/ZoneProcessor.h"

namespace Sonvar {

class MIDIMonitor;
class OrbinZoneVoiceProcessor;

/** The layout's shared default of an envelope group: ignores data writes and makes fresh
    envelopes, flat at level 0 for the bipolar (pitch and user) groups. */
class DefaultOrbinEnvelope final : private MultiPointEnvelopeData<8>, public MultiPointEnvelope {
public:
    explicit DefaultOrbinEnvelope(bool flat);
    void setParameterData(int32_t /*id*/, Brimvale::IBStream* /*stream*/) override {}
    int32_t setParameterDataBytes(int32_t /*id*/, const uint8_t* /*bytes*/, int32_t /*count*/) override { return -1; }
    bool isDefault() const override { return true; }
    ComponentBase* createInstance() const override;
    /** Four points at level 0. */
    static void makeFlat(MultiPointEnvelope& envelope);

private:
    bool flat_;
};

/** Control side: construction, set-up, `prepareParameterChange`, `makeComponentUnique`. Audio
    thread: parameter writes, commits, notes and rendering. Component copies are made on the
    control side only; the audio thread takes them at its next commit. */
class OrbinZoneProcessor : public ZoneProcessor, public ISendGainsComponentUser {
    BRIMVALE_CLASS(OrbinZoneProcessor, ZoneProcessor)
public:
    static constexpr Brimvale::FUID iid{0x3C7E91A2, 0x5D0B4E6F, 0x9A18C4B3, 0x71E2D05A};
    static constexpr Brimvale::FUID kClassId{0xB5098AFA, 0x12134E77, 0x88A5923A, 0x439EBC1B};
    static constexpr Brimvale::FUID kControllerClassId{0x8BD3C615, 0xF6AB4E18, 0x842CBCAC, 0xF6957525};
    enum Group : int32_t {
        kLfo1 = 1, kLfo2 = 2, kAmpEnvelope = 5, kFilterEnvelope = 6, kPitchEnvelope = 7, kUserEnvelope = 8,
        kOsc1 = 11, kOsc2 = 12, kOsc3 = 13, kRingModulator = 14, kNoise = 15, kFilter = 20, kStepModulator = 30,
        kAmplifier = 50, kPitch = 51, kVoiceControl = 52, kSend = 53, kXlfo = 55,
    };
    static constexpr int32_t kGroupCount = 18;
    static constexpr int32_t kGroups[kGroupCount] = {1, 2, 5, 6, 7, 8, 11, 12, 13, 14, 15, 20, 30, 50, 51, 52, 53, 55};
    /** Modulators the voices skip while their group is shared and no matrix row uses them. */
    enum Shared : int32_t { kSharedLfo1 = 0, kSharedLfo2, kSharedXlfo, kSharedStepModulator, kSharedCount };
    enum Bypass : int32_t { kFilterBypass = 0, kFilterEnvelopeBypass, kLfoBypass, kMatrixBypass, kStepModulatorBypass };
    /** Envelope offsets of the own parameters 200-236, 250, 251. */
    enum Offset : int32_t {
        kAmpAttack = 0, kAmpDecay, kAmpSustain, kAmpRelease, kFilterAttack, kFilterDecay, kFilterSustain,
        kFilterRelease, kPitchAttack, kPitchDecay, kPitchSustain, kPitchRelease, kPitchStart, kPitchAttackLevel,
        kPitchReleaseLevel, kUserAttack, kUserDecay, kUserSustain, kUserRelease, kUserStart, kUserAttackLevel,
        kUserReleaseLevel, kCutoffOffset, kResonanceOffset, kOffsetCount,
    };
    /** Layer velocity-controller modes. */
    enum VelocityMode : int32_t { kNoteOn = 0, kController = 1, kContinuous = 2, kIgnoreRange = 3 };
    static constexpr int32_t kMatrixRows = 32;
    static constexpr int32_t kLiveDataId = 300;

    OrbinZoneProcessor();

    /** The process-wide layout, built once under its lock. */
    static const ComponentLayout& layout();
    /** Start-up: the oscillators', noise's, ring modulator's and sub oscillator's level
        defaults become 0.5 (before any zone exists). */
    static void setDefaultLevels();

    Brimvale::tresult findInterface(const Brimvale::FUID& asked, void** obj) override;
    const ComponentLayout* getComponentLayout() const override { return &layout(); }
    int32_t setupProcessing(Brimvale::Kmx::ProcessSetup& setup) override;

    /** Control side: copies for component writes, and for modulators a row starts to use. */
    bool prepareParameterChange(int32_t parameterId, double value) override;
    /** Control side. LFO copies keep the shared-modulator marks in step. */
    Sonvar::ComponentBase* makeComponentUnique(int32_t group) override;
    void setParameterValue(int32_t parameterId, double value) override;
    double getParameterValue(int32_t parameterId) override;
    /** "Mod-Matrix Live Data" (id 300): the newest voice's destination sums and the zone's voice
        count; -1 when the stream takes less. */
    int32_t getParameterData(int32_t parameterId, Brimvale::IBStream* stream) override;
    void commitChanges() override;
    int32_t process(BlockContext& context) override;
    /** Keeps the phase memories' 16-bit ages in range: a table whose newest start lies
        0x100000 samples or more before `position` has its ages lowered by the distance / 32
        (not below 0) and starts again at `position`. Audio thread, once per block. */
    void rebasePhaseMemory(int64_t position);
    /** Audio thread, at the zone's first block and after its components changed: a modulator
        that has not counted yet counts its free-running phase from here, so that a zone made
        anew (a state read again) plays as a new engine does. */
    void startPhaseMemory(int64_t position);

    int32_t getVelocityLow() const override;
    int32_t getVelocityHigh() const override;
    bool acceptsVelocity(int32_t velocity, bool releaseTriggered) const override;

    /** A source's modulator (LFO 1, 2, X-LFO, step modulator) becomes the zone's own. */
    void prepareRowValue(int32_t rowParameter, double value) override;
    void setRowParameter(int32_t row, int32_t id, double value) override;
    void setRowParameterData(int32_t row, int32_t id, Brimvale::IBStream* stream) override;
    void connectRowModule(int32_t row, int32_t source, ModulationModule* module, int32_t output,
                          int32_t outputInfo) override {
        matrix_.connectModule(row, source, module, output, outputInfo != 0);
    }

    int32_t getVoiceProcessorSize() const override;
    VoiceProcessor* createVoiceProcessor(void* memory, Voice& voice, const VoiceStartInfo& record) override;

    // ISendGainsComponentUser
    void setGain(int32_t send, float gain) override { setSendLevel(send, gain); }
    void setUseSlotGain(int32_t send, bool on) override { setSendFollowsSlot(send, on); }

    // What the voices read (audio thread).

    /** The component of `group` in force (shared default or own copy). */
    template <class T> T& component(int32_t group) const {
        return *static_cast<T*>(componentAt(layout().getUnitIndex(group)));
    }
    /** Counts commits that replaced a component: voices rebind when it moved. */
    uint32_t componentVersion() const { return componentVersion_; }
    bool runsModulator(Shared which) const { return !shared_[which]; }
    bool bypass(Bypass which) const { return bypass_[which]; }
    float offset(Offset which) const { return offsets_[which]; }
    bool compatibility() const { return compatibility_; }
    bool subOscOn() const { return subOsc_.on; }
    int32_t velocityMode() const;
    bool velocityFadeApplies() const;
    /** The controller the last note took its velocity from (its voices follow it), -1 none. */
    int32_t controllerInUse() const { return controllerInUse_; }
    /** Controller `number`'s value (0..1, pitch bend -1..1) on the block's slot channel;
        `fallback` without a monitor or for a number outside 0..152. */
    float controllerValue(const BlockContext& context, int32_t number, float fallback) const;
    /** The 153 controller values of the block's slot channel, null without a monitor. */
    const float* controllerValues(const BlockContext& context) const;
    Osc& subOscillator() { return subOsc_; }
    ModulationMatrix& matrix() { return matrix_; }
    HeldNotes& heldNotes() { return heldNotes_; }
    void setNewestVoice(OrbinZoneVoiceProcessor* voice) { newestVoice_ = voice; }
    OrbinZoneVoiceProcessor* newestVoice() const { return newestVoice_; }
    void voiceGone(OrbinZoneVoiceProcessor* voice);
    int32_t synthVoiceCount() const { return synthVoices_; }
    void countVoice(int32_t delta) { synthVoices_ += delta; }
    int32_t triggerCount() const { return triggerCount_; }
    /** The unison delay's generator: one per zone, so engines on different threads never share
        it. Audio thread. */
    uint32_t& unisonDelayState() { return unisonDelayState_; }
    bool audioInputOn() const { return audioInputOn_; }
    float audioInputLevel() const { return audioInputLevel_; }

protected:
    ~OrbinZoneProcessor() override;
    /** The layer's velocity-controller modes "Controller", "Continuous" and "Ignore Range" take
        the note's velocity from the layer's velocity controller; "Controller" then tests the
        range with it (release-triggered notes keep theirs). */
    bool resolveNoteVelocity(BlockContext& context, float& velocity, bool releaseTriggered) override;

private:
    void setOwnParameter(int32_t id, double value);
    void afterVoiceControlChange(int32_t parameterId);
    /** The group whose modulator a row source value selects, 0 for none. */
    static int32_t modulatorGroupOf(int32_t sourceIndex);
    void markUsed(int32_t group);

    Osc subOsc_;
    ModulationMatrix matrix_{kMatrixRows};
    Sonvar::ComponentBase* seen_[kGroupCount] = {};
    std::atomic<bool> shared_[kSharedCount];
    bool bypass_[5] = {};
    bool compatibility_ = false;
    bool audioInputOn_ = false;
    float audioInputLevel_ = 0.0f;
    int32_t triggerCount_ = 0;
    int32_t controllerInUse_ = -1;
    uint32_t unisonDelayState_ = 0;
    float offsets_[kOffsetCount] = {};
    /** Playback positions (point index and fraction) of the newest voice's four envelopes. */
    float envelopePositions_[4] = {};
    HeldNotes heldNotes_;
    OrbinZoneVoiceProcessor* newestVoice_ = nullptr;
    int32_t synthVoices_ = 0;
    uint32_t componentVersion_ = 0;
    /** The component version startPhaseMemory last saw; one behind, so the first block runs it. */
    uint32_t phaseMemoryVersion_ = ~0u;
};

} // namespace Sonvar
