/*
 * Produces two independent modulation axes, X and Y. On each axis the rate picks one of 13 steps,
 * and the step sets both the cycle length and the waveform. XLFO stores the settings; each
 * VoiceXLFO re-reads them on every tick, feeds its accumulators and lets value() turn an axis's
 * phase into a level from -1 to 1.
 */
#include "sonvar/voice/XLFO.h"

#include <cmath>

#include "sonvar/core/EngineRandom.h"
#include "sonvar/core/ParameterTypeText.h"
#include "sonvar/registry/ModulatorParameterTables.h"

namespace Sonvar {

// Indexed by step, longest first; updateAxisRate blends neighbouring entries, so the order
// matters.
const float kXlfoRateTable[13] = {
    2.0f, 1.0f, 1.0f / 2, 1.0f / 3, 1.0f / 4, 1.0f / 6, 1.0f / 8, 1.0f / 12, 1.0f / 16, 1.0f / 24, 1.0f / 32,
    1.0f / 48, 1.0f / 64,
};

XLFO::XLFO() {
    trigger.syncMode = PhaseAccumulator::kTempo;
}

void XLFO::setParameter(int32_t id, double n) {
    const ParameterTable& table = xlfoParameterTable();
    if (table.find(id) == nullptr) return;
    const double plain = table.toPlain(id, n);
    if (id >= kWaveformX1 && id <= kWaveformX13) {
        // Rounded rather than truncated, so a plain value just under a whole number still picks
        // the intended waveform.
        waveform[kX][id - kWaveformX1] = int32_t(ParameterTypeText::roundHalfAway(plain));
        return;
    }
    if (id >= kWaveformY1 && id <= kWaveformY13) {
        waveform[kY][id - kWaveformY1] = int32_t(ParameterTypeText::roundHalfAway(plain));
        return;
    }
    switch (id) {
    case kTempoSync: tempoSync = n > 0.5; break;
    case kTempo: tempo = float(plain); break;
    case kRetriggerMode: {
        const int32_t mode = int32_t(plain);
        // Host sync is no retrigger mode of its own: it is stored as each-note retriggering with
        // phases taken from the host position. The other modes go back to tempo.
        if (mode == kSyncToHost) {
            trigger.retriggerMode = TriggerState<2>::kEachNote;
            trigger.syncMode = PhaseAccumulator::kHostPosition;
        } else {
            trigger.retriggerMode = mode;
            trigger.syncMode = PhaseAccumulator::kTempo;
            if (mode == TriggerState<2>::kOff) trigger.resetMemory();
        }
        break;
    }
    case kRateX: rate[kX] = float(n); break;
    case kRateY: rate[kY] = float(n); break;
    case kFreeRateX: freeRate[kX] = n > 0.5; break;
    case kFreeRateY: freeRate[kY] = n > 0.5; break;
    case kPhaseX: trigger.startPhase[kX] = float(n); break;
    case kPhaseY: trigger.startPhase[kY] = float(n); break;
    case kRandomPhaseX: randomPhase[kX] = n > 0.5; break;
    case kRandomPhaseY: randomPhase[kY] = n > 0.5; break;
    default: break;
    }
}

VoiceXLFO::VoiceXLFO(XLFO& c, const HeldNotes& held) : TriggeredVoice<2>(c.trigger, held), component(&c) {
    updateRate();
    for (PhaseAccumulator& a : accumulators) a.setSampleRate(c.sampleRate);
}

void VoiceXLFO::updateRate() {
    updateAxisRate(XLFO::kX);
    updateAxisRate(XLFO::kY);
}

void VoiceXLFO::updateAxisRate(int32_t axis) {
    XLFO& c = *component;
    // Spreads rate plus modulation over steps 0..12. A rate of 0.4 gives r = 4.8 and step 5.
    const float r = (c.rate[axis] + rateModulation[axis]) * 12.0f;
    int32_t step;
    bool clamped = true;
    if (r >= 12.0f) step = 12;
    else if (r <= 0.0f) step = 0;
    else {
        step = int32_t(std::floor(r + 0.5f));
        clamped = false;
    }
    const int32_t w = c.waveform[axis][step];
    // A hold step freezes the axis and returns early, so the waveform and length of the step
    // before it remain in place.
    if (w == XLFO::kHold) {
        c.trigger.frozen[axis] = true;
        return;
    }
    currentWaveform[axis] = w;
    c.trigger.frozen[axis] = false;
    float len = kXlfoRateTable[step];
    // Free rate blends towards the neighbour on r's side: r = 4.8 gives f = -0.2 and a length of
    // about 0.183, between 1/4 and 1/6. A clamped r is left out because f could then be large and
    // step + 1 could pass the table's end.
    if (!clamped && c.freeRate[axis]) {
        const float f = r - float(step);
        if (f > 0.0f) len += f * (kXlfoRateTable[step + 1] - len);
        else len += f * (len - kXlfoRateTable[step - 1]);
    }
    PhaseAccumulator& a = accumulators[axis];
    a.converter.setNoteLength(ProjectTimeConverter::kStraight, double(len));
    a.resync();
    a.mode = c.trigger.syncMode;
}

void VoiceXLFO::tick() {
    // Comes before the base tick, so changed rates and modulation already count in this one.
    updateRate();
    TriggeredVoice<2>::tick();
}

void VoiceXLFO::restart(int32_t flags, int32_t axis, float phase) {
    // The random phase replaces the given start phase unless the caller asks to keep it.
    if (component->randomPhase[axis] && (flags & kKeepPhase) == 0) phase = float(EngineRandom::bipolar());
    restartAccumulator(axis, phase);
}

void VoiceXLFO::updateTransport(const Brimvale::Kmx::ProcessData& data, bool jump) {
    const XLFO& c = *component;
    // Host position mode needs the host's tempo even with tempo sync off, and without a context
    // there is nothing to copy.
    if (c.tempoSync || c.trigger.syncMode == PhaseAccumulator::kHostPosition || data.processContext == nullptr) {
        for (PhaseAccumulator& a : accumulators) a.updateTransport(data, jump);
        return;
    }
    // A copy, so the component's own tempo reaches the accumulators and the host's context stays
    // unchanged.
    Brimvale::Kmx::ProcessContext own = *data.processContext;
    own.tempo = c.tempo;
    for (PhaseAccumulator& a : accumulators) a.updateTransport(&own, jump);
}

float VoiceXLFO::value(int32_t axis) const {
    const float c = accumulators[axis].phase;
    float v;
    switch (currentWaveform[axis]) {
    // Two parabolas stand in for the sine: v is 0.5 at phase 0, 1 at 0.25, 0.5 at 0.5 and 0 at
    // 0.75, so the halves join without a step.
    case XLFO::kSine: v = c < 0.5f ? 1.0f - 8.0f * (c - 0.25f) * (c - 0.25f) : 8.0f * (c - 0.75f) * (c - 0.75f); break;
    case XLFO::kCosine: {
        // The sine a quarter cycle ahead, wrapped into 0..1: phase 0.9 reads at 0.15.
        float d = c + 0.25f;
        if (d >= 1.0f) d -= 1.0f;
        v = d < 0.5f ? 1.0f - 8.0f * (d - 0.25f) * (d - 0.25f) : 8.0f * (d - 0.75f) * (d - 0.75f);
        break;
    }
    case XLFO::kTriangle: v = c < 0.25f ? 2.0f * c + 0.5f : c < 0.75f ? 1.5f - 2.0f * c : 2.0f * c - 1.5f; break;
    case XLFO::kSquare: v = c < 0.5f ? 1.0f : 0.0f; break;
    case XLFO::kSawUp: v = c; break;
    case XLFO::kSawDown: v = 1.0f - c; break;
    case XLFO::kLogUp: v = 1.0f - (1.0f - c) * (1.0f - c) * (1.0f - c); break;
    case XLFO::kLogDown: v = 1.0f - c * c * c; break;
    case XLFO::kExpUp: v = c * c * c; break;
    case XLFO::kExpDown: v = (1.0f - c) * (1.0f - c) * (1.0f - c); break;
    case XLFO::kConst0: v = 0.0f; break;
    case XLFO::kConst25: v = 0.25f; break;
    case XLFO::kConst50: v = 0.5f; break;
    case XLFO::kConst75: v = 0.75f; break;
    case XLFO::kConst100: v = 1.0f; break;
    default: v = 0.0f; break;
    }
    // Each shape above yields 0..1, and this stretches it to -1..1: kConst50 becomes 0, while
    // kConst0 and an unknown waveform become -1.
    return (v - 0.5f) * 2.0f;
}

} // namespace Sonvar
