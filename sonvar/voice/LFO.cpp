/*
 * Turns normalised parameter values into the per-tick rates, trigger settings and five-point
 * envelope of an LFO. setParameter converts each value through the parameter table, then stores it
 * or passes it to the envelope helpers. The envelope mode acts twice: sustainPointOf picks the
 * sustain point when the mode is set, and releaseEnvelope picks the matching note-off behaviour,
 * so a new mode needs both.
 */
#include "sonvar/voice/LFO.h"

#include <cmath>

#include "sonvar/core/ParameterDef.h"
#include "sonvar/core/ParameterTypeStringList.h"
#include "sonvar/core/ParameterTypeText.h"
#include "sonvar/registry/ModulatorParameterTables.h"
#include "sonvar/voice/EnvelopeVoice.h"

namespace Sonvar {

namespace {

/** The normalised "Retrigger Mode" is read as "Off", "First Note", "Each Note". */
const ParameterTypeStringList& lfoRetriggerReading() {
    static const ParameterTypeStringList* type = new ParameterTypeStringList(3, {u"Off", u"First Note", u"Each Note"});
    return *type;
}

constexpr uint64_t kClearedEnvelopeFlags = MultiPointEnvelope::kSync | MultiPointEnvelope::kTriplet |
                                           MultiPointEnvelope::kLoop | MultiPointEnvelope::kInverse |
                                           MultiPointEnvelope::kZeroLastLevel;

} // namespace

LFO::LFO() {
    initEnvelope();
    setSampleRate(44100.0);
}

void LFO::initEnvelope() {
    // Of the flags cleared here, only kInverse can be set again by a parameter of this class.
    envelope.flags &= ~kClearedEnvelopeFlags;
    const EnvelopePoint points[5] = {{0, 0, 0, 0}, {0, 0, 0, 0}, {2, 1, 0, 0}, {0, 1, 0, 0}, {0, 0, 0, 0}};
    envelope.setPoints(points, 5);
    envelope.setSustainIndex(kEndPoint);
}

void LFO::setSampleRate(double rate) {
    const float newControlRate = float(rate) / float(kControlBlock);
    // The old increment times the old control rate is the frequency in Hz, so this must run before
    // controlRate is overwritten. Going from 1378.125 to 2756.25 ticks per second halves the
    // increment.
    increment = increment * controlRate / newControlRate;
    controlRate = newControlRate;
    sampleRate = float(rate);
    minutesPerTick = 1.0f / (newControlRate * 60.0f);
}

uint32_t LFO::sustainPointOf(int32_t mode) {
    if (mode == kOneShotSustain) return kHoldPoint;
    if (mode == kSustainFadeOut || mode == kSustain) return kFadeOutPoint;
    // One-shot and hold/fade-out run through to the end point; the latter gets its earlier sustain
    // point only at note-off, in releaseEnvelope.
    return kEndPoint;
}

void LFO::setEnvelopeTime(int32_t point, double milliseconds) {
    // Hold and fade-out points stay at level 1 and the others at 0, so a time change keeps the
    // envelope's outline and curve; 250 ms is stored as 0.25 s.
    const float level = point == kHoldPoint || point == kFadeOutPoint ? 1.0f : 0.0f;
    envelope.setPoint(point, float(milliseconds / 1000.0), level, envelope.point(point).curve);
}

void LFO::setParameter(int32_t id, double n) {
    const ParameterTable& table = lfoParameterTable();
    if (table.find(id) == nullptr) return;
    const double plain = table.toPlain(id, n);
    switch (id) {
    case kWaveformId: waveform = int32_t(ParameterTypeText::roundHalfAway(plain)); break;
    case kFrequencyId: increment = float(plain) / controlRate; break;
    case kSyncNoteId: syncNote = uint32_t(plain); break;
    case kSyncModeId: trigger.syncMode = int32_t(plain); break;
    case kShapeId: shape = float(n); break;
    case kRetriggerId:
        trigger.retriggerMode = twoStateRetrigger ? (n >= 0.5 ? TriggerState<1>::kEachNote : TriggerState<1>::kOff)
                                                  : int32_t(lfoRetriggerReading().toPlain(n));
        // Switching retriggering off also drops the trigger's remembered state, so none of it
        // carries over when it is switched on again.
        if (trigger.retriggerMode == TriggerState<1>::kOff) trigger.resetMemory();
        break;
    case kDelayId: setEnvelopeTime(kDelayPoint, plain); break;
    case kFadeInId: setEnvelopeTime(kFadeInPoint, plain); break;
    case kHoldId: setEnvelopeTime(kHoldPoint, plain); break;
    case kFadeOutId: setEnvelopeTime(kFadeOutPoint, plain); break;
    case kEnvelopeInverseId:
        envelope.flags = plain >= 0.5 ? envelope.flags | MultiPointEnvelope::kInverse
                                      : envelope.flags & ~uint64_t(MultiPointEnvelope::kInverse);
        break;
    case kEnvelopeModeId:
        envelopeMode = int32_t(plain);
        envelope.setSustainIndex(sustainPointOf(envelopeMode));
        break;
    case kPhaseId: trigger.startPhase[0] = float(n); break;
    case kRandomPhaseId: randomPhase = n > 0.5; break;
    case kY3CompatibilityId: y3Compatibility = n >= 0.5; break;
    default: break;
    }
}

ParameterType* LFO::parameterType(int32_t id) {
    const ParameterDef* row = lfoParameterTable().find(id);
    return row != nullptr ? row->type : nullptr;
}

float LFO::displayPhase(float phase, float rateHz) {
    if (rateHz < 6.0f) return phase;
    // The exponent is 1 at 6 Hz, so the curve joins the unchanged phase without a jump. At 8 Hz it
    // is 2, and phase 0.25 becomes 0.5 - 0.0625 = 0.4375. Splitting at 0.5 keeps the base of pow
    // from going negative.
    const float k = rateHz * 0.5f - 2.0f;
    if (phase < 0.5f) return 0.5f - std::pow(0.5f - phase, k);
    return std::pow(phase - 0.5f, k) + 0.5f;
}

void LFO::releaseEnvelope(int32_t mode, EnvelopeVoice& voice) {
    if (mode == kSustain) {
        voice.release(false, 0.0f);
    } else if (mode == kSustainFadeOut) {
        // Hold/fade-out is released only up to the hold point; a voice already fading out is left
        // to finish. The voice holds its own copy of the sustain point, so that and the envelope's
        // index both move before the release. One-shot modes ignore note-off.
        voice.release(true, kFadeOutSeconds);
    } else if (mode == kHoldFadeOut && voice.index <= kHoldPoint && voice.envelope != nullptr) {
        voice.envelope->setSustainIndex(kFadeOutPoint);
        voice.sustainPoint = voice.envelope->point(kFadeOutPoint);
        voice.release(true, kFadeOutSeconds);
    }
}

float LFO::firstTimedLevel(const MultiPointEnvelope& e) {
    for (int32_t i = 0; i < e.pointCount(); ++i)
        if (e.point(i).duration > 0.0f) return e.point(i).level;
    return 0.0f;
}

} // namespace Sonvar
