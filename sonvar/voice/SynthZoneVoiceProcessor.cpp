/*
 * Renders one note of a synthesizer zone, from its start delay through release to the moment the
 * voice is freed. Each process call handles delay, start and release, refreshes the block-rate
 * settings, then alternates controlUpdate with renderAudio in stretches of at most kControlBlock
 * samples. controlUpdate evaluates the modulation matrix, steps the modulators and leaves
 * frequencies, gains and ramps; renderAudio mixes oscillators, noise, ring modulation and audio
 * input, filters the sum and adds it to the output bus. modulation_ is the shared meeting point:
 * modulators write its sources and the other code reads destination sums. The voice uses
 * components owned by the zone, so it must rebind when the zone's component version changes.
 */
#include "sonvar/voice/SynthZoneVoiceProcessor.h"

#include <algorithm>
#include <cmath>

#include "sonvar/core/BlockContext.h"
#include "sonvar/core/Engine.h"
#include "sonvar/core/EngineRandom.h"
#include "sonvar/core/SlotProcessor.h"
#include "sonvar/core/Voice.h"
#include "sonvar/core/VoiceManager.h"
#include "sonvar/voice/Filter.h"
#include "sonvar/voice/LFO.h"
#include "sonvar/voice/RingModulator.h"
#include "sonvar/voice/SynthZoneProcessor.h"
#include "sonvar/voice/VoiceControl.h"

