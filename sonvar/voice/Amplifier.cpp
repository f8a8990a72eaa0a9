/*
 * Computes the gain of each output channel of a voice from level, key and velocity crossfades, key
 * follow, pan and outside factors. Amplifier holds the settings that voices share; AmplifierVoice
 * holds the state of one note. noteOn sets up the fades and calls update, which works out target
 * gain and pan; processBlock then moves the current values toward the targets and sets a linear
 * ramp per channel. finishRamps closes each block, as the next ramp starts from the gains it
 * stores.
 */
#include "sonvar/voice/Amplifier.h"

#include <algorithm>
#include <cmath>

#include "sonvar/core/EngineRandom.h"
#include "sonvar/registry/AmpFilterEnvelopeTables.h"
#include "sonvar/voice/VoiceSampleRate.h"

namespace Sonvar {

namespace {

constexpr double kQuarterCircle = 1.5707963267948966;
/** Pan laws of the "Pan Mode" items "0dB", "-3dB", "-6dB", "Off". */
constexpr int32_t kPanModeLaws[4] = {PanLaw::kBalance, PanLaw::kConstantPower, PanLaw::kLinear, PanLaw::kUnity};

// Lands exactly on the target without overshooting: from 0.2 toward 0.25 with a step of 0.1 the
// result is 0.25.
double stepToward(double current, double target, double step) {
    const double d = target - current;
    if (d > step) return current + step;
    if (d < -step) return current - step;
    return target;
}

float clampedFade(double x) {
    return float(std::clamp(x, 0.0, 1.0));
}

} // namespace

Amplifier::Amplifier() {
    panLaw.setLaw(PanLaw::kLinear);
}

// An item outside 0 to 2 leaves headroomGain as it was. boostGain is derived from headroomGain, so
// it has to be recomputed after it.
void Amplifier::setHeadroom(int32_t item) {
    headroom = item;
    if (item >= 0 && item < 3) headroomGain = kHeadroomGains[item];
    boostGain = headroomGain * kBoost24dB;
    lowExponent = kLowExponent;
}

void Amplifier::setParameter(int32_t id, double normalized) {
    // Counts every call, even one with an unknown id; update stores the count it has seen, which
    // shows whether a voice's targets are out of date.
    ++changeCount;
    const double plain = amplifierParameterTable().toPlain(id, normalized);
    const bool on = normalized >= 0.5;
    switch (id) {
    // Level stays normalised because levelToGain and the level modulation work on the 0 to 1
    // scale.
    case kLevel: level = normalized; break;
    case kBypassEnvelope: bypassEnvelope = on; break;
    case kKeyFollow: levelKeyFollow = plain / 100.0; break;
    case kLevelCenterKey: levelCenterKey = int32_t(plain); break;
    case kCrossfadePitch: crossfadeKeys = on; break;
    case kCrossfadeVelocity: crossfadeVelocity = on; break;
    case kCrossfadeKeyLo: keyFadeLo = int32_t(plain); break;
    case kCrossfadeKeyHi: keyFadeHi = int32_t(plain); break;
    case kCrossfadeVelLo: velFadeLo = int32_t(plain); break;
    case kCrossfadeVelHi: velFadeHi = int32_t(plain); break;
    case kCurveKeyLo: curveKeyLo = float(plain); break;
    case kCurveKeyHi: curveKeyHi = float(plain); break;
    case kCurveVelLo: curveVelLo = float(plain); break;
    case kCurveVelHi: curveVelHi = float(plain); break;
    case kCrossfadeVelLoOuter: velFadeLoOuter = int32_t(plain); break;
    case kCrossfadeVelHiOuter: velFadeHiOuter = int32_t(plain); break;
    case kPan: panLaw.setPan(float(plain / 100.0)); break;
    case kPanRandom: panRandom = plain / 100.0; break;
    case kPanAlternate: panAlternate = plain / 100.0; break;
    // Any write to this parameter, on or off, restarts the alternation, so the next note gets the
    // positive offset.
    case kPanAltReset:
        panAltReset = on;
        panAltState = false;
        break;
    case kPanMode: {
        const int32_t item = int32_t(plain);
        if (item >= 0 && item < 4) panLaw.setLaw(kPanModeLaws[item]);
        break;
    }
    case kPanKeyFollow: panKeyFollow = plain / 100.0; break;
    case kPanCenterKey: panCenterKey = int32_t(plain); break;
    case kNormalizedVelocity: normalizedVelocity = on; break;
    case kHeadroom: setHeadroom(int32_t(plain)); break;
    case kExpression: expression = on; break;
    default: break;
    }
}

// The upper half is linear in dB: 0.5 gives headroomGain, and 1.0 gives 10^0.6, about 3.98 times
// that, or +12 dB. The lower half is a power curve; the halves join at 0.5 only if kBoost24dB
// times 0.5^lowExponent is 1, so those constants must change together.
float Amplifier::levelToGain(float x) const {
    if (x >= 0.5f) return headroomGain * std::pow(10.0f, (x - 0.5f) * 24.0f / 20.0f);
    return boostGain * std::pow(x, lowExponent);
}

// Blends a straight line with a quarter wave, with the curve's size as the share of the wave. For
// x = 0.5, curve -1 gives 0.707, 0 gives 0.5, 1 gives 0.293 and -0.5 gives 0.604. The ends 0 and 1
// stay fixed. Expects a curve from -1 to 1.
float AmplifierVoice::crossfadeCurve(double x, double curve) {
    const double magnitude = std::fabs(curve);
    double shaped = 0.0;
    if (curve < 0.0)
        shaped = std::sin(x * kQuarterCircle);
    else if (curve > 0.0)
        shaped = 1.0 - std::cos(x * kQuarterCircle);
    return float(shaped * magnitude + x * (1.0 - magnitude));
}

AmplifierVoice::AmplifierVoice(Amplifier& amp)
    : amplifier(&amp), gainCache(amp.headroomGain), levelSlewStep(voiceRate().slewStep),
      extLevelStep(voiceRate().slewStep), extPanStep(voiceRate().slewStep) {}

void AmplifierVoice::noteOn(int32_t noteKey, int32_t keyLo, int32_t keyHi, int32_t velLo, int32_t velHi,
                            int32_t channelCount, bool crossfadeOff, float velocity, double noteKeyOffset,
                            const AmplifierNoteContext& context) {
    const Amplifier& amp = *amplifier;
    velocityCrossfadeOff = crossfadeOff;
    key = noteKey;
    keyOffset = noteKeyOffset;
    setVelocity(velLo, velHi, velocity);

    // With keyLo 36 and a fade of 4 keys, key 38 gives 2/4 = 0.5. A width below 1 means no fade
    // and avoids dividing by zero.
    const double in = amp.keyFadeLo >= 1 ? double(key - keyLo) / amp.keyFadeLo : 1.0;
    const double out = amp.keyFadeHi >= 1 ? double(keyHi - key) / amp.keyFadeHi : 1.0;
    keyFadeIn = crossfadeCurve(clampedFade(in), amp.curveKeyLo);
    keyFadeOut = crossfadeCurve(clampedFade(out), amp.curveKeyHi);

    channelsRequested = channelCount;
    // A mono voice gets two channel gains so that it can be panned; channelsRequested keeps the
    // number asked for.
    channels = std::clamp(channelCount == 1 ? 2 : channelCount, 0, kMaxChannels);
    std::fill(channelGain, channelGain + kMaxChannels, 0.0f);
    std::fill(channelIncrement, channelIncrement + kMaxChannels, 0.0f);

    // Current and target start equal, so a new note does not glide from the values of an earlier
    // one. Only the channel gains start at 0 and ramp up in the first block.
    extLevelTarget = extLevelCurrent = context.hasOuterLevel ? context.outerLevel : 1.0;
    extPanTarget = extPanCurrent = context.hasOuterLevel ? context.outerPan : 0.0;
    levelRaw = levelPrevious = amp.level;
    expressionFactor = context.hasSlot && amp.expression ? context.slotExpressionGain : 1.0f;
    update(true);
}

void AmplifierVoice::setVelocity(int32_t velLo, int32_t velHi, float velocity) {
    const Amplifier& amp = *amplifier;
    // Adding 0.5 makes the cast round to the nearest velocity: 0.5 becomes 64. With velLo 60 and a
    // total low width of 8 the fade-in is (64 - 60) / 8 = 0.5 before the curve.
    const float scaled = velocity * 127.0f + 0.5f;
    const int32_t n = int32_t(scaled);
    if (velocityCrossfadeOff || !amp.crossfadeVelocity) {
        velFadeIn = velFadeOut = n >= velLo && n <= velHi ? 1.0f : 0.0f;
        return;
    }
    const int32_t lowWidth = amp.velFadeLo + amp.velFadeLoOuter;
    const int32_t highWidth = amp.velFadeHi + amp.velFadeHiOuter;
    if (n < velLo)
        velFadeIn = 0.0f;
    else
        velFadeIn = crossfadeCurve(clampedFade(lowWidth >= 1 ? (scaled - velLo) / lowWidth : 1.0), amp.curveVelLo);
    if (n > velHi)
        velFadeOut = 0.0f;
    else
        velFadeOut = crossfadeCurve(
            clampedFade(highWidth >= 1 ? (velHi + 0.5f - velocity * 127.0f) / highWidth : 1.0), amp.curveVelHi);
}

void AmplifierVoice::update(bool newNote) {
    Amplifier& amp = *amplifier;
    seenChangeCount = amp.changeCount;
    float g = (amp.crossfadeKeys ? keyFadeIn * keyFadeOut : 1.0f) * velFadeIn * velFadeOut;
    crossfadeGain = g;
    // At a key follow of 1 the gain doubles per octave above the centre key: key 72 with centre 60
    // gives exp2(1) = 2.
    const double keyDistance = key + keyOffset;
    if (amp.levelKeyFollow != 0.0)
        g = float(g * std::exp2(amp.levelKeyFollow * (keyDistance - amp.levelCenterKey) / 12.0));
    // Random and alternate pan are drawn once per note and kept in panOffset, so a later update
    // does not move a sounding note. The alternation flag lives in the shared Amplifier, so
    // successive notes swap sides across voices.
    if (newNote) {
        double offset = 0.0;
        if (amp.panRandom != 0.0) offset = amp.panRandom * EngineRandom::bipolar();
        if (amp.panAlternate != 0.0) {
            offset += amp.panAltState ? -amp.panAlternate : amp.panAlternate;
            amp.panAltState = !amp.panAltState;
        }
        panOffset = float(offset);
    }
    double pan = amp.panLaw.pan() + panOffset;
    if (amp.panKeyFollow != 0.0) pan += amp.panKeyFollow * (keyDistance - amp.panCenterKey) / 12.0 * 0.5;
    panTarget = float(pan);
    gainTarget = g;
    // A new note takes its targets at once; otherwise processBlock approaches them gradually.
    if (newNote) {
        panCurrent = panTarget;
        gainCurrent = gainTarget;
    }
}

float AmplifierVoice::slewLimited(float current, float target) const {
    const float jump = voiceRate().jumpLimit;
    const float fraction = voiceRate().excessFraction;
    const float d = target - current;
    if (d > jump) return current + jump + fraction * (d - jump);
    if (d < -jump) return current + fraction * (d + jump) - jump;
    return target;
}

void AmplifierVoice::processBlock(float amplitude, float levelModulation, float panModulation) {
    const Amplifier& amp = *amplifier;
    levelRaw = amp.level;
    levelPrevious = stepToward(levelPrevious, levelRaw, levelSlewStep);
    const float effective = float(std::clamp(levelPrevious + levelModulation, 0.0, 1.0));
    // Recomputes the gain only when the level has moved, which saves a pow in blocks with a steady
    // level.
    if (effective != levelCache) {
        levelCache = effective;
        gainCache = amp.levelToGain(effective);
    }
    gainCurrent = slewLimited(gainCurrent, gainTarget);
    const float f = gainCache * resumeFactor * voiceFactor * expressionFactor * gainCurrent * amplitude *
                    float(extLevelCurrent);

    panCurrent = slewLimited(panCurrent, panTarget);
    // The law is copied every block, so a new pan mode reaches sounding voices without an update
    // call. The sum of all pan sources is limited only here.
    voicePan.setLaw(amp.panLaw.law());
    voicePan.setPan(std::clamp(panCurrent + panModulation + float(extPanCurrent), -1.0f, 1.0f));
    for (int32_t c = 0; c < channels; ++c)
        channelIncrement[c] = (f * voicePan.gain(c) - channelGain[c]) / float(kControlBlock);

    // Stepped after use, so a new outer level or pan target is first heard in the following block.
    extLevelCurrent = stepToward(extLevelCurrent, extLevelTarget, extLevelStep);
    extPanCurrent = stepToward(extPanCurrent, extPanTarget, extPanStep);
}

// Adds the whole ramp, which brings each channel to the gain processBlock aimed at, then clears
// the increments so that a second call changes nothing. Without it the next ramp would start from
// the old gains.
void AmplifierVoice::finishRamps() {
    for (int32_t c = 0; c < channels; ++c) {
        channelGain[c] += channelIncrement[c] * float(kControlBlock);
        channelIncrement[c] = 0.0f;
    }
}

} // namespace Sonvar
