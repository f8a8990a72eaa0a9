#pragma once
// "Mono LFO": one LFO for a whole layer, retriggered by the layer's keys, written at the control
// rate into a modulation buffer that the layer's zones read.

#include <cstdint>

#include "sonvar/core/MidiModuleProcessor.h"
#include "sonvar/core/ModulationModule.h"
#include "sonvar/effects/VoiceLFO.h"
#include "sonvar/voice/LFO.h"

namespace Sonvar {

/** Parameters and blocks arrive on the audio thread; set-up on the control side. */
class MonoLfoAlgo : public MidiModuleProcessor {
    BRIMVALE_CLASS(MonoLfoAlgo, MidiModuleProcessor)
public:
    static constexpr int32_t kBypassId = 50;
    static constexpr int32_t kPhaseMonitorId = 100;
    static constexpr float kMonoLfoBypassValue = -1.0f;
    static constexpr int32_t kKeyMarkBytes = 512;

    MonoLfoAlgo();

    Brimvale::tresult findInterface(const Brimvale::FUID& asked, void** obj) override;
    /** Busses "MIDI In" and "MIDI Out", the modulation buffer, the voice started on key 0. */
    Brimvale::tresult initialize(Brimvale::FUnknown* context) override;
    Brimvale::tresult setupProcessing(Brimvale::Kmx::ProcessSetup& setup) override;
    /** 50 "Bypass"; 100 is read-only; the rest are the LFO component's. */
    void setParameterValue(int32_t parameterId, double value) override;
    /** 100: the shown phase 0..1 while enabled. */
    double getParameterValue(int32_t parameterId) override;
    double phaseMonitor(int32_t id) const;
    void resetState() override;
    /** Audio thread. Events pass through; the buffer gets the block's values. */
    int32_t processEvents(BlockContext& context) override;

    /** Its one output ("Fade"): the value of the last control step, read by the zones' matrix
        sources; -1 while bypassed. */
    ModulationModule* modulationModule() override { return output_; }

    const float* outputBuffer() const { return outputBuffer_; }
    int32_t heldCount() const { return heldCount_; }
    float phase() const { return voice_.phase(); }
    LFO& lfo() { return lfo_; }
    const uint8_t* keyMarks() const { return keyMarks_; }

    static Brimvale::FUnknown* createInstance(void* context);

protected:
    ~MonoLfoAlgo() override;

private:
    /** The input's key-up and key-down notifications in [offset, offset + count) count the held
        keys and restart the voice by the retrigger mode, between the rendered spans. */
    void renderWithEvents(EventList* input, int32_t offset, int32_t count);
    /** Control-rate steps; a step cut by the block end is finished at the next block's start. */
    void render(int32_t offset, int32_t count);
    void restart();

    float* outputBuffer_ = nullptr;
    /** Counted: a matrix source that still holds it outlives the module safely. */
    ModulationModule* output_;
    uint8_t keyMarks_[kKeyMarkBytes];
    HeldNotes heldNotes_;
    LFO lfo_;
    VoiceLFO<LFORandom> voice_;
    int32_t heldCount_ = 0;
    int32_t holdSamples_ = 0;
    float lastValue_ = 0.0f;
    bool bypassed_ = false;
};

} // namespace Sonvar
