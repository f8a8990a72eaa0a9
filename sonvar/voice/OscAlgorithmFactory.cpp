/*
 * Maps an algorithm id to a class and constructs it with placement new in the caller's bytes. The
 * memory stays the storage's own, so an algorithm is ended by calling its virtual destructor, not
 * by delete.
 */
#include "sonvar/voice/OscAlgorithmFactory.h"

#include <new>

namespace Sonvar {

OscAlgorithmBase* createOscAlgorithm(int32_t id, OscAlgorithmStorage& storage) {
    void* place = storage.bytes;
    switch (id) {
    case kOscSine: return new (place) OscAlgorithmSine;
    case kOscTriangle: return new (place) OscAlgorithmTriangle;
    case kOscHardTriangle: return new (place) OscAlgorithmHardTriangle;
    case kOscSaw: return new (place) OscAlgorithmSaw;
    case kOscHardSaw: return new (place) OscAlgorithmHardSaw;
    case kOscSquare: return new (place) OscAlgorithmSquare;
    case kOscHardSquare: return new (place) OscAlgorithmHardSquare;
    case kOscSquarePWM: return new (place) OscAlgorithmSquarePWM;
    // One class serves four ids here, so the id is passed on to tell it which wave was asked for;
    // the next two groups do the same.
    case kOscSyncSaw:
    case kOscSyncTriangle:
    case kOscSyncSine:
    case kOscSyncSquare: return new (place) OscAlgorithmSyncMaster(id);
    case kOscXorSine:
    case kOscXorTriangle:
    case kOscXorSaw:
    case kOscXorSquare: return new (place) OscAlgorithmXORModulation(id);
    case kOscCrossSine:
    case kOscCrossTriangle:
    case kOscCrossSaw:
    case kOscCrossSquare: return new (place) OscAlgorithmCrossModulation(id);
    case kOscNoise: return new (place) OscAlgorithmNoise;
    case kOscSilence: return new (place) OscAlgorithmSilence;
    case kOscHermite: return new (place) OscAlgorithmHermite;
    // Nothing is constructed in this case, so the storage holds no algorithm afterwards.
    default: return nullptr;
    }
}

} // namespace Sonvar