namespace Sonvar {

namespace {

using Z = OrbinZoneProcessor;

// Octaves of rate change for a modulation of 1.0, so full modulation speeds a modulator up by
// 2^5.333, about 40 times.
constexpr float kRateOctaves = 5.3333335f;
// Works together with kRingPreviousScale in renderAudio. Steady inputs of 1.0 give a product of 2
// * 2 * 0.41667 = 1.667, and subtracting 0.6667 of the previous product leaves 0.556 before the
// ring level is applied.
constexpr float kRingProductScale = 0.41666666f;
constexpr float kRingPreviousScale = 0.6666667f;
constexpr float kReleaseFadeSeconds = 0.005f;
constexpr int32_t kPitchBendController = 129;

/** Destinations of an envelope's start level, attack time, attack level, decay time, sustain,
    release time and release level (-1: the envelope has none), and the zone offsets of each. */
struct EnvelopeRoute {
    int32_t group;
    int32_t destination[7];
    int32_t offset[7];
    // Becomes the envelope's minimumLevel: 0 for the amp and filter envelopes, -1 for the pitch
    // and user envelopes, which may swing below zero.
    float lowerBound;
};

// The row order is part of the contract. Row i belongs to envelopes_[i], and startSource derives
// the same i by subtracting kSourceAmpEnvelope from a source number. A -1 offset is never looked
// up, because envelopeAmount returns first on the matching -1 destination.
constexpr EnvelopeRoute kRoutes[OrbinZoneVoiceProcessor::kEnvelopes] = {
    {Z::kAmpEnvelope, {-1, 50, -1, 51, 52, 53, -1}, {-1, Z::kAmpAttack, -1, Z::kAmpDecay, Z::kAmpSustain, Z::kAmpRelease, -1}, 0.0f},
    {Z::kFilterEnvelope, {-1, 54, -1, 55, 56, 57, -1},
     {-1, Z::kFilterAttack, -1, Z::kFilterDecay, Z::kFilterSustain, Z::kFilterRelease, -1}, 0.0f},
    {Z::kPitchEnvelope, {58, 59, 60, 61, 62, 63, 64},
     {Z::kPitchStart, Z::kPitchAttack, Z::kPitchAttackLevel, Z::kPitchDecay, Z::kPitchSustain, Z::kPitchRelease,
      Z::kPitchReleaseLevel},
     -1.0f},
    {Z::kUserEnvelope, {65, 66, 67, 68, 69, 70, 71},
     {Z::kUserStart, Z::kUserAttack, Z::kUserAttackLevel, Z::kUserDecay, Z::kUserSustain, Z::kUserRelease,
      Z::kUserReleaseLevel},
     -1.0f},
};
// Indexes both arrays of EnvelopeRoute, so the order here must match the order in which the rows
// of kRoutes are written.
enum RouteSlot : int32_t { kStartLevel = 0, kAttack, kAttackLevel, kDecay, kSustain, kRelease, kReleaseLevel };

constexpr int32_t kEnvelopeSources[OrbinZoneVoiceProcessor::kEnvelopes] = {
    kSourceAmpEnvelope, kSourceFilterEnvelope, kSourcePitchEnvelope, kSourceUserEnvelope};

// Destinations the voice reads.
enum Destination : int32_t {
    kDPitch = 1, kDCutoff = 2, kDResonance = 3, kDDistortion = 4, kDLevel = 9, kDVolume1 = 10, kDVolume2 = 11,
    kDPan = 12, kDOsc1Pitch = 23, kDOsc1Level = 24, kDOsc1Waveform = 25, kDOscStride = 6, kDSubLevel = 41,
    kDRingLevel = 42, kDNoiseLevel = 43, kDLfo1Rate = 46, kDLfo1Shape = 47, kDLfo2Rate = 48, kDLfo2Shape = 49,
    kDStepRate = 72, kDXlfoRateX = 90, kDXlfoRateY = 91, kDAudioInput = 92,
};

// Draws a value between -1.0 and 0.998 in steps of 0.002: a remainder of 0 gives -1.0 and 999
// gives 0.998.
float engineNoiseValue() {
    return float((EngineRandom::next() >> 12) % 1000) * 0.002f - 1.0f;
}

// Turns a modulation amount into a multiplier for a modulator's rate. 0 leaves the rate alone,
// 0.1875 doubles it because 5.3333 * 0.1875 is 1 octave, and -0.1875 halves it.
float rateFactor(float modulation) {
    return std::max(0.0f, std::exp2(kRateOctaves * modulation));
}

} // namespace

// Building the voice registers it with the zone as counted and newest, and the destructor takes
// that back. No note begins here: startNote runs later from process, once the delay computed below
// has passed.
OrbinZoneVoiceProcessor::OrbinZoneVoiceProcessor(OrbinZoneProcessor& zone, Voice& voice, const VoiceStartInfo& record)
    : VoiceProcessor(record), zone_(zone),
      lfo1_(zone.component<LFO>(Z::kLfo1), zone.heldNotes(), 0),
      lfo2_(zone.component<LFO>(Z::kLfo2), zone.heldNotes(), 0),
      xlfo_(zone.component<XLFO>(Z::kXlfo), zone.heldNotes()),
      filter_(zone.component<Filter>(Z::kFilter), 1),
      stepModulator_(zone.component<StepModulator>(Z::kStepModulator), zone.heldNotes()),
      amp_(zone.component<Amplifier>(Z::kAmplifier)),
      glide_(zone.component<VoiceControl>(Z::kVoiceControl)),
      osc1_(zone.component<Osc>(Z::kOsc1)), osc2_(zone.component<Osc>(Z::kOsc2)), osc3_(zone.component<Osc>(Z::kOsc3)),
      sub_(zone.subOscillator()), noise_(zone.component<Noise>(Z::kNoise)) {
    pitch_.init(zone.component<Pitch>(Z::kPitch));
    seenVersion_ = zone.componentVersion();
    zone.countVoice(1);
    zone.setNewestVoice(this);
    // Envelopes advance one step per control block, not per sample, so they are given the control
    // rate as their sample rate.
    const double controlRate = double(zone.component<Filter>(Z::kFilter).sampleRate) / kControlBlock;
    const int32_t mode = record.triggerMode;
    const Voice* stolen = record.stolenVoice;
    // Another zone's voice may have a processor of a different class, so the zone comparison has
    // to come before the static_cast.
    const auto* donor = stolen != nullptr && stolen->processor() != nullptr && stolen->info().zone == &zone
                            ? static_cast<OrbinZoneVoiceProcessor*>(stolen->processor())
                            : nullptr;
    for (int32_t i = 0; i < kEnvelopes; ++i)
        envelopes_[i].init(envelopeCopies_[i], &zone.component<MultiPointEnvelope>(kRoutes[i].group), controlRate);
    // In trigger modes 2 and 4 the new voice takes over the envelope state of the voice it
    // replaces. A donor already in release qualifies only if the record says the successor takes
    // over. legato_ later keeps startNote from restarting oscillators, pitch and filter.
    if ((mode == 2 || mode == 4) && donor != nullptr && (!stolen->isReleased() || record.successorTakesOver)) {
        for (int32_t i = 0; i < kEnvelopes; ++i) envelopes_[i].copyState(donor->envelopes_[i]);
        legato_ = true;
    }
    // Written after the possible copyState, so bounds and rate are this voice's own whatever the
    // donor's state held.
    for (int32_t i = 0; i < kEnvelopes; ++i) {
        envelopes_[i].minimumLevel = kRoutes[i].lowerBound;
        envelopes_[i].controlRate = controlRate;
    }
    const VoiceControl& control = zone.component<VoiceControl>(Z::kVoiceControl);
    delay_ = control.keyOnDelaySamples;
    releaseDelay_ = control.releaseDelaySamples;
    // Zero stands for unison switched off; the later tests for fewer than two or more than one
    // voice then skip detune and pan spread.
    unisonVoices_ = control.unisonOn ? int32_t(control.unisonVoices) : 0;
    unisonIndex_ = record.monoChannel;
    // Unison voice 0 keeps the plain key-on delay, so one voice sounds on time. The test for more
    // than one voice also protects the division by unisonVoices_ - 1.
    if (unisonVoices_ > 1 && unisonIndex_ > 0 && control.unisonDelayMs != 0) {
        uint32_t& state = zone.unisonDelayState();
        // A linear congruential step whose unsigned wraparound is intended. The state lives in the
        // zone, so successive voices draw successive numbers instead of the same one.
        state = state * 1664525u + 1013904223u;
        const double r = double(state) / 4294967295.0;
        // The possible delay grows with the voice index. At 48000 Hz, 20 ms, index 2 of 5 voices
        // and r = 0.5 this adds 48000 * 20 * 2 * 0.5 / 4 / 1000 = 240 samples; the last voice can
        // reach the full 20 ms.
        delay_ += int64_t(double(control.sampleRate) * control.unisonDelayMs * unisonIndex_ * r /
                          double(unisonVoices_ - 1) / 1000.0);
    }
    // Largest velocity change per control update. At 48000 Hz it is 0.006, so a sweep from 0 to 1
    // takes about 167 updates.
    velocityStep_ = float(288.0 / double(zone.component<Filter>(Z::kFilter).sampleRate));
    followedController_ = zone.controllerInUse();
    (void)voice;
}

// Undoes what the voice registered. The guards matter for a voice destroyed during its start
// delay, which has neither raised the engine's count nor pressed a key.
OrbinZoneVoiceProcessor::~OrbinZoneVoiceProcessor() {
    if (counted_ && engine_ != nullptr) engine_->addActiveVoices(-1);
    if (heldKey_ >= 0) zone_.heldNotes().lift(heldKey_);
    zone_.countVoice(-1);
    zone_.voiceGone(this);
}

// Asks the zone whether this voice steps the given modulator itself. When the answer is no, the
// voice neither ticks it nor writes its source value.
bool OrbinZoneVoiceProcessor::runs(int32_t shared) const {
    return zone_.runsModulator(Z::Shared(shared));
}

// Points the voice's parts at the zone's present components. It must run before anything else in a
// block reads them, because the stored pointers still refer to the earlier set.
void OrbinZoneVoiceProcessor::bindComponents() {
    seenVersion_ = zone_.componentVersion();
    lfo1_.lfo = &zone_.component<LFO>(Z::kLfo1);
    lfo1_.state = &lfo1_.lfo->trigger;
    lfo2_.lfo = &zone_.component<LFO>(Z::kLfo2);
    lfo2_.state = &lfo2_.lfo->trigger;
    xlfo_.component = &zone_.component<XLFO>(Z::kXlfo);
    xlfo_.state = &xlfo_.component->trigger;
    for (int32_t i = 0; i < kEnvelopes; ++i) {
        MultiPointEnvelope& source = zone_.component<MultiPointEnvelope>(kRoutes[i].group);
        // A note already sounding keeps the envelopes it started with; a voice still waiting in
        // its delay takes the new ones.
        if (!started_) envelopes_[i].rebind(source);
    }
    filter_.rebind(zone_.component<Filter>(Z::kFilter));
    stepModulator_.setComponent(zone_.component<StepModulator>(Z::kStepModulator));
    amp_.amplifier = &zone_.component<Amplifier>(Z::kAmplifier);
    pitch_.pitch = &zone_.component<Pitch>(Z::kPitch);
    glide_.control = &zone_.component<VoiceControl>(Z::kVoiceControl);
    osc1_.osc = &zone_.component<Osc>(Z::kOsc1);
    osc2_.osc = &zone_.component<Osc>(Z::kOsc2);
    osc3_.osc = &zone_.component<Osc>(Z::kOsc3);
    noise_.noise = &zone_.component<Noise>(Z::kNoise);
}

// Returns an untyped pointer to an EnvelopeVoice owned by this voice, or null for an index out of
// range. The caller must cast it and not keep it beyond the voice.
void* OrbinZoneVoiceProcessor::getEnvelope(int32_t index) {
    return index >= 0 && index < kEnvelopes ? &envelopes_[index] : nullptr;
}

// Answers with the glide offset of the last control update, whatever key is passed.
double OrbinZoneVoiceProcessor::getPitchOffset(int32_t /*key*/) {
    return glideOffset_;
}

// Ends the voice through a short amp envelope release instead of cutting it off. The length is the
// note record's hardStealMs, or 10 ms when no voice is attached, and an earlier release is undone
// before the new one begins.
void OrbinZoneVoiceProcessor::fadeOut() {
    const float seconds = voice_ != nullptr ? float(voice_->info().hardStealMs) / 1000.0f : 0.01f;
    envelopes_[kAmp].undoRelease(true);
    envelopes_[kAmp].release(true, seconds);
}

// Returns the detune of unison voice i in octaves, ready for exp2. In the linear case cents is the
// distance between neighbours: with 4 voices and 10 cents, voice 0 gets 10 * -1.5 / 1200 =
// -0.0125. A single voice takes the full amount.
double OrbinZoneVoiceProcessor::unisonDetune(int32_t i, double cents, int32_t voices, double s) {
    if (cents == 0.0) return 0.0;
    if (voices <= 1) return cents / 1200.0;
    const double e = double(voices - 1);
    const double f = double(i) - e / 2.0;
    // The curve below is used for inner voices of a stack of four or more. A distribution of zero
    // must stay on the linear path, because it would make q 0.5 and the divisor 1 - 2q zero. The
    // outer voices have the same detune either way.
    if (std::abs(s) <= 0x1p-23 || i <= 0 || voices <= 3 || i >= voices - 1) return cents * f / 1200.0;
    // Position in the stack from -1 to 1, with 0 in the middle.
    const double p = 2.0 * f / e;
    // q is the curve's value halfway out, at p = 0.5. It falls from near 0.5, almost linear, to
    // 0.1 when s is 1, which draws the inner voices towards the centre.
    const double q = (1.0 - s) * 0.4 + 0.1;
    const double g = q * q / (1.0 - 2.0 * q);
    const double base = (g + 1.0) / g;
    // An exponential through 0 at the centre and 1 at the edge, mirrored for negative p. With 5
    // voices, 10 cents and s = 1, voice 3 has p = 0.5 and y = 0.1, so it lands at 4 * 10 * 0.5 *
    // 0.1 = 2 cents where the linear spread gives 10.
    const double y = p >= 0.0 ? g * std::pow(base, p) - g : g - g * std::pow(base, -p);
    return e * (cents * 0.5 * y) / 1200.0;
}

// --- Block processing ---

void OrbinZoneVoiceProcessor::process(BlockContext& context, int32_t offset, int32_t count, Voice& voice) {
    if (zone_.componentVersion() != seenVersion_) bindComponents();
    modulation_.setControllers(zone_.controllerValues(context));
    // The start delay may span several blocks. A delay of 100 with blocks of 64 leaves 36 after
    // the first call, and the second starts the note 36 samples in and renders the other 28.
    if (delay_ >= count) {
        delay_ -= count;
        return;
    }
    const int32_t state = voice.state();
    const int32_t startAt = offset + int32_t(delay_);
    // A key released before its note began still gets a start. Asking changeState for kPlaying
    // while the voice is in kReleasedEarly is what enters the release.
    if (state == Voice::kStarting || state == Voice::kReleasedEarly) {
        if (!started_) startNote(context, startAt);
        voice.setState(Voice::kPlaying);
    } else if (state == Voice::kSoftStop && !started_) {
        // A soft stop that arrives before the start still starts the note, then sets it fading at
        // once over the zone's fade-out time.
        startNote(context, startAt);
        envelopes_[kAmp].release(true, float(zone_.component<VoiceControl>(Z::kVoiceControl).fadeOutMs) / 1000.0f);
    }
    // From here offset and count describe only the part of the block after the start point.
    count -= int32_t(delay_);
    offset += int32_t(delay_);
    delay_ = 0;
    // Counts the voice with the engine once, and keeps the engine pointer so that the destructor
    // can lower the count without a context.
    if (!counted_ && context.engine != nullptr) {
        engine_ = context.engine;
        engine_->addActiveVoices(1);
        counted_ = true;
    }
    // If the amp envelope ends during the rendering at the bottom of this method, that block is
    // still completed and the voice is freed here on the next call.
    if (ampEnded_) {
        voice.setState(Voice::kFree);
        return;
    }
    if (voice.state() == Voice::kReleased && !releasing_) {
        // The release delay is checked once per call, so the release begins on a block boundary.
        // With 100 samples and blocks of 64 it goes 100, 36, -28, and the third call enters the
        // release.
        if (releaseDelay_ <= 0) enterRelease();
        else releaseDelay_ -= count;
    }
    Brimvale::Kmx::ProcessData& data = context.processData;
    // Without an output bus the note start and release handling above have still taken effect;
    // only the rendering is skipped.
    if (count <= 0 || data.outputs == nullptr || data.numOutputs < 1) return;
    prepareBlock(context);
    // One channel is used up to and including the filter; the two amp gains then place that signal
    // in the stereo output.
    renderControlBlocks(data.outputs[0], offset, count, 1);
}

void OrbinZoneVoiceProcessor::prepareBlock(BlockContext& context) {
    // Sets just the target. controlUpdate walks velocityCurrent_ towards it, so a controller jump
    // arrives as a ramp.
    if (followedController_ >= 0) velocityTarget_ = zone_.controllerValue(context, followedController_, velocityTarget_);
    // A null bus is the signal for addAudioInput to do nothing.
    audioInput_ = zone_.audioInputOn() && context.engine != nullptr ? context.engine->blockInputBus() : nullptr;
    const Brimvale::Kmx::ProcessContext* transport = context.processData.processContext;
    if (runs(Z::kSharedLfo1)) lfo1_.followTransport(transport);
    if (runs(Z::kSharedLfo2)) lfo2_.followTransport(transport);
    if (runs(Z::kSharedXlfo)) xlfo_.updateTransport(context.processData, true);
    if (runs(Z::kSharedStepModulator)) stepModulator_.accumulators[0].updateTransport(transport, true);
    // With no transport the last known tempo stays in use.
    if (transport != nullptr) {
        zone_.component<VoiceControl>(Z::kVoiceControl).setTempo(transport->tempo);
        for (EnvelopeVoice& e : envelopes_) e.tempo = transport->tempo;
    }
    takeBlockRecord(context);
    pitch_.setPitchBend(zone_.controllerValue(context, kPitchBendController, 0.0f));
    pitch_.refresh();
    if (amp_.isStale()) amp_.update(false);
    for (OscVoice* osc : {&osc1_, &osc2_, &osc3_})
        if (osc->osc->on) osc->applyType();
    if (zone_.subOscOn()) sub_.applyType();
    filter_.takeSettings();
    updateFilterKeyFollow();
}

// Reads the block's tuning record, with neutral values when there is none. The pitch factor
// multiplies the oscillator pitch, so zero or less is replaced by 1.0. startNote calls this too,
// because its own control update uses tuning_ before prepareBlock has run for the block.
void OrbinZoneVoiceProcessor::takeBlockRecord(const BlockContext& context) {
    const BlockTuning* record = context.tuning;
    tuning_ = record != nullptr && record->pitchFactor > 0.0 ? record->pitchFactor : 1.0;
    amp_.extLevelTarget = record != nullptr ? record->gainFactor : 1.0;
    amp_.extPanTarget = record != nullptr ? record->panOffset : 0.0;
    const bool expression = context.slotProcessor != nullptr && amp_.amplifier->expression;
    amp_.expressionFactor = expression ? context.slotProcessor->expressionGain() : 1.0f;
}

void OrbinZoneVoiceProcessor::renderControlBlocks(Brimvale::Kmx::BusBuffers& out, int32_t offset, int32_t n,
                                                  int32_t channels) {
    // Finishes the control block the previous call left open, without a new control update. With a
    // control block of 32 and calls of 80 samples, the first call renders 32, 32 and 16 and
    // carries 16; the second begins with those 16. This keeps the control rate independent of the
    // host's block size.
    if (carry_ > 0) {
        const int32_t first = std::min(carry_, n);
        renderAudio(out, offset, first, channels);
        carry_ -= first;
        offset += first;
        n -= first;
    }
    while (n >= kControlBlock) {
        controlUpdate();
        renderAudio(out, offset, kControlBlock, channels);
        offset += kControlBlock;
        n -= kControlBlock;
    }
    // The update prepares ramps for a whole control block although only n samples follow. carry_
    // makes the next call play out the rest before updating again.
    if (n > 0) {
        controlUpdate();
        renderAudio(out, offset, n, channels);
        carry_ = kControlBlock - n;
    }
    if (voice_ != nullptr) voice_->info().zoneField3 = offset;
}

// --- Note start ---

void OrbinZoneVoiceProcessor::startNote(BlockContext& context, int32_t position) {
    // Requires voice_ to be attached, since the note record is read through it without a check.
    const VoiceStartInfo& record = voice_->info();
    const int32_t key = record.key;
    const float velocity = record.velocity;
    started_ = true;
    modulation_.sampleOffset = position;
    std::fill(std::begin(modulation_.destinationSums), std::end(modulation_.destinationSums), 0.0f);
    modulation_.startNote();
    zone_.heldNotes().press(key);
    // Remembered so that restart and the destructor lift the key that was really pressed.
    heldKey_ = key;
    const VoiceControl& control = zone_.component<VoiceControl>(Z::kVoiceControl);
    const float from = !control.glideFingered || record.successorTakesOver ? record.legatoPitch : record.glideFromPitch;
    // A negative pitch means there is nothing to glide from. The offset is relative to the new
    // key, so a glide from 60 to 64 starts at -4.
    if (from >= 0.0f && control.glideOn) glide_.startGlide(from - float(key));
    glideOffset_ = control.glideOn ? glide_.offset : 0.0;
    // Centred on key 64: key 0 gives -1, key 64 gives 0 and key 127 gives about 0.98.
    modulation_.sources[kSourceKeyFollow] = float(key - 64) / 64.0f;
    modulation_.sources[kSourceVelocity] = velocity;
    modulation_.sources[kSourceVelocitySquared] = velocity * velocity;
    modulation_.sources[kSourceVelocityNormalized] = record.zoneVelocity;
    modulation_.sources[kSourceNoteOffVelocity] = 0.0f;
    // Must come before controlUpdate below, which evaluates the matrix before it steps the
    // modulators and therefore needs their starting values.
    startSources();
    takeBlockRecord(context);
    AmplifierNoteContext ampContext;
    ampContext.hasSlot = context.slotProcessor != nullptr;
    ampContext.slotExpressionGain = ampContext.hasSlot ? context.slotProcessor->expressionGain() : 1.0f;
    ampContext.hasOuterLevel = context.tuning != nullptr;
    ampContext.outerLevel = context.tuning != nullptr ? context.tuning->gainFactor : 1.0;
    ampContext.outerPan = context.tuning != nullptr ? context.tuning->panOffset : 0.0;
    amp_.noteOn(key, zone_.getKeyLow(), zone_.getKeyHigh(), zone_.getVelocityLow(), zone_.getVelocityHigh(), 1,
                !zone_.velocityFadeApplies(), velocity, glideOffset_, ampContext);
    if (!legato_) pitch_.startNote(key);
    filter_.note = key;
    // One control step before the first sample, so that the ring and noise targets copied below
    // are already set.
    controlUpdate();
    for (OscVoice* osc : {&osc1_, &osc2_, &osc3_, &sub_}) {
        if (float(glideOffset_) != osc->pitchOffset) {
            osc->pitchOffset = float(glideOffset_);
            osc->updateFrequency();
        }
        if (!legato_) osc->noteOn(key);
    }
    // A fresh note jumps straight to its ring and noise levels, which would otherwise ramp up
    // during the attack. A legato note keeps its present levels and lets them move.
    if (!legato_) {
        ringCurrent_ = ringTarget_;
        ringLevel_ = ringSampleTarget_;
        noise_.levelCurrent = noise_.levelTarget;
        updateFilterKeyFollow();
        filter_.startNote(filter_.filter->normalizedVelocity ? record.zoneVelocity : velocity);
    }
    for (EnvelopeVoice& e : envelopes_) e.setHold(false);
    // A note triggered by a key release has no held phase, so it enters its release at once, with
    // an amp envelope that is not one-shot moved to its sustain first. A level of zero hard-stops
    // the voice instead.
    if ((record.eventFlags & kReleaseTriggered) != 0 && !legato_) {
        // The level first: "Note-off Env" reads the envelope as the note started it.
        amp_.voiceFactor = computeReleaseLevel(context);
        if (!envelopes_[kAmp].envelope->hasFlag(MultiPointEnvelope::kOneShot)) envelopes_[kAmp].sustainNow();
        if (amp_.voiceFactor > 0.0f) enterRelease();
        else voice_->stop(Voice::kHardStopFlag);
    }
    voiceGain_ = 1.0f;
    if (!legato_) amp_.update(true);
    // Setting both to the same value means controlUpdate has no ramp to run until a followed
    // controller moves the target.
    velocityCurrent_ = velocityTarget_ = velocity;
}

// Starts the sources used by active matrix rows first, in row order, and then the remaining ones.
// The bit mask in startSource makes the second pass skip those already done.
void OrbinZoneVoiceProcessor::startSources() {
    startedSources_ = 0;
    ModulationMatrix& matrix = zone_.matrix();
    for (int32_t p = 0; p < matrix.activeCount(); ++p) {
        ModulationMatrixRow& row = matrix.row(matrix.activeRow(p));
        startSource(row.source1.sourceIndex);
        startSource(row.source2.sourceIndex);
    }
    for (int32_t s = 0; s <= kModulationSourceCount; ++s) startSource(s);
}

void OrbinZoneVoiceProcessor::startSource(int32_t source) {
    // A negative index is an unused row input. The mask has 64 bits, so source numbers must stay
    // below 64. The range includes kModulationSourceCount itself, matching the loop in
    // startSources.
    if (source < 0 || source > kModulationSourceCount || (startedSources_ & (uint64_t(1) << source)) != 0) return;
    startedSources_ |= uint64_t(1) << source;
    const VoiceStartInfo& record = voice_->info();
    auto triggerAt = [&](TriggeredVoiceBase& v) {
        // Clock and note time come from the recorded start position of the note.
        v.clock = v.noteTime = record.startPosition;
        v.key = record.key;
        v.released = false;
    };
    switch (source) {
    case kSourceLfo1:
    case kSourceLfo2: {
        VoiceLFO<LFORandom>& lfo = source == kSourceLfo1 ? lfo1_ : lfo2_;
        if (!runs(source == kSourceLfo1 ? Z::kSharedLfo1 : Z::kSharedLfo2)) return;
        lfo.accumulators[0].rateFactor = rateFactor(destination(source == kSourceLfo1 ? kDLfo1Rate : kDLfo2Rate));
        triggerAt(lfo);
        lfo.trigger();
        modulation_.sources[source] = lfo.value();
        return;
    }
    case kSourceAmpEnvelope:
    case kSourceFilterEnvelope:
    case kSourcePitchEnvelope:
    case kSourceUserEnvelope: {
        // Relies on the four envelope sources having consecutive numbers in the order of kRoutes.
        const int32_t i = source - kSourceAmpEnvelope;
        applyEnvelopeScales(i, true);
        envelopes_[i].noteOn(record.key, record.velocity);
        modulation_.sources[source] = float(envelopes_[i].value);
        return;
    }
    case kSourceStepModulator:
        if (!runs(Z::kSharedStepModulator)) return;
        stepModulator_.accumulators[0].rateFactor = rateFactor(destination(kDStepRate));
        triggerAt(stepModulator_);
        stepModulator_.trigger();
        modulation_.sources[source] = stepModulator_.value();
        return;
    case kSourceNoise: modulation_.sources[source] = engineNoiseValue(); return;
    case kSourceXlfoX:
    case kSourceXlfoY:
        if (!runs(Z::kSharedXlfo)) return;
        xlfo_.setRateModulation(XLFO::kX, destination(kDXlfoRateX));
        xlfo_.setRateModulation(XLFO::kY, destination(kDXlfoRateY));
        triggerAt(xlfo_);
        xlfo_.trigger();
        modulation_.sources[kSourceXlfoX] = xlfo_.value(XLFO::kX);
        modulation_.sources[kSourceXlfoY] = xlfo_.value(XLFO::kY);
        // Both axes belong to one modulator. Marking both as started keeps the second axis from
        // triggering it again.
        startedSources_ |= uint64_t(1) << kSourceXlfoX | uint64_t(1) << kSourceXlfoY;
        return;
    default: return;
    }
}

// Adds the matrix modulation of one envelope parameter to the zone's own offset for it. A
// parameter the envelope lacks yields 0, which is neutral both as an offset and as an exponent.
float OrbinZoneVoiceProcessor::envelopeAmount(int32_t i, int32_t slot) const {
    const EnvelopeRoute& route = kRoutes[i];
    const int32_t target = route.destination[slot];
    if (target < 0) return 0.0f;
    // The old engine applied only the offsets of destinations a row modulates.
    const bool offsetApplies = !zone_.compatibility() || zone_.matrix().isDestinationUsed(target);
    return destination(target) + (offsetApplies ? zone_.offset(Z::Offset(route.offset[slot])) : 0.0f);
}

// Writes modulated times and levels into one envelope. Times scale as powers of 100: an amount of
// 0 leaves the time alone, 0.5 makes it 10 times longer and -0.5 ten times shorter. At note-off
// the method is called with atStart false and renews the release scale alone.
void OrbinZoneVoiceProcessor::applyEnvelopeScales(int32_t i, bool atStart) {
    const EnvelopeRoute& route = kRoutes[i];
    auto amount = [&](int32_t slot) { return envelopeAmount(i, slot); };
    EnvelopeVoice& e = envelopes_[i];
    e.releaseScale = std::pow(100.0f, amount(kRelease));
    if (!atStart) return;
    e.setAttackScale(amount(kAttack));
    e.decayScale = std::pow(100.0f, amount(kDecay));
    e.sustainOffset = amount(kSustain);
    // The start level slot tells the two kinds of envelope apart; amp and filter envelopes have no
    // start, attack or release level to shift.
    if (route.destination[kStartLevel] >= 0) {
        e.startOffset = amount(kStartLevel);
        e.secondOffset = amount(kAttackLevel);
        e.endOffset = amount(kReleaseLevel);
    }
}

// --- Control rate ---

float OrbinZoneVoiceProcessor::stepEnvelopeValue(int32_t i, bool* running) {
    EnvelopeVoice& e = envelopes_[i];
    // Decay follows modulation while the envelope runs and sustain follows it until release. The
    // release scale is left as enterRelease set it.
    if (e.state == EnvelopeVoice::kRunning) e.decayScale = std::pow(100.0f, envelopeAmount(i, kDecay));
    if (e.state != EnvelopeVoice::kReleased) e.sustainOffset = envelopeAmount(i, kSustain);
    float value = 0.0f;
    // Advances the envelope by one control step. A result of zero means it has finished, which
    // controlUpdate uses for the amp envelope to end the voice.
    const int32_t answer = e.render(&value, 1);
    if (running != nullptr) *running = answer != 0;
    return value;
}

// Computes everything that holds or ramps over the next control block. The matrix is evaluated
// first, on source values left by the previous update, so modulation reaches its destinations one
// control step after the source moved. Detune, glide and envelopes are settled before the filter,
// amp and pitch stages that use them.
void OrbinZoneVoiceProcessor::controlUpdate() {
    ++controlUpdates_;
    const VoiceControl& control = zone_.component<VoiceControl>(Z::kVoiceControl);
    const double d = unisonVoices_ < 2 ? 0.0
                                       : unisonDetune(unisonIndex_, control.unisonDetune, unisonVoices_,
                                                      control.unisonDistribution);
    const bool detuneMoved = d != unisonOctaves_;
    unisonOctaves_ = d;
    if (velocityCurrent_ != velocityTarget_) {
        // The min and max stop the ramp exactly on the target, so the inequality test above turns
        // false and setVelocity is no longer called.
        velocityCurrent_ = velocityCurrent_ < velocityTarget_ ? std::min(velocityCurrent_ + velocityStep_, velocityTarget_)
                                                              : std::max(velocityCurrent_ - velocityStep_, velocityTarget_);
        setVelocity(velocityCurrent_);
    }
    ModulationMatrix& matrix = zone_.matrix();
    // Cleared on every update, so with the matrix bypassed the sums stay at zero instead of
    // holding old modulation.
    std::fill(std::begin(modulation_.destinationSums), std::end(modulation_.destinationSums), 0.0f);
    const bool matrixOn = !zone_.bypass(Z::kMatrixBypass);
    if (matrixOn) matrix.evaluate(modulation_);
    const bool lfosOn = !zone_.bypass(Z::kLfoBypass);
    // The LFOs keep ticking even when bypassed, so their phase has moved on when the bypass is
    // lifted; the bypass only withholds their values further down. The step modulator, in
    // contrast, stands still while bypassed.
    if (runs(Z::kSharedLfo1)) lfo1_.tick();
    if (runs(Z::kSharedLfo2)) lfo2_.tick();
    if (runs(Z::kSharedXlfo)) xlfo_.tick();
    if (runs(Z::kSharedStepModulator) && !zone_.bypass(Z::kStepModulatorBypass)) {
        stepModulator_.accumulators[0].rateFactor = rateFactor(destination(kDStepRate));
        stepModulator_.tick();
        modulation_.sources[kSourceStepModulator] = stepModulator_.value();
    }
    // Glide.
    glide_.tick(0);
    const double glide = glide_.glideOn ? glide_.offset : 0.0;
    // Remembered so that key follow, the amp and the oscillator frequencies are recomputed only
    // when the glide has moved.
    const bool glideMoved = glide != glideOffset_;
    glideOffset_ = glide;
    // Filter envelope, then the pitch and user envelopes, stepped alike.
    const Filter& filterComponent = *filter_.filter;
    // While its bypass is on the filter envelope is not stepped and contributes zero.
    float filterEnvelope = 0.0f;
    if (!zone_.bypass(Z::kFilterEnvelopeBypass)) filterEnvelope = stepEnvelopeValue(kFilterEnv);
    const float pitchEnvelope = stepEnvelopeValue(kPitchEnv);
    const float userEnvelope = stepEnvelopeValue(kUserEnv);
    if (lfosOn) {
        if (runs(Z::kSharedLfo1)) {
            lfo1_.accumulators[0].rateFactor = rateFactor(destination(kDLfo1Rate));
            lfo1_.shapeModulation = destination(kDLfo1Shape);
            modulation_.sources[kSourceLfo1] = lfo1_.value();
        }
        if (runs(Z::kSharedLfo2)) {
            lfo2_.accumulators[0].rateFactor = rateFactor(destination(kDLfo2Rate));
            lfo2_.shapeModulation = destination(kDLfo2Shape);
            modulation_.sources[kSourceLfo2] = lfo2_.value();
        }
        if (runs(Z::kSharedXlfo)) {
            xlfo_.setRateModulation(XLFO::kX, destination(kDXlfoRateX));
            xlfo_.setRateModulation(XLFO::kY, destination(kDXlfoRateY));
            modulation_.sources[kSourceXlfoX] = xlfo_.value(XLFO::kX);
            modulation_.sources[kSourceXlfoY] = xlfo_.value(XLFO::kY);
        }
    }
    if (!zone_.bypass(Z::kFilterBypass)) {
        filter_.cutoffMod = double(destination(kDCutoff) + zone_.offset(Z::kCutoffOffset)) +
                            double(filterEnvelope) * filterComponent.envAmount;
        filter_.resonanceMod = double(destination(kDResonance) + zone_.offset(Z::kResonanceOffset));
        filter_.distortionMod = double(destination(kDDistortion));
        // Key follow depends on detune and glide, so it is renewed before the filter's tick.
        if (detuneMoved || glideMoved) updateFilterKeyFollow();
        filter_.tick();
    }
    // With the amp envelope bypassed the gain is 1 and the envelope no longer ends the voice.
    float a = 1.0f;
    if (!amp_.amplifier->bypassEnvelope) {
        bool running = true;
        a = stepEnvelopeValue(kAmp, &running);
        if (!running) ampEnded_ = true;
    }
    // The two volume modulations multiply: -1 on either silences the voice, 0 is neutral and 1
    // doubles the level.
    const float level = (1.0f + destination(kDVolume1)) * (1.0f + destination(kDVolume2));
    float pan = 2.0f * destination(kDPan);
    // Spreads the stack evenly across the pan range. Five voices get -1, -0.5, 0, 0.5 and 1 times
    // the pan offset.
    if (unisonVoices_ > 1)
        pan += float(control.unisonPanOffset) * ((float(unisonIndex_) / float(unisonVoices_ - 1) - 0.5f) * 2.0f);
    amp_.processBlock(a * level, destination(kDLevel), pan);
    // Stored after this update's matrix pass, so these values feed the next one.
    if (matrixOn) {
        modulation_.sources[kSourceAmpEnvelope] = a;
        modulation_.sources[kSourceFilterEnvelope] = filterEnvelope;
        modulation_.sources[kSourcePitchEnvelope] = pitchEnvelope;
        modulation_.sources[kSourceUserEnvelope] = userEnvelope;
        modulation_.sources[kSourceGlide] = float(glide_.progress);
        modulation_.sources[kSourceNoise] = engineNoiseValue();
    }
    // Reports the gain the louder channel will have reached at the end of this control block.
    setLevel(std::max(amp_.channelGain[0] + amp_.channelIncrement[0] * kControlBlock,
                      amp_.channelGain[1] + amp_.channelIncrement[1] * kControlBlock));
    // Pitch: the component's ratio and the bend; the pitch envelope acts through the matrix only.
    if (pitch_.cachedEnvOffset != 0.0f) {
        pitch_.finalRatio = pitch_.voiceRatio * std::exp2(pitch_.bendOffset);
        pitch_.cachedEnvOffset = 0.0f;
    }
    const double f = pitch_.finalRatio * tuning_ * std::exp2(d);
    // Full pitch modulation is 5 octaves, a factor of 32, so 0.2 is one octave. Despite its name,
    // frequency_ is a ratio that the oscillators take as pitchFactor.
    frequency_ = f * std::exp2(5.0 * double(destination(kDPitch))) * double(voice_->info().pitchFactor);
    if (glideMoved) {
        amp_.keyOffset = glideOffset_;
        amp_.update(false);
        for (OscVoice* osc : {&osc1_, &osc2_, &osc3_, &sub_}) {
            osc->pitchOffset = float(glideOffset_);
            osc->updateFrequency();
        }
    }
    OscVoice* oscs[3] = {&osc1_, &osc2_, &osc3_};
    for (int32_t k = 0; k < 3; ++k) {
        OscVoice& osc = *oscs[k];
        // Each oscillator owns a run of six destinations. For the third, k = 2 gives base 35 for
        // pitch, 36 for level and 37 for waveform.
        const int32_t base = kDOsc1Pitch + k * kDOscStride;
        osc.waveformModulation = destination(base + 2);
        osc.pitchFactor = float(frequency_ * std::exp2(5.0 * double(destination(base))));
        osc.levelModulation = destination(base + 1);
        osc.update();
    }
    sub_.pitchFactor = float(frequency_);
    sub_.levelModulation = destination(kDSubLevel);
    sub_.update();
    noise_.levelModulation = destination(kDNoiseLevel);
    // Ring modulator level.
    const RingModulator& ring = zone_.component<RingModulator>(Z::kRingModulator);
    ringTarget_ = ring.level;
    ringStep_ = 0.05f;
    // A change of the level setting moves by 0.05 per control update, so going from 0 to 1 takes
    // 20 updates.
    ringCurrent_ = ringCurrent_ < ringTarget_ ? std::min(ringCurrent_ + ringStep_, ringTarget_)
                                              : std::max(ringCurrent_ - ringStep_, ringTarget_);
    ringSampleTarget_ = std::clamp(ringCurrent_ + destination(kDRingLevel), 0.0f, 1.0f) * 2.0f;
    // Sized so that ringLevel_ arrives at its target within one full control block of samples.
    ringIncrement_ = std::abs(ringSampleTarget_ - ringLevel_) / float(kControlBlock);
    noise_.updateLevel();
}

void OrbinZoneVoiceProcessor::updateFilterKeyFollow() {
    filter_.setKeyFollowInputs(filter_.note, glideOffset_, unisonOctaves_);
}

// --- Audio rate ---

void OrbinZoneVoiceProcessor::renderAudio(Brimvale::Kmx::BusBuffers& out, int32_t offset, int32_t count,
                                          int32_t channels) {
    // The work buffers hold one control block, so count must not exceed kControlBlock.
    std::fill(stereo_, stereo_ + 2 * kControlBlock, 0.0f);
    std::fill(mono_, mono_ + kControlBlock, 0.0f);
    // With one channel the sound is built directly in stereo_, which then holds plain mono
    // samples. With two, it is built in mono_ and copied into interleaved pairs below.
    float* mono = channels == 1 ? stereo_ : mono_;
    for (OscVoice* osc : {&osc1_, &osc2_, &osc3_})
        if (osc->osc->on) osc->render(mono, count);
    if (zone_.subOscOn()) sub_.render(mono, count);
    if (noise_.noise->on)
        for (int32_t i = 0; i < count; ++i) mono[i] += noise_.tick();
    const RingModulator& ring = zone_.component<RingModulator>(Z::kRingModulator);
    // Testing both the present level and the target lets a ring level that is being turned down
    // finish its ramp.
    if (ring.on && (ringLevel_ > 0x1p-52f || ringSampleTarget_ > 0x1p-52f)) {
        const OscVoice& first = ring.useSub ? sub_ : osc1_;
        const OscVoice& second = ring.useOsc3 ? osc3_ : osc2_;
        const bool firstOn = ring.useSub ? zone_.subOscOn() : osc1_.osc->on;
        // The ring modulator needs both inputs switched on, since an oscillator that is off was
        // not rendered above.
        if (firstOn && second.osc->on) {
            for (int32_t i = 0; i < count; ++i) {
                float x1 = 0.0f, x2 = 0.0f;
                first.getSample(i, &x1);
                second.getSample(i, &x2);
                // Each input is summed with its previous sample before multiplying, and part of
                // the previous product is then subtracted. The remembered values persist between
                // calls, so the result runs on across block boundaries.
                const float p = (x1 + ringPrevA_[0]) * (x2 + ringPrevB_[0]) * kRingProductScale;
                mono[i] += ringLevel_ * (p - ringPrevProduct_[0] * kRingPreviousScale);
                ringPrevA_[0] = x1;
                ringPrevB_[0] = x2;
                ringPrevProduct_[0] = p;
                ringLevel_ = ringLevel_ < ringSampleTarget_ ? std::min(ringLevel_ + ringIncrement_, ringSampleTarget_)
                                                            : std::max(ringLevel_ - ringIncrement_, ringSampleTarget_);
            }
        }
    }
    if (channels == 2)
        for (int32_t i = 0; i < count; ++i) {
            stereo_[2 * i] += mono_[i];
            stereo_[2 * i + 1] += mono_[i];
        }
    // Added ahead of the filter, so the input passes through the filter and the amp gains like the
    // oscillators.
    addAudioInput(offset, count, channels);
    if (!zone_.bypass(Z::kFilterBypass)) filter_.process(stereo_, count);
    const int32_t outChannels = std::min(out.numChannels, 2);
    for (int32_t c = 0; c < 2; ++c) {
        float gain = amp_.channelGain[c];
        const float step = amp_.channelIncrement[c];
        float* channel = c < outChannels ? out.channelBuffers32[c] : nullptr;
        if (channel != nullptr) {
            const float* x = channels == 1 ? stereo_ : stereo_ + c;
            const int32_t stride = channels == 1 ? 1 : 2;
            float* to = channel + offset;
            for (int32_t i = 0; i < count; ++i) {
                // Adds to the bus instead of overwriting it, because the buffer may already
                // contain other sound.
                to[i] += gain * x[i * stride] * voiceGain_;
                gain += step;
            }
        } else {
            // A channel without a buffer still advances its gain, so the ramp ends where it would
            // have after rendering.
            gain += step * float(count);
        }
        amp_.channelGain[c] = gain;
    }
    if (outChannels > 0 && out.channelBuffers32[0] != nullptr)
        amp_.outputLevel = std::abs(out.channelBuffers32[0][offset + count - 1]);
    // Clears the silence bit of the first channel for a mono bus, or of the first two otherwise,
    // since sound has been written.
    out.silenceFlags &= ~uint64_t(outChannels == 1 ? 1 : 3);
    // A peak reading that rises at once and falls by 1 percent per rendered stretch. Setting tiny
    // values to zero ends the decay before it reaches denormal numbers.
    outputLevel_ *= 0.99f;
    if (amp_.outputLevel > outputLevel_) outputLevel_ = amp_.outputLevel;
    if (outputLevel_ < 1e-20f) outputLevel_ = 0.0f;
    // The output level as a modulation source reaches its ceiling of 1 at a level of 0.25.
    modulation_.sources[kSourceOutput] = std::min(1.0f, 4.0f * amp_.outputLevel);
}

// Mixes the engine's input into the work buffer. The level is the zone setting plus modulation,
// and a sum of zero or less adds nothing. With one channel just the first input channel is used; a
// null channel is skipped.
void OrbinZoneVoiceProcessor::addAudioInput(int32_t offset, int32_t count, int32_t channels) {
    if (audioInput_ == nullptr || audioInput_->channelBuffers32 == nullptr) return;
    const float level = zone_.audioInputLevel() + destination(kDAudioInput);
    if (level <= 0.0f) return;
    const int32_t used = std::min(channels, audioInput_->numChannels);
    for (int32_t c = 0; c < used; ++c) {
        const float* in = audioInput_->channelBuffers32[c];
        if (in == nullptr) continue;
        for (int32_t i = 0; i < count; ++i) stereo_[i * channels + c] += level * in[offset + i];
    }
}

// --- Release, states, legato ---

void OrbinZoneVoiceProcessor::enterRelease() {
    // Repeated calls are harmless. With kNoRelease set the method returns before marking the voice
    // as releasing, so the note sounds on.
    if (releasing_) return;
    if (voice_ != nullptr && (voice_->info().eventFlags & kNoRelease) != 0) return;
    releasing_ = true;
    modulation_.released = true;
    // Stored before the matrix is evaluated, and the matrix before the release scales, so that
    // note-off velocity can shape the release times of this very release.
    modulation_.sources[kSourceNoteOffVelocity] = voice_ != nullptr ? voice_->getReleaseVelocity() : 0.0f;
    if (!zone_.bypass(Z::kMatrixBypass)) zone_.matrix().evaluate(modulation_);
    for (int32_t i = 0; i < kEnvelopes; ++i) {
        applyEnvelopeScales(i, false);
        envelopes_[i].release(false, kReleaseFadeSeconds);
    }
    if (runs(Z::kSharedLfo1)) lfo1_.release();
    if (runs(Z::kSharedLfo2)) lfo2_.release();
    if (runs(Z::kSharedXlfo)) xlfo_.release();
    if (runs(Z::kSharedStepModulator)) stepModulator_.release();
}

// Works out how loud a release-triggered note should be. d, from 0 to 1, stands for the earlier
// note's loudness, held time or velocity, or a random value, and stays at 1 when the chosen mode
// finds nothing to measure.
float OrbinZoneVoiceProcessor::computeReleaseLevel(BlockContext& context) {
    const VoiceControl& control = zone_.component<VoiceControl>(Z::kVoiceControl);
    const VoiceStartInfo& record = voice_->info();
    if (control.releaseLevelAmount <= 0.0f) return 1.0f;
    // The note-on's own voice, started earlier on this key; its absence leaves full level.
    const Voice* earlier = nullptr;
    const int32_t mode = control.releaseMode;
    // Only these modes read the earlier voice; modes 4 and 6 need no search.
    if ((mode == 1 || mode == 2 || mode == 3 || mode == 5) && context.voiceManager != nullptr)
        earlier = context.voiceManager->findRetriggerVoice(record.key, record.startPosition, 0, kReleaseTriggered, true,
                                                           true, nullptr, 0.0f);
    // The zone's type decides whether the cast to this class is valid. For a voice of another kind
    // the general amplitude is used instead.
    const OrbinZoneVoiceProcessor* earlierSynth =
        earlier != nullptr && dynamic_cast<const OrbinZoneProcessor*>(earlier->info().zone) != nullptr
            ? static_cast<const OrbinZoneVoiceProcessor*>(earlier->processor())
            : nullptr;
    float d = 1.0f;
    switch (mode) {
    case 1:
        if (earlier != nullptr)
            d = earlierSynth != nullptr ? float(earlierSynth->envelopes_[kAmp].value) : earlier->getAmplitude();
        break;
    case 2: {
        // The held time: recorded by a note-off-trigger zone, else the earlier voice's age.
        int64_t steps = record.zoneField1;
        // Converts an age in samples to envelope steps: 48000 samples with a control block of 32
        // would be 1500 steps. A value still negative means no held time is known and leaves d at
        // 1.
        if (steps < 0 && earlier != nullptr) steps = (record.startPosition - earlier->getStartPosition()) / kControlBlock;
        if (steps < 0) break;
        // A copy is moved to the held time, so the voice's own amp envelope stays where it is.
        EnvelopeVoice probe = envelopes_[kAmp];
        probe.seek(double(steps), true);
        d = float(probe.value);
        break;
    }
    case 3:
        // Prefers the recorded first velocity, then the earlier voice's if no held time was
        // recorded, and finally this note's own.
        d = record.firstVelocity >= 0.0f ? record.firstVelocity
            : earlier != nullptr && record.zoneField1 < 0 ? earlier->info().velocity
                                                          : record.velocity;
        break;
    case 4: d = record.releaseVelocity; break;
    case 5:
        if (earlier != nullptr) d = std::clamp(earlier->getAmplitude(), 0.0f, 1.0f);
        break;
    case 6: d = float((EngineRandom::next() >> 12) % 1000) * 0.001f; break;
    default: break;
    }
    return releaseLevelOf(control.releaseLevelAmount, std::clamp(d, 0.0f, 1.0f));
}

// Prepares the voice for a new state. It returns false in one case: a released voice that has
// become too quiet to be taken back into playing.
bool OrbinZoneVoiceProcessor::changeState(int32_t newState) {
    const int32_t current = voice_ != nullptr ? voice_->state() : Voice::kFree;
    switch (newState) {
    case Voice::kHardStop: fadeOut(); return true;
    case Voice::kSoftStop:
        if (voice_ != nullptr && voice_->info().stopping)
            for (EnvelopeVoice& e : envelopes_) e.undoRelease(false);
        envelopes_[kAmp].release(true, float(zone_.component<VoiceControl>(Z::kVoiceControl).fadeOutMs) / 1000.0f);
        return true;
    case Voice::kPlaying:
        if (current == Voice::kReleasedEarly) {
            enterRelease();
            return true;
        }
        if (current == Voice::kReleased) {
            // The resume factor accumulates over repeated resumptions: 0.5 followed by a ratio of
            // 0.4 leaves 0.2. The test comes before any change, so a refused request leaves the
            // release running.
            const float ratio = reportField(4);
            if (amp_.resumeFactor * ratio <= 0.0031622776f) return false;
            releasing_ = false;
            amp_.resumeFactor *= ratio;
            envelopes_[kAmp].seekPastFirstSegment();
        }
        return true;
    default: return true;
    }
}

// Reuses the sounding voice for a new note. Trigger modes 2 and 4 on a started voice keep the
// envelopes where they are and merely undo the release; otherwise they are rebound and begin
// again.
void OrbinZoneVoiceProcessor::restart(const VoiceStartInfo& record, int32_t startArg) {
    VoiceProcessor::restart(record, startArg);
    // Cleared so that enterRelease can act again for the new note.
    releasing_ = false;
    modulation_.released = false;
    releaseDelay_ = zone_.component<VoiceControl>(Z::kVoiceControl).releaseDelaySamples;
    const int32_t mode = record.triggerMode;
    if (started_ && (mode == 2 || mode == 4)) {
        for (EnvelopeVoice& e : envelopes_) e.undoRelease(false);
        legato_ = true;
    } else {
        for (int32_t i = 0; i < kEnvelopes; ++i) {
            envelopes_[i].undoRelease(false);
            envelopes_[i].rebind(zone_.component<MultiPointEnvelope>(kRoutes[i].group));
            // The scales go in before noteOn, as in startSource, so the new envelope run begins
            // with them.
            applyEnvelopeScales(i, true);
            envelopes_[i].noteOn(record.key, record.velocity);
        }
        legato_ = mode == 1 || mode == 3;
    }
    // The voice holds one key at a time, so a changed key is exchanged in the zone's held notes
    // and an unchanged one is left alone.
    if (heldKey_ >= 0 && record.key != heldKey_) {
        zone_.heldNotes().lift(heldKey_);
        zone_.heldNotes().press(record.key);
        heldKey_ = record.key;
    }
    if (record.legatoPitch >= 0.0f && glide_.control->glideOn) glide_.startGlide(record.legatoPitch - float(record.key));
    modulation_.sources[kSourceKeyFollow] = float(record.key - 64) / 64.0f;
    modulation_.sources[kSourceVelocity] = record.velocity;
    modulation_.sources[kSourceVelocitySquared] = record.velocity * record.velocity;
    modulation_.sources[kSourceVelocityNormalized] = record.zoneVelocity;
    modulation_.sources[kSourceNoteOffVelocity] = 0.0f;
    // The oscillators receive the new key and frequency without a noteOn.
    for (OscVoice* osc : {&osc1_, &osc2_, &osc3_, &sub_}) {
        osc->pitchOffset = float(glideOffset_);
        osc->key = record.key;
        osc->updateFrequency();
    }
    filter_.note = record.key;
    updateFilterKeyFollow();
    filter_.setVelocity(record.velocity);
    pitch_.key = record.key;
    pitch_.recompute(false);
}

// Passes a velocity change on to a sounding note, one ramp step at a time when called from
// controlUpdate. The amp gain follows in a zone of continuous velocity mode; in other modes it
// keeps what noteOn set, while filter and envelopes still get the new value.
void OrbinZoneVoiceProcessor::setVelocity(double velocity) {
    const float v = float(velocity);
    if (zone_.velocityMode() == Z::kContinuous) {
        amp_.setVelocity(zone_.getVelocityLow(), zone_.getVelocityHigh(), v);
        amp_.update(false);
    }
    modulation_.sources[kSourceVelocityNormalized] = zone_.velocityPosition(v);
    filter_.setVelocity(velocity);
    for (EnvelopeVoice& e : envelopes_) e.setVelocity(v);
    VoiceProcessor::setVelocity(velocity);
}

} // namespace Sonvar
