#pragma once
// Shared rules of the built-in effects: the parameter setter rule, the denormal offset and
// the one-byte fields of their parameter streams.

#include <atomic>
#include <cmath>
#include <cstdint>
#include <istream>
#include <ostream>

#include "Sonnery/Effects/SNEffectTemplate.h"
#include "Sonnery/SNBufferFunctions.h"

namespace tonaro {

/** Added inside recursive paths and negated after every block, so that no state decays
    into the denormal range while the offset averages to zero. */
constexpr float kDravikDenormal = 1e-8f;

/** Envelopes that decay by a factor each sample stick at a denormal value once the step
    rounds away; at the end of a block an envelope below this floor is set to 0. */
constexpr float kDravikEnvelopeFloor = 1e-20f;

inline float flushEnvelope(float envelope) {
    return std::fabs(envelope) < kDravikEnvelopeFloor ? 0.0f : envelope;
}

/** The setter rule of a 0..1 parameter: a value that differs from the stored one is stored
    clamped to 0..1 (NaN gives 0); answers whether it was stored. */
inline bool storeUnitParameter(std::atomic<float>& parameter, float value) {
    if (value == parameter.load(std::memory_order_relaxed)) return false;
    parameter.store(clampf(value, 0.0f, 1.0f), std::memory_order_relaxed);
    return true;
}

/** The setter rule of a selection: a changed value is stored as it is. */
template <typename T> bool storeSelection(std::atomic<T>& selection, T value) {
    if (value == selection.load(std::memory_order_relaxed)) return false;
    selection.store(value, std::memory_order_relaxed);
    return true;
}

/** The setter rule of an effect's 0..1 parameter: a stored value raises the update flag. */
inline void setUnitParameter(SNEffectTemplate& effect, std::atomic<float>& parameter, float value) {
    if (storeUnitParameter(parameter, value)) effect.setRequireUpdate(true);
}

/** The setter rule of an effect's selection: a stored value raises the update flag. */
template <typename T> void setSelection(SNEffectTemplate& effect, std::atomic<T>& selection, T value) {
    if (storeSelection(selection, value)) effect.setRequireUpdate(true);
}

inline float loadRelaxed(const std::atomic<float>& value) {
    return value.load(std::memory_order_relaxed);
}

inline void writeStreamByte(std::ostream& out, uint8_t value) {
    out.put(char(value));
}

/** Answers whether a byte was read. */
inline bool readStreamByte(std::istream& in, uint8_t& value) {
    char c;
    if (!in.get(c)) return false;
    value = uint8_t(c);
    return true;
}

} // namespace tonaro
