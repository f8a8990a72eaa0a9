#pragma once
// One voice of the synth zone: modulation once per 32-sample control block, oscillators,
// noise, ring modulator, filter and amplifier per sample.

#include <cstdint>

#include "sonvar/core/VoiceProcessor.h"
#include "sonvar/effects/VoiceFilter.h"
#include "sonvar/effects/VoiceLFO.h"
#include "sonvar/voice/Amplifier.h"
#include "sonvar/voice/EnvelopeVoice.h"
#include "sonvar/voice/ModulationMatrix.h"
#include "sonvar/voice/Noise.h"
#include "sonvar/voice/Osc.h"
#include "sonvar/voice/Pitch.h"
#include "sonvar/voice/StepModulator.h"
#include "sonvar/voice/VoiceControlledVoice.h"
#include "sonvar/voice/XLFO.h"

namespace Sonvar {

class Engine;
class OrbinZoneProcessor;

/** Built by the zone in the voice's buffer; everything it needs lives inside it. Audio thread. */
class OrbinZoneVoiceProcessor final : public VoiceProcessor {
public:
    enum EnvelopeIndex : int32_t { kAmp = 0, kFilterEnv = 1, kPitchEnv = 2, kUserEnv = 3, kEnvelopes = 4 };
    static constexpr int32_t kControlBlock = 32;
    /** A record's event flag: the note comes from a note-off (release trigger). */
    static constexpr int32_t kReleaseTriggered = 0x4000;
    static constexpr int32_t kNoRelease = 0x40;

    OrbinZoneVoiceProcessor(OrbinZoneProcessor& zone, Voice& voice, const VoiceStartInfo& record);
    ~OrbinZoneVoiceProcessor() override;

    void restart(const VoiceStartInfo& record, int32_t startArg) override;
    bool changeState(int32_t newState) override;
    int32_t getSize() const override { return int32_t(sizeof(OrbinZoneVoiceProcessor)); }
    void process(BlockContext& context, int32_t offset, int32_t count, Voice& voice) override;
    void* getEnvelope(int32_t index) override;
    void fadeOut() override;
    double getPitchOffset(int32_t key) override;
    void setVelocity(double velocity) override;

    /** Octaves of unison voice `index` of `voices` spread over `cents` with `distribution` -1..1. */
    static double unisonDetune(int32_t index, double cents, int32_t voices, double distribution);
    /** 1 - b + b d for the release level amount b and the mode's value d. */
    static float releaseLevelOf(float amount, float value) { return amount <= 0.0f ? 1.0f : 1.0f - amount + amount * value; }

    // What tests and the zone's monitors read.
    bool started() const { return started_; }
    bool releasing() const { return releasing_; }
    int32_t carryOver() const { return carry_; }
    int32_t controlUpdates() const { return controlUpdates_; }
    int64_t startDelay() const { return delay_; }
    /** The oscillators' pitch factor of the last control update (1 = the key). */
    double frequencyFactor() const { return frequency_; }
    const ModulationVoiceState& modulation() const { return modulation_; }
    EnvelopeVoice& envelope(int32_t index) { return envelopes_[index]; }
    float lfoPhase(int32_t which) const { return which == 0 ? lfo1_.phase() : lfo2_.phase(); }
    float voiceGain() const { return voiceGain_; }
    float releaseLevel() const { return amp_.voiceFactor; }
    /** The velocity the voice plays at now (a followed controller moves it). */
    float currentVelocity() const { return velocityCurrent_; }
    const VoiceFilter<2>& filter() const { return filter_; }

private:
    void bindComponents();
    void prepareBlock(BlockContext& context);
    /** What the processors above the zone give the block: the tuning ratio, the level and pan
        (ramped by the amplifier) and the slot's expression. */
    void takeBlockRecord(const BlockContext& context);
    void startNote(BlockContext& context, int32_t position);
    void startSources();
    void startSource(int32_t source);
    void controlUpdate();
    /** One control tick of envelope `index` with its decay and sustain modulation; clears
        `running` once the envelope finished. */
    float stepEnvelopeValue(int32_t index, bool* running = nullptr);
    void renderAudio(Brimvale::Kmx::BusBuffers& out, int32_t offset, int32_t count, int32_t channels);
    void renderControlBlocks(Brimvale::Kmx::BusBuffers& out, int32_t offset, int32_t count, int32_t channels);
    void enterRelease();
    /** The level of a release-triggered voice from the voice control's "Release Mode" and
        "Release Level Amount"; the note-on's earlier voice is found through the block's voice
        manager. */
    float computeReleaseLevel(BlockContext& context);
    /** The engine's audio input into the scratch block ("Audio Input On"). */
    void addAudioInput(int32_t offset, int32_t count, int32_t channels);
    void updateFilterKeyFollow();
    /** Modulation plus the zone's offset of envelope `index`'s route slot `slot`. */
    float envelopeAmount(int32_t index, int32_t slot) const;
    void applyEnvelopeScales(int32_t index, bool atStart);
    float destination(int32_t index) const { return modulation_.destinationSums[index]; }
    bool runs(int32_t shared) const;

    OrbinZoneProcessor& zone_;
    VoiceLFO<LFORandom> lfo1_;
    VoiceLFO<LFORandom> lfo2_;
    VoiceXLFO xlfo_;
    VoiceMPEnvelope envelopeCopies_[kEnvelopes];
    EnvelopeVoice envelopes_[kEnvelopes];
    VoiceFilter<2> filter_;
    StepModulatorVoiceProcessor stepModulator_;
    AmplifierVoice amp_;
    PitchVoiceState pitch_;
    VoiceControlledVoice glide_;
    ModulationVoiceState modulation_;
    OscVoice osc1_, osc2_, osc3_, sub_;
    NoiseVoice noise_;
    // Ring modulator.
    float ringTarget_ = 0.0f, ringCurrent_ = 0.0f, ringStep_ = 0.0f, ringIncrement_ = 0.0f, ringLevel_ = 0.0f,
          ringSampleTarget_ = 0.0f;
    float ringPrevProduct_[2] = {}, ringPrevA_[2] = {}, ringPrevB_[2] = {};
    float voiceGain_ = 1.0f;
    int64_t delay_ = 0;
    int64_t releaseDelay_ = 0;
    int32_t carry_ = 0;
    int32_t controlUpdates_ = 0;
    /** The key this voice counts in the zone's held notes (-1 before the start). */
    int32_t heldKey_ = -1;
    int32_t unisonVoices_ = 0;
    int32_t unisonIndex_ = 0;
    double unisonOctaves_ = 0.0;
    double glideOffset_ = 0.0;
    double frequency_ = 1.0;
    double tuning_ = 1.0;
    float velocityCurrent_ = 0.0f, velocityTarget_ = 0.0f, velocityStep_ = 0.0f;
    float outputLevel_ = 0.0f;
    uint32_t seenVersion_ = 0;
    uint64_t startedSources_ = 0;
    bool started_ = false;
    bool releasing_ = false;
    bool legato_ = false;
    bool counted_ = false;
    bool ampEnded_ = false;
    Engine* engine_ = nullptr;
    /** The block's audio input while the zone takes it, else null. */
    const Brimvale::Kmx::BusBuffers* audioInput_ = nullptr;
    /** The velocity controller the voice follows, -1 for none. */
    int32_t followedController_ = -1;
    float stereo_[2 * kControlBlock] = {};
    float mono_[kControlBlock] = {};
};

} // namespace Sonvar
