// The stream parameters of every built-in effect, in stream order, with their defaults.

#include "Model/Effects/SNDravikCompressor.h"
#include "Model/Effects/SNDravikGate.h"
#include "Model/Effects/SNDravikLimiter.h"
#include "tests/Model/Effects/EffectTestSupport.h"

namespace tonaro::testing {

const std::vector<EffectRow>& familyRows() {
    using C = SNDravikCompressor;
    using G = SNDravikGate;
    using L = SNDravikLimiter;
    static const std::vector<EffectRow> rows = {
        {"Compressor", 6, maker<C>(),
         {floatParam("gain", &C::gain, &C::setGain, 0.75f), floatParam("threshold", &C::threshold, &C::setThreshold, 0.4f),
          floatParam("ratio", &C::ratio, &C::setRatio, 0.5f),
          floatParam("attackTime", &C::attackTime, &C::setAttackTime, 0.5f),
          floatParam("releaseTime", &C::releaseTime, &C::setReleaseTime, 0.5f)},
         1.0f, 3.0f},
        {"Gate", 15, maker<G>(),
         {floatParam("gain", &G::gain, &G::setGain, 0.5f), floatParam("threshold", &G::threshold, &G::setThreshold, 0.5f),
          floatParam("range", &G::range, &G::setRange, 1.0f),
          floatParam("attackTime", &G::attackTime, &G::setAttackTime, 0.1f),
          floatParam("releaseTime", &G::releaseTime, &G::setReleaseTime, 0.3f)},
         1.0f, 1.0f},
        {"Limiter", 32, maker<L>(),
         {floatParam("outputGain", &L::outputGain, &L::setOutputGain, 0.4f), floatParam("drive", &L::drive, &L::setDrive, 0.5f),
          floatParam("attackTime", &L::attackTime, &L::setAttackTime, 0.2f),
          floatParam("releaseTime", &L::releaseTime, &L::setReleaseTime, 0.4f)},
         1.0f, 1.0f},
    };
    return rows;
}

} // namespace tonaro::testing
