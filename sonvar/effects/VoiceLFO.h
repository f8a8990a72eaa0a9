#pragma once
// The running instance of an LFO component: phase, sample-and-hold values and envelope level of
// one voice (or of one effect or MIDI module), and the waveform at any phase.

#include <cstdint>

#include "sonvar/core/LFOSeed.h"
#include "sonvar/voice/EnvelopeVoice.h"
#include "sonvar/voice/LFO.h"
#include "sonvar/voice/TriggeredVoice.h"

namespace Sonvar {

/** The draws of the LFOs: the running engine's LFO seed. Audio thread. */
struct LFORandom {
    static float draw() { return LFOSeed::current().draw(); }
};

/** The unipolar value 0..1 of `waveform` ("Sine" .. "Log") with shape 0..1 at phase 0..1. The
    sample-and-hold waveforms need a voice's random ring: they answer 0.5 here. */
float lfoWaveformValue(int32_t waveform, float shape, float phase);

/** Ticked once per control block by its owner, which keeps the component and the held-note
    record alive. `Random` supplies draws in 0..1. Audio thread; allocates nothing. */
template <class Random> class VoiceLFO : public TriggeredVoice<1> {
public:
    static constexpr int32_t kRingSize = 8;

    VoiceLFO(LFO& lfo, const HeldNotes& heldNotes, int32_t voiceIndex, bool useEnvelope = true);
    ~VoiceLFO() override = default;
    VoiceLFO(const VoiceLFO&) = delete;
    VoiceLFO& operator=(const VoiceLFO&) = delete;

    /** Releases the envelope by the component's envelope mode. */
    void release() override;
    /** Restarts phase, envelope and random ring; a random start phase unless kKeepPhase. */
    virtual void start(int32_t flags, float phase);
    /** Settings, one phase step, one envelope value. */
    void tick() override;
    /** The phase wrapped: new sample-and-hold values. */
    virtual void cycleWrapped();
    /** One phase step at the component's increment; answers whether it wrapped (no new
        sample-and-hold values). */
    virtual bool advance();
    /** -1..1 at `phase` (not necessarily the own one); `wrap` -1, 0 or 1 selects the
        sample-and-hold cycle before, at or after the current one. */
    float evaluate(int32_t wrap, float phase);
    /** The output at the own phase. */
    float value() { return evaluate(0, accumulators[0].phase); }
    float phase() const { return accumulators[0].phase; }
    /** Once per block: the component's sync mode, then the host's tempo and, when synced to
        the host, its musical position. */
    void followTransport(const Brimvale::Kmx::ProcessContext* context) {
        takeSettings();
        accumulators[0].updateTransport(context, true);
    }
    /** Sets the envelope's control rate (the component's until then). */
    void setControlRate(float rate) { envelopePlayer_.controlRate = rate; }

    void restart(int32_t flags, int32_t /*index*/, float phase) override { start(flags, phase); }
    void onWrap(int32_t /*index*/) override { cycleWrapped(); }

    LFO* lfo;
    int32_t voiceIndex;
    float controlRate;
    double envelopeLevel = 0.0;
    float shapeModulation = 0.0f;
    bool useEnvelope;

private:
    void fillRandomBuffer();
    void takeSettings();

    MultiPointEnvelopeN<5, 5, false> envelope_;
    EnvelopeVoice envelopePlayer_;
    float ring_[kRingSize] = {};
    uint32_t randomCount_ = 0;
    bool randomReady_ = false;
    int32_t randomWaveform_ = LFO::kSampleHold1;
};

extern template class VoiceLFO<LFORandom>;

/** A voice LFO that knows the component it was built for (set by its owner); the ensemble
    evaluates it at three phases. */
class VoiceLFO3Phase final : public VoiceLFO<LFORandom> {
public:
    using VoiceLFO::VoiceLFO;
    LFO* component = nullptr;
};

} // namespace Sonvar
