/*
 * Steps a modulator's phase through 0..1, either by adding a rate or by deriving it afresh from a
 * musical position that grows with the tempo. updateTransport supplies tempo and position before
 * advance uses them; resync stores an offset that advance subtracts. In the musical modes the
 * phase is recomputed from a running double instead of summed, so its own rounding errors do not
 * build up.
 */
#include "sonvar/voice/PhaseAccumulator.h"

#include <cmath>

namespace Sonvar {

const float kSyncNoteTable[23] = {
    1.0f / 16, 1.0f / 8, 1.0f / 6, 1.0f / 4, 1.0f / 3, 3.0f / 8, 1.0f / 2, 2.0f / 3, 3.0f / 4, 1.0f, 4.0f / 3, 3.0f / 2,
    2.0f, 8.0f / 3, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f, 8.0f, 16.0f, 32.0f, 64.0f,
};

void ProjectTimeConverter::setSyncNote(int32_t index) {
    const uint32_t entry = uint32_t(index) < 22u ? uint32_t(index) : 22u;
    period = kSyncNoteTable[entry];
}

void ProjectTimeConverter::setNoteLength(int32_t type, double wholeNotes) {
    noteType = type;
    double quarters = wholeNotes * 4.0;
    if (type == kTriplet) quarters *= 2.0 / 3.0;
    else if (type == kDotted) quarters *= 1.5;
    period = float(quarters);
}

float ProjectTimeConverter::toPhase(float position) const {
    // std::fmod keeps the sign of position: with period 4 and factor 1, position 5 gives 0.25 and
    // -1 gives -0.25, which the next line lifts to 0.75.
    const float r = std::fmod(position, period) / (period * factor);
    return r < 0.0f ? r + 1.0f : r;
}

void PhaseAccumulator::setSampleRate(float sampleRate) {
    ticksPerSecond = sampleRate * 0.03125f;
    minutesPerTick = 1.0f / (ticksPerSecond * 60.0f);
}

bool PhaseAccumulator::advance(int32_t ticks) {
    float next;
    if (mode == kTempo || mode == kHostPosition) {
        position += double(float(ticks) * tempoStep());
        next = (startPhase - syncOffset) + converter.toPhase(float(position));
    } else if (mode == kFree) {
        next = phase + float(ticks) * rate * rateFactor;
    } else {
        const bool wrapped = phase > 0.0f;
        phase = 0.0f;
        return wrapped;
    }
    if (next < 0.0f) next += 1.0f;
    else if (next >= 1.0f) next = std::fmod(next, 1.0f);
    // A wrap shows as a falling phase: 0.9 advanced by 0.3 becomes 0.2.
    const bool wrapped = phase > next;
    phase = next;
    return wrapped;
}

void PhaseAccumulator::resync() {
    if (mode != kTempo) return;
    float x = startPhase + converter.toPhase(float(position));
    if (x < 0.0f) x += 1.0f;
    else if (x >= 1.0f) x = std::fmod(x, 1.0f);
    // With an unshifted phase of 0.7 and a current one of 0.2 this stores 0.5, which advance
    // subtracts again.
    syncOffset = x - phase;
}

float PhaseAccumulator::phaseIncrement() const {
    if (mode == kTempo || mode == kHostPosition) return converter.toPhase(tempoStep());
    if (mode == kFree) return rate * rateFactor;
    return 0.0f;
}

void PhaseAccumulator::updateTransport(const Brimvale::Kmx::ProcessData& data, bool jump) {
    updateTransport(data.processContext, jump);
}

void PhaseAccumulator::updateTransport(const Brimvale::Kmx::ProcessContext* context, bool jump) {
    if (context == nullptr) return;
    // A host position equal to the last one leaves position running on by ticks instead of pulling
    // it back.
    if (jump && mode == kHostPosition && context->projectTimeMusic != hostPosition) {
        hostPosition = context->projectTimeMusic;
        position = context->projectTimeMusic;
    }
    tempo = context->tempo;
}

} // namespace Sonvar
