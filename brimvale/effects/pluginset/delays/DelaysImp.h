#pragma once
// The accessor base of the effect set's delays: tempo sync state, input gate and tail hold.

#include "brimvale/effects/dsp/AlgoAccessor.h"

namespace Brimvale::PluginSet::DelaysPlugin::Algo32::inline BRIMVALE_SIDE {

/** Clears input blocks whose peak is below 1e-8 before the algorithm sees them, and holds the
    processor running after the input stops until the output has stayed below the silence
    threshold for the sum of both lines' delay times. Keeps the sync flags, sync notes and the
    last tempo that the derived accessor's tempo sync uses. */
class DelaysImp : public BRIMVALE_DSP_NAMESPACE::AlgoAccessor {
public:
    static constexpr float kGateThreshold = 1e-8f;

    DelaysImp(int32_t parameterCount, const Descriptor* table, int32_t tempoSyncId, int32_t syncNoteId,
              double sampleRate);

    /** Audio thread. Gate, algorithm, then the tail check while the hold is armed. */
    void processAlgo(float** inputs, float** outputs, int32_t frames) override;
    /** Audio thread. */
    void processAlgoWithSideChain(float** inputs, float** outputs, float** sideChainInputs, int32_t frames) override;
    /** Arms the tail hold when the output was not silent; answers the silent flag (1 without an
        algorithm). */
    bool isSilent() override;
    /** Passes the routing setup (id 17) on to the algorithm; other ids are ignored. */
    virtual void sendAlgorithmSetup(int32_t id, double value);

    bool isTailHoldArmed() const { return holdArmed != 0; }

protected:
    /** Audio thread. Clears the inputs to exact zeros when their peak is below the gate; sound
        above it marks the output as not silent. */
    void gateInput(float** inputs, int32_t frames);
    /** Audio thread. The tail check over every 32nd output sample. */
    void checkTail(float** outputs, int32_t frames);

    int32_t tempoSyncId;
    int32_t syncNoteId;
    uint8_t syncA = 1;
    uint8_t syncB = 1;
    int32_t syncNoteA = 0;
    int32_t syncNoteB = 0;
    double lastTempo = 0.0;
    double sampleRate;
    float gateThreshold = kGateThreshold;

private:
    struct Countdown {
        bool elapsed = false;
        int64_t length = 0;
        int64_t count = 0;
    };
    uint8_t holdArmed = 0;
    Countdown countdown;
};

} // namespace Brimvale::PluginSet::DelaysPlugin::Algo32::inline BRIMVALE_SIDE
