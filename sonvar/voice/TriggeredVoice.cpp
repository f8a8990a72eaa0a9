/*
 * Sets the default phase memory and counts held notes, per key and in total.
 */
#include "sonvar/voice/TriggeredVoice.h"

namespace Sonvar {

void PhaseMemoryTable::resetToDefault() {
    entries[0] = {};
    // Key 1 gets 511 and key 127 gets 65023, so every value fits 16 bits.
    for (int32_t k = 1; k < kKeys; ++k) entries[k] = {0, uint16_t(512 * k - 1)};
}

void PhaseMemoryTable::fill(PhaseMemoryEntry entry) {
    for (PhaseMemoryEntry& e : entries) e = entry;
}

void HeldNotes::press(int32_t key) {
    if (isMemoryKey(key)) ++count[key];
    ++total;
}

void HeldNotes::lift(int32_t key) {
    // Stops at zero, since an unmatched lift would wrap the unsigned count.
    if (isMemoryKey(key) && count[key] > 0) --count[key];
    if (total > 0) --total;
}

int32_t HeldNotes::countOf(int32_t key) const {
    return isMemoryKey(key) ? count[key] : total;
}

} // namespace Sonvar
