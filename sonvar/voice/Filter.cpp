#include "sonvar/voice/Filter.h"

#include <cmath>

#include "sonvar/registry/AmpFilterEnvelopeTables.h"

namespace Sonvar {

void Filter::setSampleRate(double rate) {
    sampleRate = rate;
    sampleTime = 1.0 / rate;
}

void Filter::setParameter(int32_t id, double n) {
    const double plain = filterParameterTable().toPlain(id, n);
    const double normalisedFrequency = 2.0 * sampleTime * plain;
    switch (id) {
    case kCutoff: cutoff = n; return;
    case kResonance: resonance = plain / 100.0; return;
    case kEnvAmount: envAmount = plain / 100.0; return;
    case kKeyFollow: keyFollow = float(plain / 100.0); return;
    case kCenterKey: centerKey = int32_t(plain); return;
    case kVelocity: velocityAmount = 2.0 * n - 1.0; return;
    case kMorphX: morphX = plain / 100.0; return;
    case kMorphY: morphY = plain / 100.0; return;
    case kCutoffOffset: cutoffOffset = 2.0 * n - 1.0; return;
    case kResoOffset: resonanceOffset = plain / 100.0; return;
    case kDistortion: distortion = plain / 100.0; return;
    case kY3Compatibility: y3Compatibility = n >= 0.5; return;
    case kInputGain: inputGain = std::pow(10.0, plain / 20.0); return;
    case kOutputGain: outputGain = std::pow(10.0, plain / 20.0); return;
    case kNormalizedVelocity: normalizedVelocity = n >= 0.5; return;
    case kClipPosition:
        clipPre = n >= 0.5;
        ++clipPositionChangeCount;
        return;
    case kResoScale: resoScale = plain; break;
    case kResoStop: resoStop = normalisedFrequency; break;
    case kClipLowPass: clipLowPass = normalisedFrequency; break;
    case kClipHighPass: clipHighPass = normalisedFrequency; break;
    case kClipDrive: clipDrive = plain; break;
    case kClipDC: clipDC = plain; break;
    case kClipMix1: clipMix1 = plain; break;
    case kClipMix2: clipMix2 = plain; break;
    case kClipMix3: clipMix3 = plain; break;
    case kBassBoost: bassBoost = plain; break;
    default: return;
    }
    ++driveChangeCount;
}

bool Filter::isKernelType(int32_t filterType) {
    switch (filterType) {
    case 1: case 2: case 3: case 4: case 5: case 6: case 9: case 10: return true;
    default: return false;
    }
}

FilterKernel Filter::selectKernel(int32_t driveKind, bool clipFeedback, int32_t stageRow) {
    return filterKernel(driveKind, clipFeedback, stageRow);
}

double Filter::velocityTerm(double v) const {
    const double a = velocityAmount;
    if (y3Compatibility) return (1.0 - v) * a;
    return a >= 0.0 ? (v - 1.0) * a : v * a;
}

double Filter::cutoffHz(double normalized) {
    return filterParameterTable().toPlain(kCutoff, normalized);
}

} // namespace Sonvar
