/*
 * Runs a glide as an offset that shrinks from the start interval to 0: startGlide resets it, and
 * each tick advances the time and recomputes.
 */
#include "sonvar/voice/VoiceControlledVoice.h"

#include <algorithm>
#include <cmath>

#include "sonvar/voice/VoiceControl.h"

namespace Sonvar {

// glideOn is fixed here for the voice's life, while recompute reads time, mode and curve live.
VoiceControlledVoice::VoiceControlledVoice(const VoiceControl& control)
    : control(&control), glideSamplesAtStart(double(control.glideSamples)), glideOn(control.glideOn) {}

void VoiceControlledVoice::startGlide(float distance) {
    elapsed = 0;
    progress = 0.0;
    interval = distance;
    savedOffset = distance;
    recompute();
}

void VoiceControlledVoice::tick(int32_t flags) {
    if ((flags & 1) == 0) elapsed += kControlBlock;
    recompute();
}

void VoiceControlledVoice::recompute() {
    if (!glideOn) return;
    float duration = float(control->glideSamples);
    if (control->glideMode == VoiceControl::kConstantSpeed) duration *= std::fabs(interval); // time per semitone
    // A duration of 0 also lands on 1.0, which avoids dividing by it.
    double position = float(elapsed) >= duration ? 1.0 : double(elapsed) / duration;
    if (control->glideCurve == VoiceControl::kExponential) position = std::pow(position, 0.25);
    // A glide time lengthened midway lowers position; the maximum stops the pitch from moving
    // back.
    progress = std::max(progress, position);
    offset = (1.0 - progress) * interval;
    if (control->glideCurve == VoiceControl::kQuantized) offset = std::floor(offset);
}

} // namespace Sonvar
